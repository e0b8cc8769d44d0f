// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Add, Delete, Move Up, Move Down and Extract, and files dropped onto the list.
#include "platform/file_system.h"
#include "tests/support/file_size_limit.h"
#include "tests/window/window_fixture.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::TBytes;
using test_support::TDialogKind;

// Runs the window's list commands on files in a test folder and checks the rows, the saved state,
// the dialogs and what is on disk. A test queues its answers and file choices on the shell first
// and gives the command after that, because the command uses them up while it runs. The shell's
// records of dialogs, questions, messages and errors keep growing during a test, so an Open or Add
// made as set-up counts in their sizes. The Extract tests derive from this fixture and start with
// a pack already open.
class TSectionCommandsTest : public test_support::TWindowTest {
 protected:
  // Sections of 1, 2, ... n bytes, so each row tells by its size which section it shows.
  void AddNumberedSections(int n) {
    std::vector<std::string> files;
    for (int i = 0; i < n; ++i) {
      files.push_back(
          WriteFile("part" + std::to_string(i) + ".bin", TBytes(std::size_t(i + 1), 'a')));
    }
    // One Add takes the whole vector, so the order of the file names here becomes the order of the
    // sections.
    AddFiles(files);
  }
  // The original numbers of the sections, in list order.
  [[nodiscard]] std::vector<int> Order() const {
    std::vector<int> order;
    for (int i = 0; i < window->Sections().Count(); ++i) {
      // Undoes the i + 1 used for the sizes: a section of 3 bytes is number 2. The result means
      // something only for documents whose sections were built with sizes 1, 2, 3 and so on.
      order.push_back(int(window->Sections().Items(i).Size()) - 1);
    }
    return order;
  }
  // Files dropped onto the list from a file manager.
  void Drop(const std::vector<std::string>& paths) const { window->AddDropped(paths); }
};

// A row keeps a title's control characters as they are (datpack prints them escaped, the
// skins draw them as symbols).
TEST_F(TSectionCommandsTest, TitlesKeepTheirControlCharactersInTheList) {
  // A hex escape takes in every hex digit that follows it, so \x1b ends here because '[' is not
  // one, and \x7f ends at the quote. A digit or a letter from a to f put right behind either would
  // change the character.
  AddFiles({WriteFile("a.lvl", test_support::FenlowLevel("Line\nTwo\x1b[1m\x7f"))});
  EXPECT_EQ(Rows(), std::vector<std::string>{"#01: Fenlow Level (Line\nTwo\x1b[1m\x7f)"});
}

TEST_F(TSectionCommandsTest, AddAppendsTheChosenFilesInDialogOrder) {
  OpenDat(WriteDat("pack.dat", {test_support::FenlowLevel("Kept")}));
  // b.lvl is chosen before a.bin, so a list sorted by name would fail the row check. The 2 is the
  // filter entry the user leaves selected in the dialog.
  AddFiles({WriteFile("b.lvl", test_support::TarnwickLevel("Second")),
            WriteFile("a.bin", BytesOf("xyz"))},
           2);
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{"#01: Fenlow Level (Kept)", "#02: Tarnwick Level (Second)",
                                      "#03: Unknown File Type (Size: 3)"}));
  EXPECT_FALSE(window->Saved());
  EXPECT_EQ(window->AddFilterIndex(), 2);

  // What the dialog was offered, not what the user did in it: filterIndex is still 1 here,
  // although the dialog came back with 2. The folder is that of the open pack.dat.
  TDialogSettings add;
  add.title = "Select file(s) to add...";
  add.filter = "LVL Files|*.lvl|All files|*";
  add.filterIndex = 1;
  add.initialDir = dir.Path();
  add.multiSelect = true;
  add.fileMustExist = true;
  add.hideReadOnly = true;
  // The first dialog is the one that opened pack.dat, the second is Add's.
  ASSERT_EQ(shell.dialogs.size(), 2u);
  EXPECT_EQ(shell.dialogs[1].kind, TDialogKind::Open);
  EXPECT_EQ(test_support::Describe(shell.dialogs[1].settings), test_support::Describe(add));

  // The next Add offers the entry chosen last, and a cancelled Add changes nothing.
  shell.CancelDialog();
  Click("btnAdd");
  ASSERT_EQ(shell.dialogs.size(), 3u);
  EXPECT_EQ(shell.dialogs[2].settings.filterIndex, 2);
  EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(TSectionCommandsTest, AddWithoutAFileNameStartsInTheProgramsFolder) {
  // No DAT file has been opened, so there is no folder of its own to start in and the program's
  // folder takes its place.
  shell.SetExecutableFolder("/opt/datmanager/");
  shell.CancelDialog();
  Click("btnAdd");
  ASSERT_EQ(shell.dialogs.size(), 1u);
  EXPECT_EQ(shell.dialogs[0].settings.initialDir, "/opt/datmanager/");
  EXPECT_TRUE(window->Saved());
}

