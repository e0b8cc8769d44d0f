// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/dat_document.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codec/decompressor.h"
#include "tests/support/expect_message.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/file_tree.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::AbcSection;
using test_support::BadChecksumSection;
using test_support::BytesOf;
using test_support::TBytes;

using test_support::Concat;

// The "abc" section without its last payload byte.
TBytes CutShortSection() {
  TBytes cut = AbcSection();
  cut.pop_back();
  return cut;
}

// Every document here holds one-letter sections, so a row order reads as a word: "ABC".
class DatDocumentTest : public ::testing::Test {
 protected:
  std::string WriteFile(std::string_view name, const TBytes& bytes) const {
    std::string path = dir.File(name);
    test_support::WriteFileBytes(path, bytes);
    return path;
  }
  // Opens a DAT file holding one section per letter.
  void OpenLetters(std::string_view letters) {
    std::vector<TBytes> contents;
    for (const char letter : letters) contents.push_back(TBytes{std::uint8_t(letter)});
    const TOpenResult opened =
        document.Open(WriteFile("letters.dat", test_support::DatFileOf(contents)));
    ASSERT_TRUE(opened.Intact());
  }
  [[nodiscard]] std::string Order() const {
    std::string order;
    for (int i = 0; i < document.Count(); ++i) {
      for (const std::uint8_t byte : document.Bytes(i)) order += char(byte);
    }
    return order;
  }
  [[nodiscard]] std::vector<TBytes> Contents() const {
    std::vector<TBytes> contents;
    for (int i = 0; i < document.Count(); ++i) {
      contents.emplace_back(document.Bytes(i).begin(), document.Bytes(i).end());
    }
    return contents;
  }

  test_support::TTempDir dir;
  TDatDocument document;
};

struct TOpenCase {
  const char* name;
  TBytes file;
  std::vector<TBytes> sections;  // what the document holds afterwards
  std::optional<int> damagedRow;
  std::string message;
  int tailBytes;
};

