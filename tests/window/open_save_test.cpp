// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// File > Open..., Save and Save As...: the dialogs they show, the save-first question, what
// each outcome leaves in the document, and a save that fails part-way.
#include <filesystem>
#include <optional>
#include <random>

#include "document/section_kind.h"
#include "platform/bytes.h"
#include "platform/file_system.h"
#include "platform/memory_stream.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/file_tree.h"
#include "tests/window/window_fixture.h"

namespace dat {
namespace {

using test_support::TBytes;
using test_support::TDialogKind;

TBytes RandomBytes(std::size_t size) {
  std::mt19937 random(12345);
  TBytes bytes(size);
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

class TOpenSaveTest : public test_support::TWindowTest {
 protected:
  TOpenSaveTest() {
    old_dat =
        WriteDat("old.dat", {test_support::FenlowLevel("Old level"), test_support::BytesOf("abc")});
    good_dat = WriteDat("good.dat",
                        {test_support::TarnwickLevel("Good one"), test_support::BytesOf("zz")});
    // The second section's checksum byte is wrong.
    TBytes damaged = test_support::DatFileOf(
        {test_support::FenlowLevel("First"), test_support::FenlowLevel("Second")});
    const std::size_t second = bytes::LoadBigEndian32(&damaged[6]);
    damaged[second + 1] ^= 0x01;
    damaged_dat = WriteFile("damaged.dat", damaged);
    extra_file = WriteFile("extra.bin", test_support::BytesOf("extra bytes"));
  }

  std::string old_dat, good_dat, damaged_dat, extra_file;
};

const std::vector<std::string> kOldRows = {"#01: Fenlow Level (Old level)",
                                           "#02: Unknown File Type (Size: 3)"};
const std::vector<std::string> kOldEditedRows = {"#01: Fenlow Level (Old level)",
                                                 "#02: Unknown File Type (Size: 3)",
                                                 "#03: Unknown File Type (Size: 11)"};
const std::vector<std::string> kUnnamedEditedRows = {"#01: Unknown File Type (Size: 11)"};
const std::vector<std::string> kGoodRows = {"#01: Tarnwick Level (Good one)",
                                            "#02: Unknown File Type (Size: 2)"};

enum class TStart { SavedNamed, UnsavedNamed, UnsavedUnnamed };
enum class TChoice { Cancel, Good, Missing, Damaged };
enum class TSaveStep { None, Cancel, Uncreatable };
enum class TName { Unchanged, Chosen, SaveTarget };

struct TOpenCase {
  const char* name;
  TStart start;
  TChoice choice;
  std::optional<TAnswer> question;  // the answer, when the question is to come
  TSaveStep save;
  TName expectedName;
  bool savedChanges;  // whether fSaved is expected to differ from the start
  std::vector<std::string> (*expectedRows)(TStart);
  const char* expectedMessage;  // with "%s" for the save target
  const char* expectedError;    // with "%s" for the chosen file
};

std::vector<std::string> Unchanged(TStart start) {
  return start == TStart::SavedNamed     ? kOldRows
         : start == TStart::UnsavedNamed ? kOldEditedRows
                                         : kUnnamedEditedRows;
}
std::vector<std::string> Empty(TStart) {
  return {};
}
std::vector<std::string> Good(TStart) {
  return kGoodRows;
}
std::vector<std::string> FirstOfDamaged(TStart) {
  return {"#01: Fenlow Level (First)"};
}

std::string Fill(const char* pattern, const std::string& value) {
  std::string text = pattern;
  if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

TEST_F(TOpenSaveTest, OpenLeavesTheDocumentAsEachOutcomeSays) {
  const TOpenCase cases[] = {
      {"dialog cancelled",
       TStart::UnsavedNamed,
       TChoice::Cancel,
       {},
       TSaveStep::None,
       TName::Unchanged,
       false,
       Unchanged,
       "",
       ""},
      {"question cancelled", TStart::UnsavedNamed, TChoice::Good, TAnswer::Cancel, TSaveStep::None,
       TName::Unchanged, false, Unchanged, "", ""},
      {"question closed", TStart::UnsavedNamed, TChoice::Good, TAnswer::Closed, TSaveStep::None,
       TName::Unchanged, false, Unchanged, "", ""},
      {"Yes, then the save dialog cancelled", TStart::UnsavedUnnamed, TChoice::Good, TAnswer::Yes,
       TSaveStep::Cancel, TName::Unchanged, false, Unchanged, "", ""},
      {"Yes, then the file not creatable", TStart::UnsavedUnnamed, TChoice::Good, TAnswer::Yes,
       TSaveStep::Uncreatable, TName::SaveTarget, false, Unchanged, "Error: Could not save to\r%s",
       ""},
      {"No: opened without saving", TStart::UnsavedNamed, TChoice::Good, TAnswer::No,
       TSaveStep::None, TName::Chosen, true, Good, "", ""},
      {"file cannot be opened",
       TStart::SavedNamed,
       TChoice::Missing,
       {},
       TSaveStep::None,
       TName::Chosen,
       false,
       Empty,
       "",
       "Cannot open file \"%s\". No such file or directory."},
      {"file read completely",
       TStart::SavedNamed,
       TChoice::Good,
       {},
       TSaveStep::None,
       TName::Chosen,
       false,
       Good,
       "",
       ""},
      {"failure part-way",
       TStart::SavedNamed,
       TChoice::Damaged,
       {},
       TSaveStep::None,
       TName::Chosen,
       false,
       FirstOfDamaged,
       "",
       "Checksum error occurred during decompression."},
  };
  const std::string uncreatable = dir.File("no-such-folder/new.dat");
  for (const TOpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    if (c.start != TStart::UnsavedUnnamed) OpenDat(old_dat);
    if (c.start != TStart::SavedNamed) AddFiles({extra_file});
    const std::string start_name = window->FileName();
    const bool start_saved = window->Saved();
    shell.messages.clear();
    shell.errors.clear();
    shell.dialogs.clear();

    const std::string chosen = c.choice == TChoice::Good      ? good_dat
                               : c.choice == TChoice::Missing ? dir.File("missing.dat")
                                                              : damaged_dat;
    if (c.choice == TChoice::Cancel) {
      shell.CancelDialog();
    } else {
      shell.ChooseFiles({chosen});
    }
    if (c.question) shell.Answer(*c.question);
    if (c.save == TSaveStep::Cancel) shell.CancelDialog();
    if (c.save == TSaveStep::Uncreatable) shell.ChooseFiles({uncreatable});
    Trigger("Open1");

    const std::string expected_name = c.expectedName == TName::Unchanged ? start_name
                                      : c.expectedName == TName::Chosen  ? chosen
                                                                         : uncreatable;
    EXPECT_EQ(window->FileName(), expected_name);
    EXPECT_EQ(window->Saved(), c.savedChanges ? !start_saved : start_saved);
    if (c.expectedName == TName::Chosen) {
      EXPECT_TRUE(window->Saved());
    }
    EXPECT_EQ(Rows(), c.expectedRows(c.start));
    EXPECT_EQ(window->Sections().Count(), int(Rows().size()));
    EXPECT_EQ(shell.questions.size(), c.question ? 1u : 0u);
    if (c.question) {
      EXPECT_EQ(shell.questions[0].text, "Do you want to save this file first?");
      EXPECT_EQ(shell.questions[0].buttons, TQuestionButtons::YesNoCancel);
    }
    EXPECT_EQ(shell.messages, *c.expectedMessage ? std::vector{Fill(c.expectedMessage, uncreatable)}
                                                 : std::vector<std::string>{});
    EXPECT_EQ(shell.errors, *c.expectedError ? std::vector{Fill(c.expectedError, chosen)}
                                             : std::vector<std::string>{});
    EXPECT_EQ(shell.UnusedAnswers(), 0u);
  }
}

TEST_F(TOpenSaveTest, YesSavesUnderTheCurrentNameBeforeOpening) {
  OpenDat(old_dat);
  AddFiles({extra_file});
  shell.ChooseFiles({good_dat});
  shell.Answer(TAnswer::Yes);
  Trigger("Open1");
  EXPECT_EQ(Rows(), kGoodRows);
  ASSERT_EQ(shell.dialogs.size(), 3u) << "no save dialog for a named document";
  OpenDat(old_dat);
  EXPECT_EQ(Rows(), kOldEditedRows);
}

TEST_F(TOpenSaveTest, OpeningAZeroByteFileGivesAnEmptyList) {
  OpenDat(WriteFile("empty.dat", {}));
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(shell.errors.empty());
  EXPECT_EQ(window->FileName(), dir.File("empty.dat"));
}

TEST_F(TOpenSaveTest, SaveAndSaveAsLeaveTheDocumentAsEachOutcomeSays) {
  const std::string uncreatable = dir.File("no-such-folder/new.dat");
  const std::string copy = dir.File("copy.dat");

  // Save of a named document goes straight to writing, under its own name.
  OpenDat(old_dat);
  AddFiles({extra_file});
  Trigger("Save1");
  EXPECT_EQ(shell.dialogs.size(), 2u);
  EXPECT_TRUE(window->Saved());
  EXPECT_EQ(window->FileName(), old_dat);

  // Save As, cancelled: nothing changes.
  AddFiles({extra_file});
  shell.CancelDialog();
  Trigger("SaveAs1");
  EXPECT_EQ(window->FileName(), old_dat);
  EXPECT_FALSE(window->Saved());

  // Save As, not creatable: the chosen name stays, the edits stay unsaved.
  shell.ChooseFiles({uncreatable});
  Trigger("SaveAs1");
  EXPECT_EQ(window->FileName(), uncreatable);
  EXPECT_FALSE(window->Saved());
  EXPECT_EQ(shell.messages, std::vector<std::string>{"Error: Could not save to\r" + uncreatable});
  EXPECT_FALSE(FileExists(uncreatable));

  // Save As, written: a file that opens to the same sections with the same bytes.
  shell.ChooseFiles({copy});
  Trigger("SaveAs1");
  EXPECT_EQ(window->FileName(), copy);
  EXPECT_TRUE(window->Saved());
  std::vector<TBytes> saved;
  for (int i = 0; i < window->Sections().Count(); ++i) {
    saved.push_back(test_support::BytesOfSection(window->Sections().Items(i)));
  }
  Trigger("New1");
  OpenDat(copy);
  ASSERT_EQ(window->Sections().Count(), int(saved.size()));
  for (int i = 0; i < window->Sections().Count(); ++i) {
    EXPECT_EQ(test_support::BytesOfSection(window->Sections().Items(i)), saved[std::size_t(i)]);
  }
  EXPECT_TRUE(shell.errors.empty());
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"copy.dat", "damaged.dat", "extra.bin",
                                                     "good.dat", "old.dat"}));
}

TEST_F(TOpenSaveTest, AnEmptyDocumentSavesAsAnEmptyFile) {
  shell.ChooseFiles({dir.File("nothing.dat")});
  Trigger("Save1");
  EXPECT_EQ(test_support::ReadFileBytes(dir.File("nothing.dat")), TBytes{});
  EXPECT_TRUE(window->Saved());
}

TEST_F(TOpenSaveTest, DialogsCarryTheirSettings) {
  // Open, no file yet: starts in the program's folder.
  shell.CancelDialog();
  Trigger("Open1");
  // Open with a current file: starts in its folder.
  OpenDat(old_dat);
  // Save As proposes the current name; Save As of an unnamed document proposes none.
  shell.CancelDialog();
  Trigger("SaveAs1");
  Trigger("New1");
  shell.CancelDialog();
  Trigger("SaveAs1");

  ASSERT_EQ(shell.dialogs.size(), 4u);
  TDialogSettings open;
  open.title = "Select DAT File";
  open.filter = "DAT File|*.dat";
  open.defaultExt = ".dat";
  open.hideReadOnly = true;
  open.fileMustExist = true;
  TDialogSettings save;
  save.title = "Select DAT File";
  save.filter = "DAT File|*.dat";
  save.defaultExt = ".dat";
  save.confirmOverwrite = true;

  open.initialDir = dir.Path();  // the executable's folder in these tests
  EXPECT_EQ(shell.dialogs[0].kind, TDialogKind::Open);
  EXPECT_EQ(test_support::Describe(shell.dialogs[0].settings), test_support::Describe(open));
  EXPECT_EQ(shell.dialogs[1].kind, TDialogKind::Open);
  EXPECT_EQ(test_support::Describe(shell.dialogs[1].settings), test_support::Describe(open));
  save.fileName = old_dat;
  EXPECT_EQ(shell.dialogs[2].kind, TDialogKind::Save);
  EXPECT_EQ(test_support::Describe(shell.dialogs[2].settings), test_support::Describe(save));
  save.fileName = "";
  EXPECT_EQ(test_support::Describe(shell.dialogs[3].settings), test_support::Describe(save));
}

TEST_F(TOpenSaveTest, OpenStartsInTheFolderOfTheCurrentFile) {
  shell.SetExecutableFolder("/opt/datmanager/");
  shell.CancelDialog();
  Trigger("Open1");
  OpenDat(old_dat);
  shell.CancelDialog();
  Trigger("Open1");
  ASSERT_EQ(shell.dialogs.size(), 3u);
  EXPECT_EQ(shell.dialogs[0].settings.initialDir, "/opt/datmanager/");
  EXPECT_EQ(shell.dialogs[2].settings.initialDir, dir.Path());
}

// The disk fills up while the new file is written: the file that was there stays as it was,
// no temporary file is left beside it, and the document still has its unsaved edits.
TEST_F(TOpenSaveTest, ASaveThatFailsPartWayKeepsTheOldFile) {
  if (!test_support::TFileSizeLimit::kAvailable) {
    GTEST_SKIP() << "no file-size limit on this system";
  }
  OpenDat(old_dat);
  AddFiles({WriteFile("noise.bin", RandomBytes(64 * 1024))});
  const TBytes old_bytes = test_support::ReadFileBytes(old_dat);
  const std::vector<std::string> entries = dir.Entries();
  const std::vector<std::string> rows = Rows();
  {
    test_support::TFileSizeLimit limit(4096);
    Trigger("Save1");
  }
  EXPECT_EQ(shell.errors, std::vector<std::string>{"Stream write error."});
  EXPECT_TRUE(shell.messages.empty());
  EXPECT_EQ(test_support::ReadFileBytes(old_dat), old_bytes);
  EXPECT_EQ(dir.Entries(), entries);
  EXPECT_FALSE(window->Saved());
  EXPECT_EQ(window->FileName(), old_dat);
  EXPECT_EQ(Rows(), rows);

  // The same failure in the save that Open asked for ends that Open too.
  shell.ChooseFiles({good_dat});
  shell.Answer(TAnswer::Yes);
  {
    test_support::TFileSizeLimit limit(4096);
    Trigger("Open1");
  }
  EXPECT_EQ(shell.errors.size(), 2u);
  EXPECT_EQ(test_support::ReadFileBytes(old_dat), old_bytes);
  EXPECT_EQ(dir.Entries(), entries);
  EXPECT_EQ(window->FileName(), old_dat);
  EXPECT_EQ(Rows(), rows);
}

// Another program wrote the open file after it was opened, before Save or while Save
// compressed the sections: Save asks before it overwrites that. No, or closing the box,
// writes nothing and leaves the edits unsaved; Yes saves, after which the file is the
// document's own again and the next save asks nothing.
TEST_F(TOpenSaveTest, SaveAsksBeforeOverwritingAnotherProgramsChange) {
  struct TCase {
    const char* name;
    TAnswer answer;
    bool written;
    bool whileSaving;  // the change comes once the sections are compressed
  };
  for (const TCase& c : {
           TCase{.name = "No", .answer = TAnswer::No, .written = false, .whileSaving = false},
           TCase{
               .name = "closed", .answer = TAnswer::Closed, .written = false, .whileSaving = false},
           TCase{.name = "Yes", .answer = TAnswer::Yes, .written = true, .whileSaving = false},
           TCase{.name = "No_late", .answer = TAnswer::No, .written = false, .whileSaving = true},
           TCase{.name = "Yes_late", .answer = TAnswer::Yes, .written = true, .whileSaving = true},
       }) {
    SCOPED_TRACE(c.name);
    Restart();
    OpenDat(old_dat);
    AddFiles({extra_file});
    const std::vector<TBytes> sections = {test_support::FenlowLevel("Old level"),
                                          test_support::BytesOf("abc"),
                                          test_support::BytesOf("extra bytes")};
    const TBytes theirs = test_support::DatFileOf({test_support::BytesOf("theirs")});
    if (c.whileSaving) {
      window->Document().SetBeforePlacingHook([&, done = false]() mutable {
        if (!std::exchange(done, true)) test_support::WriteFileBytes(old_dat, theirs);
      });
    } else {
      test_support::WriteFileBytes(old_dat, theirs);
    }
    shell.Answer(c.answer);
    Trigger("Save1");

    ASSERT_EQ(shell.questions.size(), 1u);
    EXPECT_EQ(shell.questions[0].text,
              old_dat +
                  " has been changed by another program since it was opened. Do you want to "
                  "overwrite it?");
    EXPECT_EQ(shell.questions[0].buttons, TQuestionButtons::YesNo);
    EXPECT_EQ(test_support::ReadFileBytes(old_dat),
              c.written ? test_support::DatFileOf(sections) : theirs);
    EXPECT_EQ(window->Saved(), c.written);
    EXPECT_TRUE(shell.messages.empty());
    EXPECT_TRUE(shell.errors.empty());
    if (c.written) {
      AddFiles({extra_file});
      Trigger("Save1");
      EXPECT_EQ(shell.questions.size(), 1u);
      EXPECT_TRUE(window->Saved());
    }
    // Put the file back for the next case.
    test_support::WriteFileBytes(
        old_dat, test_support::DatFileOf(
                     {test_support::FenlowLevel("Old level"), test_support::BytesOf("abc")}));
  }
}

// The save that Open asks for asks the same; No then ends the Open, everything kept.
TEST_F(TOpenSaveTest, NoToOverwritingAChangedFileEndsTheOpenThatAskedForTheSave) {
  OpenDat(old_dat);
  AddFiles({extra_file});
  const TBytes theirs = test_support::DatFileOf({test_support::BytesOf("theirs")});
  test_support::WriteFileBytes(old_dat, theirs);
  shell.ChooseFiles({good_dat});
  shell.Answer(TAnswer::Yes);  // save first
  shell.Answer(TAnswer::No);   // but not over their change
  Trigger("Open1");
  EXPECT_EQ(shell.questions.size(), 2u);
  EXPECT_EQ(window->FileName(), old_dat);
  EXPECT_EQ(Rows(), kOldEditedRows);
  EXPECT_FALSE(window->Saved());
  EXPECT_EQ(test_support::ReadFileBytes(old_dat), theirs);
}

// Folders, FIFOs, devices and links as targets are POSIX file-system kinds.
#ifndef _WIN32
// What the name chosen in Save As may be: a folder, a FIFO or a device is refused with the
// save message before anything is written, the document keeping its edits; a link is written
// through, to the file it points to, and stays a link.
struct TSaveTargetCase {
  const char* name;
  void (*make)(const test_support::TTempDir& dir);  // makes "target.dat"
  const char* written;                              // the file that then holds the document
};

const TSaveTargetCase kSaveTargets[] = {
    {.name = "folder",
     .make =
         [](const test_support::TTempDir& dir) {
           std::filesystem::create_directory(dir.File("target.dat"));
         },
     .written = nullptr},
    {.name = "FIFO",
     .make =
         [](const test_support::TTempDir& dir) { test_support::MakeFifo(dir.File("target.dat")); },
     .written = nullptr},
    {.name = "device",
     .make =
         [](const test_support::TTempDir& dir) {
           test_support::MakeNullDevice(dir.File("target.dat"));
         },
     .written = nullptr},
    {.name = "link to a file",
     .make =
         [](const test_support::TTempDir& dir) {
           test_support::WriteFileBytes(dir.File("real.dat"), test_support::BytesOf("old"));
           std::filesystem::create_symlink("real.dat", dir.File("target.dat"));
         },
     .written = "real.dat"},
    {.name = "link that points nowhere",
     .make =
         [](const test_support::TTempDir& dir) {
           std::filesystem::create_symlink("made.dat", dir.File("target.dat"));
         },
     .written = "made.dat"},
};

TEST_F(TOpenSaveTest, SaveAsTakesOnlyANameWhereAFileMayBeReplaced) {
  for (const TSaveTargetCase& c : kSaveTargets) {
    SCOPED_TRACE(c.name);
    test_support::TTempDir place;
    c.make(place);
    if (std::string(c.name) == "device" && !std::filesystem::exists(place.File("target.dat"))) {
      continue;  // making a device needs the mknod privilege
    }
    Restart();
    AddFiles({extra_file});
    const std::string target = place.File("target.dat");
    test_support::TFileTree expected = test_support::FileTreeOf(place.Path());
    if (c.written != nullptr) {
      expected[c.written] = test_support::FileEntry(
          test_support::TextOf(test_support::DatFileOf({test_support::BytesOf("extra bytes")})));
    }
    shell.ChooseFiles({target});
    Trigger("SaveAs1");

    EXPECT_EQ(window->FileName(), target);
    EXPECT_EQ(window->Saved(), c.written != nullptr);
    EXPECT_EQ(shell.messages, c.written != nullptr ? std::vector<std::string>{}
                                                   : std::vector<std::string>{
                                                         "Error: Could not save to\r" + target});
    EXPECT_TRUE(shell.errors.empty());
    EXPECT_EQ(test_support::FileTreeOf(place.Path()), expected);
  }
}

// A FIFO chosen in Open or Add is refused at once, with the reason, and the window goes on.
TEST_F(TOpenSaveTest, OpenAndAddRefuseAFifoAtOnce) {
  const std::string fifo = dir.File("fifo.dat");
  ASSERT_TRUE(test_support::MakeFifo(fifo));
  OpenDat(fifo);
  EXPECT_EQ(shell.errors,
            std::vector<std::string>{"Cannot open file \"" + fifo + "\". Not a regular file."});
  EXPECT_TRUE(Rows().empty());
  AddFiles({extra_file, fifo});
  EXPECT_EQ(shell.errors.size(), 2u);
  EXPECT_EQ(shell.errors.back(), "Cannot open file \"" + fifo + "\". Not a regular file.");
  EXPECT_EQ(Rows(), kUnnamedEditedRows);
}
#endif  // _WIN32

// A section that does not read back as its bytes after compressing (here corrupted on
// purpose between the two) stops the save: the user is told which one, the old file stays
// byte for byte and the document keeps its unsaved edits.
TEST_F(TOpenSaveTest, ASectionThatDoesNotReadBackIsNeverSaved) {
  OpenDat(old_dat);
  AddFiles({WriteFile("noise.bin", RandomBytes(5000))});
  const TBytes old_bytes = test_support::ReadFileBytes(old_dat);
  const std::vector<std::string> entries = dir.Entries();
  const int last = window->Document().Count() - 1;
  window->Document().SetPackedSectionHook([last](int index, TMemoryStream& packed) {
    if (index != last) return;
    const std::uint8_t flipped = packed.Bytes()[20] ^ 0x40;
    packed.Seek(20);
    packed.Write(std::span(&flipped, 1));
  });
  Trigger("Save1");
  EXPECT_EQ(shell.errors, std::vector<std::string>{"Section #" + ZeroPad(last + 1, 2) +
                                                   " could not be compressed correctly."});
  EXPECT_TRUE(shell.messages.empty());
  EXPECT_EQ(test_support::ReadFileBytes(old_dat), old_bytes);
  EXPECT_EQ(dir.Entries(), entries);
  EXPECT_FALSE(window->Saved());

  window->Document().SetPackedSectionHook({});
  Trigger("Save1");
  EXPECT_TRUE(window->Saved());
  EXPECT_NE(test_support::ReadFileBytes(old_dat), old_bytes);
}

}  // namespace
}  // namespace dat