TEST_F(TSectionCommandsTest, AFileThatCannotBeReadEndsAddThere) {
  const std::string missing = dir.File("missing.bin");
  // The unreadable file stands in the middle to show both sides of the rule: one.bin, read before
  // it, stays in the document and makes it unsaved, while three.bin behind it is not added.
  AddFiles({WriteFile("one.bin", BytesOf("1")), missing, WriteFile("three.bin", BytesOf("333"))});
  EXPECT_EQ(Rows(), std::vector<std::string>{"#01: Unknown File Type (Size: 1)"});
  EXPECT_EQ(window->Sections().Count(), 1);
  EXPECT_FALSE(window->Saved());
  EXPECT_EQ(shell.errors, std::vector<std::string>{"Cannot open file \"" + missing +
                                                   "\". No such file or directory."});
}

TEST_F(TSectionCommandsTest, AFirstFileThatCannotBeReadChangesNothing) {
  OpenDat(WriteDat("pack.dat", {BytesOf("kept")}));
  AddFiles({dir.File("missing.bin")});
  EXPECT_EQ(Rows().size(), 1u);
  // Nothing was added before the failure, so the document still counts as saved, unlike when an
  // earlier file of the same Add went in.
  EXPECT_TRUE(window->Saved());
  EXPECT_EQ(shell.errors.size(), 1u);
}

TEST_F(TSectionCommandsTest, DeleteRemovesTheSelectedRows) {
  AddNumberedSections(5);
  // Two rows with a gap catch a delete that lets the indices slip. Taking out row 0 and then row 2
  // of what is left would remove section 3 and give 1, 2, 4 instead of 1, 3, 4.
  Select({0, 2});
  Click("btnDel");
  EXPECT_EQ(Order(), (std::vector<int>{1, 3, 4}));
  EXPECT_EQ(Rows().size(), 3u);
  EXPECT_TRUE(SelectedRows().empty());
  EXPECT_FALSE(window->Saved());
}

TEST_F(TSectionCommandsTest, DeleteWithNothingSelectedChangesNothing) {
  // Opened from a file rather than built with Add, because an Add would already have made the
  // document unsaved and the last check could not tell whether Delete did.
  OpenDat(WriteDat("pack.dat", {BytesOf("a"), BytesOf("bb")}));
  Click("btnDel");
  EXPECT_EQ(Rows().size(), 2u);
  EXPECT_TRUE(window->Saved());
}