// Open keeps the sections; ScanDat shows each once and keeps none. Both tell the same story.
TEST_F(DatDocumentTest, OpenKeepsWhatWasReadAndReportsDamageAsData) {
  const TOpenCase cases[] = {
      {.name = "good",
       .file = Concat({AbcSection(), test_support::SingleASection()}),
       .sections = {BytesOf("abc"), BytesOf("a")},
       .damagedRow = std::nullopt,
       .message = "",
       .tailBytes = 0},
      {.name = "empty file",
       .file = {},
       .sections = {},
       .damagedRow = std::nullopt,
       .message = "",
       .tailBytes = 0},
      {.name = "second section damaged",
       .file = Concat({AbcSection(), BadChecksumSection(), AbcSection()}),
       .sections = {BytesOf("abc")},
       .damagedRow = 1,
       .message = "Checksum error occurred during decompression",
       .tailBytes = 0},
      {.name = "payload cut short",
       .file = Concat({AbcSection(), CutShortSection()}),
       .sections = {BytesOf("abc")},
       .damagedRow = 1,
       .message = "Stream read error",
       .tailBytes = 0},
      // A fragment shorter than a header is shown as an empty last section; only the result
      // tells it from a real empty section.
      {.name = "tail of 9 bytes",
       .file = Concat({AbcSection(), TBytes(9, 0xFF)}),
       .sections = {BytesOf("abc"), {}},
       .damagedRow = std::nullopt,
       .message = "",
       .tailBytes = 9},
      {.name = "tail alone",
       .file = TBytes{1},
       .sections = {{}},
       .damagedRow = std::nullopt,
       .message = "",
       .tailBytes = 1},
      // Progress inside it, a megabyte of its output, stands for a place a few bytes short of
      // its end: that is no tail.
      {.name = "a large last section that compresses well",
       .file = Concat({AbcSection(), test_support::DatFileOf({TBytes((1 << 20) + 300, 0)})}),
       .sections = {BytesOf("abc"), TBytes((1 << 20) + 300, 0)},
       .damagedRow = std::nullopt,
       .message = "",
       .tailBytes = 0},
  };
  for (const TOpenCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteFile("case.dat", c.file);
    document.New();
    const TOpenResult opened = document.Open(path);
    EXPECT_EQ(Contents(), c.sections);
    EXPECT_EQ(document.FileName(), path);
    EXPECT_TRUE(document.Saved());
    EXPECT_EQ(opened.tailBytes, c.tailBytes);
    ASSERT_EQ(opened.damage.has_value(), c.damagedRow.has_value());
    if (opened.damage) {
      EXPECT_EQ(opened.damage->row, *c.damagedRow);
      EXPECT_EQ(opened.damage->message, c.message);
      // The error itself travels along, to be handled by kind.
      EXPECT_THROW(std::rethrow_exception(opened.damage->error), Exception);
    }

    // Told its progress, the open finds the same.
    document.New();
    const TOpenResult watched = document.Open(path, [](int, std::int64_t, std::int64_t) {});
    EXPECT_EQ(Contents(), c.sections);
    EXPECT_EQ(watched.tailBytes, c.tailBytes);
    EXPECT_EQ(watched.damage.has_value(), c.damagedRow.has_value());

    // The scan also tells where each section lies and what its header holds: the sections
    // follow each other from the file's start, and each checksum is its header's byte.
    std::vector<TBytes> seen;
    std::int64_t next_offset = 0;
    const TOpenResult scanned = ScanDat(
        path, [&](int row, std::span<const std::uint8_t> bytes, const TStoredSection& stored) {
          EXPECT_EQ(row, int(seen.size()));
          seen.emplace_back(bytes.begin(), bytes.end());
          EXPECT_EQ(stored.offset, next_offset);
          EXPECT_EQ(stored.size, std::int64_t(bytes.size()));
          ASSERT_GT(stored.compressedSize, 0);
          ASSERT_LE(stored.offset + stored.compressedSize, std::int64_t(c.file.size()));
          const auto checksum_at = static_cast<std::size_t>(stored.offset + 1);
          EXPECT_EQ(stored.checksum, stored.compressedSize > 1 ? c.file[checksum_at] : 0);
          next_offset = stored.offset + stored.compressedSize;
        });
    // An intact file is covered to its last byte, the tail's fragment included.
    if (!scanned.damage) {
      EXPECT_EQ(next_offset, std::int64_t(c.file.size()));
    }
    EXPECT_EQ(seen, c.sections);
    EXPECT_EQ(scanned.tailBytes, c.tailBytes);
    ASSERT_EQ(scanned.damage.has_value(), c.damagedRow.has_value());
    if (scanned.damage) {
      EXPECT_EQ(scanned.damage->row, *c.damagedRow);
      EXPECT_EQ(scanned.damage->message, c.message);
    }
  }
}

TEST_F(DatDocumentTest, DamageKeepsItsKind) {
  const TOpenResult opened =
      document.Open(WriteFile("bad.dat", Concat({AbcSection(), BadChecksumSection()})));
  ASSERT_TRUE(opened.damage);
  EXPECT_THROW(std::rethrow_exception(opened.damage->error), EDamagedData);
}

TEST_F(DatDocumentTest, OpenOfAMissingFileLeavesAnEmptyDocumentUnderTheNewName) {
  OpenLetters("AB");
  document.AddFiles({WriteFile("c", BytesOf("C"))});
  const std::string missing = dir.File("missing.dat");
  try {
    static_cast<void>(document.Open(missing));
    FAIL() << "no error";
  } catch (const EFOpenError& error) {
    EXPECT_EQ(error.Path(), missing);
    EXPECT_NE(error.ErrorNumber(), 0);
    EXPECT_EQ(error.Message(),
              "Cannot open file \"" + missing + "\". " + SystemErrorText(error.ErrorNumber()));
  }
  EXPECT_EQ(document.Count(), 0);
  EXPECT_EQ(document.FileName(), missing);
  EXPECT_TRUE(document.Saved());
}