TEST_F(TSectionCommandsTest, MoveShiftsEachSelectedRowOnItsOwn) {
  struct TCase {
    const char* name;
    int rows;
    std::vector<int> selection;
    const char* command;
    std::vector<int> order;
    std::vector<int> selected;
    // True where no row could move; a single exchange of rows is enough to make it false.
    bool saved;
  };
  // Up works from the top row down, Down from the bottom row up, and a row at the edge stays. With
  // 0 and 1 selected, Up leaves row 0, then exchanges row 1 with it, giving 1, 0, 2; the selection
  // goes along with the row that moved, and the place it left is no longer selected, so just row 0
  // remains. With 1 and 2 of four selected, Up gives 1, 0, 2, 3 and then 1, 2, 0, 3. The opposite
  // direction would end in 2, 0, 1, 3.
  const TCase cases[] = {
      {"top row up", 3, {0}, "btnMoveUp", {0, 1, 2}, {0}, true},
      {"bottom row down", 3, {2}, "btnMoveDown", {0, 1, 2}, {2}, true},
      {"A and B up: they trade places", 3, {0, 1}, "btnMoveUp", {1, 0, 2}, {0}, false},
      {"B and C down: they trade places", 3, {1, 2}, "btnMoveDown", {0, 2, 1}, {2}, false},
      {"rows 1 and 2 of four up", 4, {1, 2}, "btnMoveUp", {1, 2, 0, 3}, {0, 1}, false},
      {"a middle block down", 6, {2, 3}, "btnMoveDown", {0, 1, 4, 2, 3, 5}, {3, 4}, false},
      {"a middle block up", 6, {2, 3}, "btnMoveUp", {0, 2, 3, 1, 4, 5}, {1, 2}, false},
      {"two apart down", 5, {0, 2}, "btnMoveDown", {1, 0, 3, 2, 4}, {1, 3}, false},
      {"nothing selected", 3, {}, "btnMoveUp", {0, 1, 2}, {}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<TBytes> sections;
    // The same sizes as AddNumberedSections makes, since Order() works back from them. Opening
    // them from a DAT file starts each case in the saved state.
    for (int i = 0; i < c.rows; ++i) sections.push_back(TBytes(std::size_t(i + 1), 'a'));
    Trigger("New1");
    OpenDat(WriteDat("rows.dat", sections));
    Select(c.selection);
    Click(c.command);
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(SelectedRows(), c.selected);
    EXPECT_EQ(window->Saved(), c.saved);
    EXPECT_EQ(Rows().size(), std::size_t(c.rows));
    // The number belongs to the place, not to the section: after "A and B up" the first row shows
    // section 1 and still reads #01.
    EXPECT_EQ(Rows()[0].substr(0, 4), "#01:");
  }
}

// Opens a pack of three sections before each test: a level, bytes of no known type, and a level in
// another format. That Open leaves one entry in shell.dialogs, so Extract's own dialogs start at
// index 1 unless a test clears the record or opens more.
class TExtractTest : public TSectionCommandsTest {
 protected:
  TExtractTest() {
    pack = WriteDat("pack.dat", {test_support::FenlowLevel("Alpha"), BytesOf("raw bytes"),
                                 test_support::Format4Level("Gamma", 200)});
    OpenDat(pack);
  }
  // A folder of the drag's own, as a skin makes one.
  [[nodiscard]] std::string DragFolder() const {
    const std::string folder = dir.File("drag");
    test_support::CreateFolder(folder);
    return WithTrailingSeparator(folder);
  }
  std::string pack;
};

TEST_F(TExtractTest, OneSelectedRowAlwaysShowsTheDialog) {
  Select({0});
  const std::string chosen = dir.File("chosen.lvl");
  shell.ChooseFiles({chosen});
  Click("btnExtract");
  EXPECT_TRUE(shell.questions.empty());
  ASSERT_EQ(shell.dialogs.size(), 2u);
  TDialogSettings expected;
  expected.title = "Section #01: Fenlow Level (Alpha)";
  expected.filter = "LVL File|*.lvl|Any file|*";
  expected.filterIndex = 1;
  // The proposed name is the DAT file's name without its extension, a two-digit section number
  // counted from 0, and .lvl for a level. The title above counts from 1, so #01 goes with pack00.
  expected.fileName = dir.File("pack00.lvl");
  expected.confirmOverwrite = true;
  EXPECT_EQ(shell.dialogs[1].kind, TDialogKind::Save);
  EXPECT_EQ(test_support::Describe(shell.dialogs[1].settings), test_support::Describe(expected));
  EXPECT_EQ(test_support::ReadFileBytes(chosen), test_support::FenlowLevel("Alpha"));
  EXPECT_TRUE(window->Saved());
}

TEST_F(TExtractTest, NoWritesProposedNamesWithoutDialogsAndReplacesFiles) {
  // Lies under the name proposed for the second section, which has no extension because its type
  // is unknown. The No path replaces it without a further question.
  WriteFile("pack01", BytesOf("an older file"));
  Select({0, 1, 2});
  shell.Answer(TAnswer::No);
  Click("btnExtract");
  ASSERT_EQ(shell.questions.size(), 1u);
  EXPECT_EQ(shell.questions[0].text, "Do you want to manually choose filenames?");
  EXPECT_EQ(shell.questions[0].buttons, TQuestionButtons::YesNo);
  EXPECT_EQ(shell.dialogs.size(), 1u) << "only the Open dialog";
  EXPECT_EQ(test_support::ReadFileBytes(dir.File("pack00.lvl")),
            test_support::FenlowLevel("Alpha"));
  EXPECT_EQ(test_support::ReadFileBytes(dir.File("pack01")), BytesOf("raw bytes"));
  EXPECT_EQ(test_support::ReadFileBytes(dir.File("pack02.lvl")),
            test_support::Format4Level("Gamma", 200));
  EXPECT_TRUE(shell.messages.empty());
}

TEST_F(TExtractTest, YesOrClosingTheQuestionShowsOneDialogForEverySection) {
  // Closing the question counts as Yes here, so both answers must lead to the same three dialogs.
  for (const TAnswer answer : {TAnswer::Yes, TAnswer::Closed}) {
    SCOPED_TRACE(answer == TAnswer::Yes ? "Yes" : "closed");
    // Drops the fixture's Open dialog in the first round and the three Extract dialogs of the
    // round before in the second, so that the count and the indices below cover one Extract.
    shell.dialogs.clear();
    Select({0, 1, 2});
    shell.Answer(answer);
    shell.ChooseFiles({dir.File("first.out")});
    shell.CancelDialog();  // skips the second section only
    shell.ChooseFiles({dir.File("third.out")});
    Click("btnExtract");

    ASSERT_EQ(shell.dialogs.size(), 3u);
    const int id = shell.dialogs[0].dialogId;
    std::vector<std::string> seen;
    for (const auto& request : shell.dialogs) {
      EXPECT_EQ(request.dialogId, id) << "one dialog serves the whole Extract";
      // The filter entry follows the type of the section: 1, the level files, for the two levels
      // and 2, any file, for the unknown one.
      seen.push_back(request.settings.title + " | " + std::to_string(request.settings.filterIndex) +
                     " | " + request.settings.fileName);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "Section #01: Fenlow Level (Alpha) | 1 | " + dir.File("pack00.lvl"),
                        "Section #02: Unknown File Type (Size: 9) | 2 | " + dir.File("pack01"),
                        "Section #03: Tarnwick Level (Gamma) | 1 | " + dir.File("pack02.lvl")}));
    EXPECT_EQ(test_support::ReadFileBytes(dir.File("first.out")),
              test_support::FenlowLevel("Alpha"));
    EXPECT_EQ(test_support::ReadFileBytes(dir.File("third.out")),
              test_support::Format4Level("Gamma", 200));
    // A cancelled dialog leaves its section unwritten; it does not fall back on the proposed name.
    EXPECT_FALSE(FileExists(dir.File("pack01")));
  }
}