TEST_F(DatDocumentTest, SaveAsWritesEverySectionAndOpensToTheSameBytes) {
  const std::vector<TBytes> contents = {test_support::FenlowLevel("Fen"), {}, BytesOf("abc")};
  document.AddFiles({WriteFile("a.lvl", contents[0]), WriteFile("empty", contents[1]),
                     WriteFile("c", contents[2])});
  ASSERT_FALSE(document.Saved());
  const std::string path = dir.File("new.dat");
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  document.SaveAs(
      path, [&](std::int64_t done, std::int64_t total) { progress.emplace_back(done, total); });
  EXPECT_TRUE(document.Saved());
  EXPECT_EQ(document.FileName(), path);
  EXPECT_EQ(test_support::ReadFileBytes(path), test_support::DatFileOf(contents));
  // The sections' input bytes, after each section: the empty one adds none.
  const auto level = static_cast<std::int64_t>(contents[0].size());
  EXPECT_EQ(progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{
                          {level, level + 3}, {level, level + 3}, {level + 3, level + 3}}));

  TDatDocument again;
  EXPECT_TRUE(again.Open(path).Intact());
  EXPECT_EQ(again.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(TBytes(again.Bytes(i).begin(), again.Bytes(i).end()), contents[std::size_t(i)]);
  }
}

TEST_F(DatDocumentTest, ASaveThatFailsKeepsTheOldFileAndTheUnsavedState) {
  if (!test_support::TFileSizeLimit::kAvailable)
    GTEST_SKIP() << "no file-size limit on this system";
  OpenLetters("AB");
  TBytes noise(64 * 1024);
  std::uint32_t state = 1;
  for (std::uint8_t& byte : noise)
    byte = std::uint8_t((state = state * 1103515245u + 12345u) >> 24);
  document.AddFiles({WriteFile("noise.bin", noise)});
  const TBytes old_bytes = test_support::ReadFileBytes(document.FileName());
  const std::vector<std::string> entries = dir.Entries();
  {
    test_support::TFileSizeLimit limit(4096);
    try {
      document.Save();
      FAIL() << "no error";
    } catch (const EWriteError& error) {
      EXPECT_EQ(error.Message(), "Stream write error");
      EXPECT_EQ(error.Path(), document.FileName());
    }
  }
  EXPECT_FALSE(document.Saved());
  EXPECT_EQ(test_support::ReadFileBytes(document.FileName()), old_bytes);
  EXPECT_EQ(dir.Entries(), entries);

  // A name that cannot be created is kept, as the window shows it in its message.
  const std::string uncreatable = dir.File("no/such/folder.dat");
  EXPECT_THROW(document.SaveAs(uncreatable), EFCreateError);
  EXPECT_EQ(document.FileName(), uncreatable);
  EXPECT_FALSE(document.Saved());
}

// A name that a save must not replace is refused before the first section is compressed,
// and nothing is created beside it.
TEST_F(DatDocumentTest, SaveRefusesAFolderOrAFifoBeforeCompressingAnything) {
  document.AddFiles({WriteFile("a", BytesOf("A"))});
  std::filesystem::create_directory(dir.File("folder.dat"));
  // Where the system has FIFOs.
  const bool fifo = test_support::MakeFifo(dir.File("fifo.dat"));
  const test_support::TFileTree before = test_support::FileTreeOf(dir.Path());
  struct TCase {
    const char* name;
    std::string reason;
  };
  for (const TCase& c : {TCase{.name = "folder.dat", .reason = "Is a directory"},
                         TCase{.name = "fifo.dat", .reason = "Not a regular file"}}) {
    SCOPED_TRACE(c.name);
    if (!fifo && std::string(c.name) == "fifo.dat") continue;
    int compressed = 0;
    EXPECT_THROW_MESSAGE(
        document.SaveAs(dir.File(c.name), [&](std::int64_t, std::int64_t) { ++compressed; }),
        EFReplaceError, "Cannot replace file \"" + dir.File(c.name) + "\". " + c.reason);
    EXPECT_EQ(compressed, 0);
    EXPECT_FALSE(document.Saved());
    EXPECT_EQ(test_support::FileTreeOf(dir.Path()), before);
  }
}

// Another program's change to the DAT file since the document read it (a new file in its
// place, or new bytes in it) stops a save unless the caller says to overwrite it. A file that
// is gone holds nothing to lose. The document's own save is no change.
struct TChangeCase {
  const char* name;
  void (*change)(const std::string& path, const test_support::TTempDir& dir);
  bool changed;
};

const TChangeCase kChanges[] = {
    {.name = "untouched",
     .change = [](const std::string&, const test_support::TTempDir&) {},
     .changed = false},
    {.name = "replaced by a file of the same size",
     .change =
         [](const std::string& path, const test_support::TTempDir& dir) {
           test_support::WriteFileBytes(dir.File("other.dat"), test_support::ReadFileBytes(path));
           std::filesystem::rename(dir.File("other.dat"), path);
         },
     .changed = true},
    {.name = "written in place",
     .change =
         [](const std::string& path, const test_support::TTempDir&) {
           test_support::WriteFileBytes(path, test_support::DatFileOf({BytesOf("theirs")}));
         },
     .changed = true},
    {.name = "removed",
     .change = [](const std::string& path,
                  const test_support::TTempDir&) { std::filesystem::remove(path); },
     .changed = false},
};

// The change is made before the save, or while it compresses the sections: once they are all
// on the disk, just before the new file would take the name. Either way the save refuses (in
// the second case after all its work) and the other program's file stays.
TEST_F(DatDocumentTest, SaveDoesNotSilentlyOverwriteAnotherProgramsChange) {
  for (const bool while_saving : {false, true}) {
    for (const TChangeCase& c : kChanges) {
      SCOPED_TRACE(std::string(c.name) + (while_saving ? ", while saving" : ", before"));
      OpenLetters("AB");
      document.AddFiles({WriteFile("c", BytesOf("C"))});
      const std::string path = document.FileName();
      test_support::TFileTree theirs;
      const auto change = [&] {
        c.change(path, dir);
        // What the folder holds besides the save's own temporary file (which has a name from
        // the start where the system has no unnamed files).
        theirs = test_support::FileTreeOf(dir.Path());
        std::erase_if(theirs, [](const auto& entry) { return entry.first.rfind(".dat-", 0) == 0; });
      };
      if (while_saving) {
        document.SetBeforePlacingHook(change);
      } else {
        change();
        EXPECT_EQ(document.ChangedOnDisk(), c.changed);
      }
      if (c.changed) {
        int compressed = 0;
        EXPECT_THROW_MESSAGE(document.Save([&](std::int64_t, std::int64_t) { ++compressed; }),
                             EChangedOnDisk,
                             path + " has been changed by another program since it was opened");
        EXPECT_EQ(compressed, while_saving ? 3 : 0);
        EXPECT_FALSE(document.Saved());
        EXPECT_EQ(test_support::FileTreeOf(dir.Path()), theirs);
        document.Save({}, TIfChanged::Overwrite);
      } else {
        document.Save();
      }
      document.SetBeforePlacingHook({});
      EXPECT_TRUE(document.Saved());
      EXPECT_EQ(test_support::ReadFileBytes(path),
                test_support::DatFileOf({BytesOf("A"), BytesOf("B"), BytesOf("C")}));
      // What the document wrote is what it compares with next.
      EXPECT_FALSE(document.ChangedOnDisk());
      document.AddFiles({WriteFile("d", BytesOf("D"))});
      document.Save();
    }
  }
}