TEST_F(TExtractTest, WithoutADatNameItProposesNamesInTheProgramsFolder) {
  Trigger("New1");
  AddFiles({WriteFile("level.lvl", test_support::FenlowLevel("Alone")),
            WriteFile("x.bin", BytesOf("x"))});
  shell.SetExecutableFolder("/opt/datmanager/");
  Select({0, 1});
  // One cancel for each selected row. With no DAT name, Extract goes straight to the dialogs even
  // for two rows, which is why no answer is queued and no question is expected.
  shell.CancelDialog();
  shell.CancelDialog();
  Click("btnExtract");
  EXPECT_TRUE(shell.questions.empty());
  // The fixture's Open, the Add above, and then one dialog for each of the two rows.
  ASSERT_EQ(shell.dialogs.size(), 4u);
  EXPECT_EQ(shell.dialogs[2].settings.fileName, "/opt/datmanager/section_00.lvl");
  EXPECT_EQ(shell.dialogs[3].settings.fileName, "/opt/datmanager/section_01");
}

TEST_F(TExtractTest, NothingSelectedDoesNothing) {
  Click("btnExtract");
  EXPECT_TRUE(shell.questions.empty());
  EXPECT_EQ(shell.dialogs.size(), 1u);
}

TEST_F(TExtractTest, AFailedSectionIsReportedAndTheNextOneStillWritten) {
  // The folder does not exist, so the file cannot be created there.
  const std::string uncreatable = dir.File("no-such-folder/first.lvl");
  Select({0, 1});
  shell.Answer(TAnswer::Yes);
  shell.ChooseFiles({uncreatable});
  shell.ChooseFiles({dir.File("second.bin")});
  Click("btnExtract");
  // The message counts sections from 0, unlike the row's #01, and a carriage return stands between
  // the text and the path. It arrives as a message; shell.errors stays empty.
  EXPECT_EQ(shell.messages,
            std::vector<std::string>{"Could not save Section 00 to\r" + uncreatable});
  EXPECT_EQ(test_support::ReadFileBytes(dir.File("second.bin")), BytesOf("raw bytes"));
  EXPECT_TRUE(shell.errors.empty());
}