// A rewrite (the document locked the file before reading it, as datpack does) whose file is
// taken from its name while the sections are compressed: removed, or its folder renamed. Its
// changes belong in that file, not in a new one under the old name: the save refuses as for a
// replaced file, and nothing appears at the old path. (A save without the lock, the window's,
// writes a removed file anew: kChanges above.)
TEST_F(DatDocumentTest, ARewriteRefusesWhenItsFileWentAwayMeanwhile) {
  struct TGoneCase {
    const char* name;
    void (*take)(const std::string& folder, const std::string& path);
  };
  const TGoneCase cases[] = {
      {.name = "removed",
       .take = [](const std::string&, const std::string& path) { std::filesystem::remove(path); }},
#ifndef _WIN32
      // Windows renames no folder that holds an open file, as the save's temporary file is.
      {.name = "its folder renamed",
       .take = [](const std::string& folder,
                  const std::string&) { std::filesystem::rename(folder, folder + "-moved"); }},
#endif
  };
  for (const TGoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    const test_support::TTempDir root;
    const std::string folder = root.File("packs");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/pack.dat";
    test_support::WriteFileBytes(path, test_support::DatFileOf({BytesOf("A")}));
    TDatDocument rewrite;
    rewrite.Lock(path, TFileLock::TWait::Fail);
    ASSERT_TRUE(rewrite.Open(path).Intact());
    rewrite.AddBytes({BytesOf("B")});
    test_support::TFileTree theirs;
    rewrite.SetBeforePlacingHook([&] {
      c.take(folder, path);
      theirs = test_support::FileTreeOf(root.Path());
      std::erase_if(
          theirs, [](const auto& entry) { return entry.first.find(".dat-") != std::string::npos; });
    });
    EXPECT_THROW_MESSAGE(rewrite.Save(), EChangedOnDisk,
                         path + " has been changed by another program since it was opened");
    EXPECT_FALSE(rewrite.Saved());
    EXPECT_FALSE(std::filesystem::exists(path));
    // The moved file is as it was, and nothing of the save is left (its temporary file
    // included).
    EXPECT_EQ(test_support::FileTreeOf(root.Path()), theirs);
  }
}

// A save that must make a new file (datpack create without -f) takes the name only if it is
// still free when the new file is complete: a file that appeared meanwhile stays, and nothing
// of the save is left.
TEST_F(DatDocumentTest, SaveOfANewFileKeepsAFileThatAppearedMeanwhile) {
  document.AddFiles({WriteFile("a", BytesOf("A"))});
  const std::string path = dir.File("new.dat");
  document.SetBeforePlacingHook([&] { test_support::WriteFileBytes(path, BytesOf("newcomer")); });
  try {
    document.SaveAs(path, {}, TIfChanged::Refuse, TIfExists::Keep);
    ADD_FAILURE() << "the newcomer was replaced";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.ErrorNumber(), EEXIST);
  }
  EXPECT_EQ(test_support::ReadFileBytes(path), BytesOf("newcomer"));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a", "new.dat"}));
  EXPECT_FALSE(document.Saved());
  // With the name free it is written as any save.
  document.SetBeforePlacingHook({});
  std::filesystem::remove(path);
  document.SaveAs(path, {}, TIfChanged::Refuse, TIfExists::Keep);
  EXPECT_EQ(test_support::ReadFileBytes(path), test_support::DatFileOf({BytesOf("A")}));
}

#ifndef _WIN32
// While another program holds the file's lock (a datpack rewrite), a save fails at once and
// writes nothing; once the lock is gone it goes through.
TEST_F(DatDocumentTest, SaveWhileAnotherProgramRewritesTheFileFailsAtOnce) {
  OpenLetters("AB");
  document.AddFiles({WriteFile("c", BytesOf("C"))});
  const std::string path = document.FileName();
  const test_support::TFileTree before = test_support::FileTreeOf(dir.Path());
  {
    const TFileLock theirs(path, TFileLock::TWait::Block);
    EXPECT_THROW_MESSAGE(document.Save(), EFLockError,
                         "Cannot lock file \"" + path + "\". Another program is changing it");
    EXPECT_FALSE(document.Saved());
    EXPECT_EQ(test_support::FileTreeOf(dir.Path()), before);
  }
  document.Save();
  EXPECT_TRUE(document.Saved());
  EXPECT_EQ(test_support::ReadFileBytes(path),
            test_support::DatFileOf({BytesOf("A"), BytesOf("B"), BytesOf("C")}));
}
#endif

// Under another name there is nothing the document saw: Save As asks nothing of the file there.
TEST_F(DatDocumentTest, SaveAsAnotherNameDoesNotCompareWithTheFileThere) {
  OpenLetters("AB");
  const std::string other = WriteFile("other.dat", test_support::DatFileOf({BytesOf("X")}));
  test_support::WriteFileBytes(document.FileName(), test_support::DatFileOf({BytesOf("theirs")}));
  document.SaveAs(other);
  EXPECT_EQ(test_support::ReadFileBytes(other),
            test_support::DatFileOf({BytesOf("A"), BytesOf("B")}));
}

TEST_F(DatDocumentTest, AddStopsAtAFileThatCannotBeReadAndKeepsTheOnesBefore) {
  OpenLetters("A");
  const std::string missing = dir.File("missing");
  try {
    document.AddFiles({WriteFile("b", BytesOf("B")), missing, WriteFile("c", BytesOf("C"))});
    FAIL() << "no error";
  } catch (const EItemError& error) {
    EXPECT_EQ(error.Index(), 1);
    EXPECT_EQ(error.Message(), "Cannot open file \"" + missing + "\". No such file or directory");
    EXPECT_THROW(std::rethrow_exception(error.Cause()), EFOpenError);
  }
  EXPECT_EQ(Order(), "AB");
  EXPECT_FALSE(document.Saved());

  // Failing on the first file adds nothing and leaves the document saved.
  OpenLetters("A");
  EXPECT_THROW(document.AddFiles({missing}), EItemError);
  EXPECT_EQ(Order(), "A");
  EXPECT_TRUE(document.Saved());
}

TEST_F(DatDocumentTest, DeleteRowsTakesEachRowOnceInAnyOrder) {
  OpenLetters("ABCDE");
  EXPECT_FALSE(document.DeleteRows({}));
  EXPECT_TRUE(document.Saved());
  EXPECT_TRUE(document.DeleteRows({2, 0, 2}));
  EXPECT_EQ(Order(), "BDE");
  EXPECT_FALSE(document.Saved());
  EXPECT_THROW(document.DeleteRows({0, 3}), std::out_of_range);
  EXPECT_EQ(Order(), "BDE") << "a bad row deletes nothing";
}

struct TMoveCase {
  const char* name;
  bool up;
  TRowSelection selected;
  const char* order;
  TRowSelection selectedAfter;
};

TEST_F(DatDocumentTest, MoveUpAndDownFollowTheBlockRule) {
  const TMoveCase cases[] = {
      {.name = "up, one row", .up = true, .selected = {2}, .order = "ACBD", .selectedAfter = {1}},
      {.name = "up, block away from the edge",
       .up = true,
       .selected = {1, 2},
       .order = "BCAD",
       .selectedAfter = {0, 1}},
      {.name = "up, top row alone stays",
       .up = true,
       .selected = {0},
       .order = "ABCD",
       .selectedAfter = {0}},
      {.name = "up, block at the top trades places",
       .up = true,
       .selected = {0, 1},
       .order = "BACD",
       .selectedAfter = {0}},
      {.name = "up, rows apart",
       .up = true,
       .selected = {1, 3},
       .order = "BADC",
       .selectedAfter = {0, 2}},
      {.name = "down, block away from the edge",
       .up = false,
       .selected = {1, 2},
       .order = "ADBC",
       .selectedAfter = {2, 3}},
      {.name = "down, bottom row alone stays",
       .up = false,
       .selected = {3},
       .order = "ABCD",
       .selectedAfter = {3}},
      {.name = "down, block at the bottom trades places",
       .up = false,
       .selected = {2, 3},
       .order = "ABDC",
       .selectedAfter = {3}},
      {.name = "nothing selected",
       .up = false,
       .selected = {},
       .order = "ABCD",
       .selectedAfter = {}},
      {.name = "rows in any order, one of them twice",
       .up = false,
       .selected = {2, 0, 2},
       .order = "BADC",
       .selectedAfter = {1, 3}},
  };
  for (const TMoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenLetters("ABCD");
    const TRowSelection after = c.up ? document.MoveUp(c.selected) : document.MoveDown(c.selected);
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(after, c.selectedAfter);
    EXPECT_EQ(document.Saved(), std::string(c.order) == "ABCD");
  }
}