// The disk fills up while a section is written over an existing file: that file stays as it
// was and no temporary file is left.
TEST_F(TExtractTest, AWriteThatFailsKeepsTheExistingFile) {
  if (!test_support::TFileSizeLimit::kAvailable) {
    GTEST_SKIP() << "no file-size limit on this system";
  }
  // At 65536 bytes it is far over the 4096 allowed below, while the Alpha level fits. It has to be
  // written before the limit is in force, and it becomes the fourth section, number 3.
  const std::string big = WriteFile("big.bin", TBytes(64 * 1024, 'b'));
  AddFiles({big});
  const TBytes old_level = BytesOf("the level that was there");
  WriteFile("pack00.lvl", old_level);
  WriteFile("pack03", old_level);
  // Taken once both target files exist, so an equal listing afterwards means that Extract added no
  // file and removed none.
  const std::vector<std::string> entries = dir.Entries();
  Select({0, 3});
  shell.Answer(TAnswer::No);
  {
    // Holds for this block, which contains nothing but the Extract itself.
    test_support::TFileSizeLimit limit(4096);
    Click("btnExtract");
  }
  EXPECT_EQ(shell.messages,
            std::vector<std::string>{"Could not save Section 03 to\r" + dir.File("pack03")});
  EXPECT_EQ(test_support::ReadFileBytes(dir.File("pack00.lvl")),
            test_support::FenlowLevel("Alpha"));
  EXPECT_EQ(test_support::ReadFileBytes(dir.File("pack03")), old_level);
  EXPECT_EQ(dir.Entries(), entries);
}

// The selected rows dragged out of the window onto a file manager, which asks for them as
// files in a folder of the drag's own; the files it is given, and the messages shown while it
// asked.
struct TDragOut {
  std::vector<std::string> files;
  // Counts everything the shell has shown up to that moment, so it speaks for the drag alone when
  // no message came before it.
  std::size_t messagesDuringTheDrag = 0;
};
TDragOut DragOut(test_support::TScriptedShell& shell, TDatManager& window,
                 const std::vector<int>& rows, const std::string& folder) {
  TDragOut result;
  result.files = window.lbContentsExport(rows, folder);
  // Has to be read between the export and the end of the drag: a failure is reported by the second
  // call, and a count taken after it could not tell when the message came.
  result.messagesDuringTheDrag = shell.messages.size();
  window.lbContentsDragEnded();
  return result;
}