TEST_F(DatDocumentTest, MoveUpOrDownWithARowOutsideTheListMovesNothing) {
  for (const bool up : {true, false}) {
    for (const TRowSelection& selected : {TRowSelection{1, 4}, TRowSelection{-1, 2}}) {
      SCOPED_TRACE(std::string(up ? "up" : "down") + " from row " + std::to_string(selected[0]));
      OpenLetters("ABCD");
      EXPECT_THROW(static_cast<void>(up ? document.MoveUp(selected) : document.MoveDown(selected)),
                   std::out_of_range);
      EXPECT_EQ(Order(), "ABCD");
      EXPECT_TRUE(document.Saved());
      EXPECT_FALSE(document.CanUndo());
    }
  }
}

TEST_F(DatDocumentTest, MoveRowShiftsTheRowsBetween) {
  OpenLetters("ABCDE");
  EXPECT_FALSE(document.MoveRow(2, 2));
  EXPECT_TRUE(document.Saved());
  EXPECT_TRUE(document.MoveRow(3, 0));
  EXPECT_EQ(Order(), "DABCE");
  EXPECT_FALSE(document.Saved());
  EXPECT_TRUE(document.MoveRow(0, 4));
  EXPECT_EQ(Order(), "ABCED");
  EXPECT_THROW(document.MoveRow(0, 5), std::out_of_range);
}

TEST_F(DatDocumentTest, ReplaceGivesTheRowNewBytesAndLeavesEarlierCopiesAlone) {
  OpenLetters("ABC");
  const TSections before = document.Sections();
  document.Replace(1, WriteFile("x", BytesOf("XY")));
  EXPECT_EQ(Order(), "AXYC");
  EXPECT_FALSE(document.Saved());
  // A copy of the list shares the sections; the replaced row is a new section, not new bytes
  // in the old one.
  EXPECT_EQ(test_support::BytesOfSection(before.Items(1)), BytesOf("B"));
  EXPECT_EQ(&before.Items(0), &document.Sections().Items(0));

  OpenLetters("ABC");
  EXPECT_THROW(document.Replace(1, dir.File("missing")), EFOpenError);
  EXPECT_THROW(document.Replace(3, WriteFile("x", BytesOf("X"))), std::out_of_range);
  EXPECT_EQ(Order(), "ABC");
  EXPECT_TRUE(document.Saved());
}

TEST_F(DatDocumentTest, ImportPutsAnotherDocumentsRowsInAtARow) {
  TDatDocument source;
  ASSERT_TRUE(source
                  .Open(WriteFile("source.dat", test_support::DatFileOf(
                                                    {BytesOf("X"), BytesOf("Y"), BytesOf("Z")})))
                  .Intact());
  OpenLetters("ABC");
  // At the end, in the order given, a row twice.
  document.Import(source, {2, 0, 2}, 3);
  EXPECT_EQ(Order(), "ABCZXZ");
  EXPECT_FALSE(document.Saved());

  // One step to undo, back to the state opened, which counts as saved again.
  TRowSelection selection;
  ASSERT_TRUE(document.Undo(selection));
  EXPECT_EQ(Order(), "ABC");
  EXPECT_TRUE(document.Saved());

  OpenLetters("ABC");
  document.Import(source, {1}, 0);
  EXPECT_EQ(Order(), "YABC");
  document.Import(source, {0, 1}, 2);
  EXPECT_EQ(Order(), "YAXYBC");
  // The source keeps its rows, and shares its sections rather than copying them.
  EXPECT_EQ(source.Count(), 3);
  EXPECT_EQ(&source.Sections().Items(0), &document.Sections().Items(2));

  // From itself: the rows as they were before the first one went in.
  OpenLetters("AB");
  document.Import(document, {0, 1}, 1);
  EXPECT_EQ(Order(), "AABB");

  OpenLetters("AB");
  EXPECT_THROW(document.Import(source, {3}, 0), std::out_of_range);
  EXPECT_THROW(document.Import(source, {0}, 3), std::out_of_range);
  EXPECT_THROW(document.Import(source, {0}, -1), std::out_of_range);
  EXPECT_EQ(Order(), "AB");
  document.Import(source, {}, 2);
  EXPECT_TRUE(document.Saved()) << "nothing imported, nothing changed";
}

TEST_F(DatDocumentTest, ExtractWritesTheRawBytesAndAFailedNameLeavesNothing) {
  document.AddFiles({WriteFile("level.lvl", test_support::FenlowLevel("Fen")),
                     WriteFile("other", BytesOf("other"))});
  EXPECT_EQ(document.ProposedName(0, dir.Path()), dir.File("section_00.lvl"));
  EXPECT_EQ(document.ProposedName(1, dir.Path()), dir.File("section_01"));

  // An existing file gives way to the complete copy.
  const std::string target = WriteFile("out", BytesOf("old and longer content"));
  document.ExtractRow(1, target);
  EXPECT_EQ(test_support::ReadFileBytes(target), BytesOf("other"));

#ifndef _WIN32
  // A link of that name is replaced by the file; what it points to is left alone (the window's
  // Extract proposes names in folders that others may write to).
  const std::string pointed_at = WriteFile("pointed-at", BytesOf("someone else's"));
  const std::string link = dir.File("link.lvl");
  std::filesystem::create_symlink(pointed_at, link);
  document.ExtractRow(1, link);
  EXPECT_FALSE(std::filesystem::is_symlink(link));
  EXPECT_EQ(test_support::ReadFileBytes(link), BytesOf("other"));
  EXPECT_EQ(test_support::ReadFileBytes(pointed_at), BytesOf("someone else's"));
#endif

  const std::vector<std::string> entries = dir.Entries();
  EXPECT_THROW(document.ExtractRow(0, dir.File("no/such/folder/x.lvl")), EFCreateError);
  EXPECT_EQ(dir.Entries(), entries);
  EXPECT_FALSE(document.Saved()) << "extracting neither edits nor saves";
}

TEST_F(DatDocumentTest, UndoKnowsWhatTheFileOnTheDiskHolds) {
  OpenLetters("AB");
  const std::string missing = dir.File("missing");
  // An Add that stops at a file that cannot be read is one step, for what it did add.
  EXPECT_THROW(document.AddFiles({WriteFile("c", BytesOf("C")), missing}, {1}), EItemError);
  EXPECT_TRUE(document.MoveRow(2, 0));
  ASSERT_EQ(Order(), "CAB");
  // Neither a failed Replace nor a failed save is a step or marks anything saved.
  EXPECT_THROW(document.Replace(0, missing), EFOpenError);
  EXPECT_THROW(document.SaveAs(dir.File("no/such/folder.dat")), EFCreateError);
  EXPECT_FALSE(document.Saved());

  TRowSelection selection = {0};
  ASSERT_TRUE(document.Undo(selection));
  EXPECT_EQ(Order(), "ABC");
  EXPECT_EQ(selection, TRowSelection{2});
  ASSERT_TRUE(document.Undo(selection));
  EXPECT_EQ(Order(), "AB");
  EXPECT_EQ(selection, TRowSelection{1});
  // The file still holds what was opened, so this is saved again.
  EXPECT_TRUE(document.Saved());
  EXPECT_FALSE(document.Undo(selection));

  ASSERT_TRUE(document.Redo(selection));
  ASSERT_TRUE(document.Redo(selection));
  EXPECT_EQ(Order(), "CAB");
  EXPECT_FALSE(document.Saved());
  EXPECT_FALSE(document.Redo(selection));
}

TEST_F(DatDocumentTest, NewForgetsEverything) {
  OpenLetters("AB");
  document.AddFiles({WriteFile("c", BytesOf("C"))});
  document.New();
  EXPECT_EQ(document.Count(), 0);
  EXPECT_EQ(document.FileName(), "");
  EXPECT_TRUE(document.Saved());
}

}  // namespace
}  // namespace dat