// Extract's No path, without the question: the proposed names, the same bytes, the same safe
// write, into a folder of the drag's own that the file manager copies from.
TEST_F(TExtractTest, DraggedOutRowsAreWrittenUnderTheirProposedNames) {
  Select({0, 1, 2});
  const TDragOut out = DragOut(shell, *window, SelectedRows(), DragFolder());
  ASSERT_EQ(out.files.size(), 3u);
  const std::string folder = ExtractFilePath(out.files[0]);
  EXPECT_NE(folder, dir.Path()) << "the DAT file's folder is left alone";
  EXPECT_EQ(out.files, (std::vector<std::string>{folder + "pack00.lvl", folder + "pack01",
                                                 folder + "pack02.lvl"}));
  EXPECT_EQ(test_support::ReadFileBytes(out.files[0]), test_support::FenlowLevel("Alpha"));
  EXPECT_EQ(test_support::ReadFileBytes(out.files[1]), BytesOf("raw bytes"));
  EXPECT_EQ(test_support::ReadFileBytes(out.files[2]), test_support::Format4Level("Gamma", 200));
  EXPECT_TRUE(shell.questions.empty());
  EXPECT_EQ(shell.dialogs.size(), 1u) << "only the Open dialog";
  EXPECT_TRUE(shell.messages.empty());
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(window->Saved());
}

TEST_F(TExtractTest, ADraggedOutRowThatCannotBeWrittenIsReportedOnceTheDragIsOver) {
  if (!test_support::TFileSizeLimit::kAvailable) {
    GTEST_SKIP() << "no file-size limit on this system";
  }
  AddFiles({WriteFile("big.bin", TBytes(64 * 1024, 'b'))});
  Select({0, 3});
  // Declared outside the block so that the result outlasts the size limit.
  TDragOut out;
  {
    test_support::TFileSizeLimit limit(4096);
    out = DragOut(shell, *window, SelectedRows(), DragFolder());
  }
  // Two rows were dragged, but the file manager is given just the file that was written; the
  // failed one is left out of the result.
  ASSERT_EQ(out.files.size(), 1u);
  EXPECT_EQ(test_support::ReadFileBytes(out.files[0]), test_support::FenlowLevel("Alpha"));
  EXPECT_EQ(out.messagesDuringTheDrag, 0u);
  const std::string folder = ExtractFilePath(out.files[0]);
  EXPECT_EQ(shell.messages,
            std::vector<std::string>{"Could not save Section 03 to\r" + folder + "pack03"});
  EXPECT_FALSE(FileExists(folder + "pack03")) << "nothing half-written is left";
}

TEST_F(TExtractTest, ExtractedThenAddedBackGivesTheSameBytes) {
  Select({1});
  shell.ChooseFiles({dir.File("back.bin")});
  Click("btnExtract");
  AddFiles({dir.File("back.bin")});
  // Three sections from the pack and the one added back, which is last, at index 3.
  ASSERT_EQ(window->Sections().Count(), 4);
  EXPECT_EQ(test_support::BytesOfSection(window->Sections().Items(3)),
            test_support::BytesOfSection(window->Sections().Items(1)));
}

TEST_F(TSectionCommandsTest, DroppedFilesAreAddedInTheOrderDropped) {
  OpenDat(WriteDat("pack.dat", {BytesOf("kept")}));
  // Again out of alphabetical order, so sorting the dropped names would show.
  Drop({WriteFile("b.bin", BytesOf("bb")),
        WriteFile("a.lvl", test_support::FenlowLevel("Dropped"))});
  EXPECT_EQ(Rows(), (std::vector<std::string>{"#01: Unknown File Type (Size: 4)",
                                              "#02: Unknown File Type (Size: 2)",
                                              "#03: Fenlow Level (Dropped)"}));
  EXPECT_FALSE(window->Saved());
  EXPECT_EQ(shell.dialogs.size(), 1u) << "a drop shows no dialog";
}

TEST_F(TSectionCommandsTest, ADroppedFileThatCannotBeReadEndsTheDrop) {
  const std::string missing = dir.File("gone.bin");
  Drop({WriteFile("a.bin", BytesOf("a")), missing, WriteFile("c.bin", BytesOf("c"))});
  // The same rule as for Add: what came before the unreadable file stays, and c.bin behind it is
  // not added.
  EXPECT_EQ(Rows(), std::vector<std::string>{"#01: Unknown File Type (Size: 1)"});
  EXPECT_EQ(shell.errors, std::vector<std::string>{"Cannot open file \"" + missing +
                                                   "\". No such file or directory."});
}

}  // namespace
}  // namespace dat
