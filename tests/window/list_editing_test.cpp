// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Reordering by dragging rows, Replace, Undo and Redo, and the list's context menu, worked as
// the user works them: drops on the list, entries of the context menu, the buttons.

#include "tests/window/context_menu_cases.h"
#include "tests/window/window_fixture.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::TBytes;
using test_support::TDialogKind;

// Every document here holds one-letter sections, so the order of the sections reads as a word:
// "ABCD".
class TListEditingTest : public test_support::TWindowTest {
 protected:
  // Opens a fresh document with one section for each letter. The file name is the same on every
  // call, so a later call overwrites the earlier file, and an empty string gives a document
  // without sections.
  void OpenLetters(std::string_view letters) {
    std::vector<TBytes> contents;
    for (const char letter : letters) contents.push_back(TBytes{std::uint8_t(letter)});
    OpenDat(WriteDat("letters.dat", contents));
  }
  // Reads the window's sections, not the list's rows, and joins all their bytes. The result is one
  // letter for each section only while every section holds a single byte.
  [[nodiscard]] std::string Order() const {
    std::string order;
    for (int i = 0; i < window->Sections().Count(); ++i) {
      for (const std::uint8_t byte : window->Sections().Items(i).Bytes()) order += char(byte);
    }
    return order;
  }
  [[nodiscard]] TBytes Bytes(int row) const {
    return test_support::BytesOfSection(window->Sections().Items(row));
  }
};

TEST_F(TListEditingTest, DraggedRowsLandTogetherAtTheDropAndStaySelected) {
  struct {
    const char* name;
    std::vector<int> rows;
    // A gap is numbered by the row below it before anything moves: 0 is above the first row and 6
    // below the last of six. With rows 0, 2 and 5 dropped in gap 4, B and D stay above the gap and
    // E below it, so A, C and F land between them: BDACFE, selected from row 2 on.
    int gap;
    const char* order;
    std::vector<int> selected;
  } const cases[] = {
      {.name = "one row", .rows = {1}, .gap = 4, .order = "ACDBEF", .selected = {3}},
      {.name = "a block", .rows = {1, 2}, .gap = 5, .order = "ADEBCF", .selected = {3, 4}},
      {.name = "rows apart", .rows = {0, 2, 5}, .gap = 4, .order = "BDACFE", .selected = {2, 3, 4}},
      {.name = "to the top", .rows = {3, 4}, .gap = 0, .order = "DEABCF", .selected = {0, 1}},
      {.name = "to the bottom", .rows = {0, 1}, .gap = 6, .order = "CDEFAB", .selected = {4, 5}},
      {.name = "onto itself", .rows = {2}, .gap = 3, .order = "ABCDEF", .selected = {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenLetters("ABCDEF");
    Select(c.rows);
    DragTo(c.gap);
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(SelectedRows(), c.selected);
    // Row 2 dropped in gap 3, directly beneath itself, leaves the order as it was. That must not
    // make the document unsaved, so the case skips the Undo.
    const bool moved = std::string(c.order) != "ABCDEF";
    EXPECT_EQ(window->Saved(), !moved);
    EXPECT_EQ(Rows().size(), 6u);
    // Each drag that moved something is one step back, to the rows as they were selected.
    if (moved) {
      Choose("Undo1");
      EXPECT_EQ(Order(), "ABCDEF");
      EXPECT_EQ(SelectedRows(), c.rows);
      // Being back at the state opened counts as saved, which also lets the next case open its
      // document without a question about saving.
      EXPECT_TRUE(window->Saved());
    }
  }
  EXPECT_TRUE(shell.errors.empty());
}

TEST_F(TListEditingTest, ReplaceGivesOneRowAFilesBytesInItsPlace) {
  OpenLetters("ABC");
  // Add is answered with the second file type, which the Replace dialog is expected to offer
  // below.
  AddFiles({WriteFile("d.bin", BytesOf("D"))}, 2);
  Select({1});
  shell.ChooseFiles({WriteFile("x.lvl", test_support::FenlowLevel("New Mill"))}, 1);
  Choose("Replace1");

  TDialogSettings replace;
  // Row 1 is section 02 in the title: rows count from zero, sections from one, padded to two
  // digits.
  replace.title = "Select file to replace section 02 with...";
  replace.filter = "LVL Files|*.lvl|All files|*";
  replace.filterIndex = 2;  // the entry chosen last in Add
  replace.initialDir = dir.Path();
  replace.hideReadOnly = true;
  replace.fileMustExist = true;
  // One dialog each for opening the letters, adding D and replacing, so index 2 is the Replace
  // dialog.
  ASSERT_EQ(shell.dialogs.size(), 3u);
  EXPECT_EQ(shell.dialogs[2].kind, TDialogKind::Open);
  EXPECT_EQ(test_support::Describe(shell.dialogs[2].settings), test_support::Describe(replace));

  EXPECT_EQ(Rows(), (std::vector<std::string>{
                        "#01: Unknown File Type (Size: 1)", "#02: Fenlow Level (New Mill)",
                        "#03: Unknown File Type (Size: 1)", "#04: Unknown File Type (Size: 1)"}));
  EXPECT_EQ(Bytes(1), test_support::FenlowLevel("New Mill"));
  // The neighbours are compared too, to show that the new, longer section took the place of B
  // alone and shifted nothing.
  EXPECT_EQ(Bytes(0), BytesOf("A"));
  EXPECT_EQ(Bytes(2), BytesOf("C"));
  EXPECT_EQ(Bytes(3), BytesOf("D"));
  EXPECT_EQ(SelectedRows(), std::vector<int>{1});
  EXPECT_FALSE(window->Saved());
  // The entry chosen here is the one Add offers next.
  EXPECT_EQ(window->AddFilterIndex(), 1);

  // Cancelled, nothing happens.
  shell.CancelDialog();
  Choose("Replace1");
  EXPECT_EQ(Bytes(1), test_support::FenlowLevel("New Mill"));
  EXPECT_TRUE(shell.errors.empty());
}

TEST_F(TListEditingTest, ReplaceWithAFileThatCannotBeReadChangesNothing) {
  OpenLetters("ABC");
  Select({2});
  const std::string missing = dir.File("gone.lvl");
  shell.ChooseFiles({missing});
  Choose("Replace1");
  EXPECT_EQ(shell.errors, std::vector<std::string>{"Cannot open file \"" + missing +
                                                   "\". No such file or directory."});
  EXPECT_EQ(Order(), "ABC");
  EXPECT_EQ(SelectedRows(), std::vector<int>{2});
  EXPECT_TRUE(window->Saved());
  // Row 2 is the last of three, so MoveDown1 is missing for that reason; the missing Undo1 is what
  // shows that no step was kept.
  EXPECT_EQ(OpenPopup(),
            (std::vector<std::string>{"Replace1", "Add1", "Delete1", "MoveUp1", "Extract1"}))
      << "a failed Replace is no step to undo";
}

TEST_F(TListEditingTest, UndoAndRedoWalkEveryKindOfStepWithItsSelectionAndSavedState) {
  enum class TAct { Delete, MoveUp, MoveDown, Add, Drag, Replace, Save, Extract, Undo, Redo };
  struct {
    TAct act;
    // Applied before every act, Undo and Redo included. A state remembers the rows selected when
    // it is left, so this is also what a later Undo or Redo brings back: the first Undo leaves
    // EDXC with row 1 selected, and the Redo after it returns to EDXC with row 1 selected, not row
    // 2.
    std::vector<int> select;  // the rows the user selects first
    int gap = 0;              // Drag
    // Also used as the name of the file that the byte is read from.
    const char* letter = "";  // Add, Replace: the new section's one byte
    const char* order;
    std::vector<int> selected;
    // Whether the state shown is the one last written to the file. It therefore turns true again
    // when Redo returns to EDXC, and is false on either side of it.
    bool saved;
  } const steps[] = {
      {.act = TAct::Delete, .select = {1}, .order = "ACD", .selected = {}, .saved = false},
      {.act = TAct::MoveUp, .select = {2}, .order = "ADC", .selected = {1}, .saved = false},
      {.act = TAct::MoveDown, .select = {0}, .order = "DAC", .selected = {1}, .saved = false},
      {.act = TAct::Add,
       .select = {2},
       .letter = "E",
       .order = "DACE",
       .selected = {},
       .saved = false},
      {.act = TAct::Drag,
       .select = {3},
       .gap = 0,
       .order = "EDAC",
       .selected = {0},
       .saved = false},
      {.act = TAct::Replace,
       .select = {2},
       .letter = "X",
       .order = "EDXC",
       .selected = {2},
       .saved = false},
      {.act = TAct::Save, .select = {2}, .order = "EDXC", .selected = {2}, .saved = true},
      // Extract is no step: the next Undo takes the Replace back.
      {.act = TAct::Extract, .select = {1}, .order = "EDXC", .selected = {1}, .saved = true},
      {.act = TAct::Undo, .select = {1}, .order = "EDAC", .selected = {2}, .saved = false},
      // Back at the state saved, with the rows selected when it was left.
      {.act = TAct::Redo, .select = {2}, .order = "EDXC", .selected = {1}, .saved = true},
      {.act = TAct::Undo, .select = {1}, .order = "EDAC", .selected = {2}, .saved = false},
      {.act = TAct::Undo, .select = {2}, .order = "DACE", .selected = {3}, .saved = false},
      {.act = TAct::Undo, .select = {3}, .order = "DAC", .selected = {2}, .saved = false},
      {.act = TAct::Undo, .select = {2}, .order = "ADC", .selected = {0}, .saved = false},
      {.act = TAct::Undo, .select = {0}, .order = "ACD", .selected = {2}, .saved = false},
      // The state opened, but the file now holds the saved one: still unsaved.
      {.act = TAct::Undo, .select = {2}, .order = "ABCD", .selected = {1}, .saved = false},
      {.act = TAct::Redo, .select = {}, .order = "ACD", .selected = {2}, .saved = false},
      // A new step ends what Redo could bring back.
      {.act = TAct::MoveUp, .select = {1}, .order = "CAD", .selected = {0}, .saved = false},
  };
  OpenLetters("ABCD");
  const std::string extracted = dir.File("extracted");
  int number = 0;
  for (const auto& step : steps) {
    // Counts from one in the order of the table, so a failure names the entry it belongs to.
    SCOPED_TRACE("step " + std::to_string(++number));
    Select(step.select);
    switch (step.act) {
      case TAct::Delete:
        Click("btnDel");
        break;
      case TAct::MoveUp:
        Click("btnMoveUp");
        break;
      case TAct::MoveDown:
        Click("btnMoveDown");
        break;
      case TAct::Add:
        AddFiles({WriteFile(step.letter, BytesOf(step.letter))});
        break;
      case TAct::Drag:
        DragTo(step.gap);
        break;
      case TAct::Replace:
        // The choice has to be in place before the command runs, because the scripted dialog
        // answers as soon as it is opened.
        shell.ChooseFiles({WriteFile(step.letter, BytesOf(step.letter))});
        Choose("Replace1");
        break;
      case TAct::Save:
        Trigger("Save1");
        break;
      case TAct::Extract:
        shell.ChooseFiles({extracted});
        Click("btnExtract");
        break;
      case TAct::Undo:
        Choose("Undo1");
        break;
      case TAct::Redo:
        Choose("Redo1");
        break;
    }
    EXPECT_EQ(Order(), step.order);
    EXPECT_EQ(SelectedRows(), step.selected);
    EXPECT_EQ(window->Saved(), step.saved);
    // Order reads the sections only, so the list is checked separately for having kept pace with
    // them.
    EXPECT_EQ(int(Rows().size()), window->Sections().Count());
  }
  // Extract ran on EDXC with row 1 selected, which is D.
  EXPECT_EQ(test_support::ReadFileBytes(extracted), BytesOf("D"));
  const std::vector<std::string> enabled = OpenPopup();
  // Six steps were undone and only the Delete was redone, so five could still have come back. The
  // last MoveUp dropped them all.
  EXPECT_EQ(std::count(enabled.begin(), enabled.end(), "Redo1"), 0);
  EXPECT_TRUE(shell.errors.empty());
}

TEST_F(TListEditingTest, UndoingBackToTheStateOpenedMakesItSavedAndOpenAndNewForgetTheSteps) {
  OpenLetters("AB");
  AddFiles({WriteFile("c", BytesOf("C"))});
  Select({0});
  Click("btnDel");
  // Two steps were made, the Add and the Delete, so two Undos lead back to the document as opened.
  Choose("Undo1");
  Choose("Undo1");
  EXPECT_EQ(Order(), "AB");
  EXPECT_TRUE(window->Saved());
  // Saved again, so Open asks nothing, and the steps of the old document are gone.
  OpenLetters("XYZ");
  EXPECT_TRUE(shell.questions.empty());
  Select({0});
  // Both undone steps could still have been redone before the second document was opened. Neither
  // Undo1 nor Redo1 is offered now, and MoveUp1 is missing because the top row is selected.
  EXPECT_EQ(OpenPopup(),
            (std::vector<std::string>{"Replace1", "Add1", "Delete1", "MoveDown1", "Extract1"}));

  // Gives the document a step to undo, so that the menu after New shows the step was forgotten.
  Click("btnDel");
  Trigger("New1");
  EXPECT_EQ(OpenPopup(), std::vector<std::string>{"Add1"});
}

TEST_F(TListEditingTest, ContextMenuEnablesOnlyTheEntriesThatCanAct) {
  for (const auto& c : test_support::ContextMenuCases()) {
    SCOPED_TRACE(c.name);
    // Opening anew for each case also clears the steps, so an earlier case cannot enable Undo1 or
    // Redo1 in a later one.
    OpenLetters(c.letters);
    if (c.edited) {
      // Two Deletes and one Undo leave one step on each side. ABCD becomes CD and then BCD, where
      // row 1 is the middle one and can move both ways.
      for (int i = 0; i < 2; ++i) {
        Select({0});
        Click("btnDel");
      }
      Choose("Undo1");
    }
    Select(c.select);
    EXPECT_EQ(OpenPopup(), c.enabled);
  }
}

TEST_F(TListEditingTest, ContextMenuEntriesRunTheButtonsCommands) {
  OpenLetters("ABCD");
  AddFiles({WriteFile("e", BytesOf("E"))}, 2);
  // The Add dialog as the button shows it, now offering the entry chosen in it.
  TDialogSettings add_by_button = shell.dialogs.back().settings;
  // The settings were recorded when the dialog opened, before the second file type was chosen in
  // it. That index is the only difference expected the next time.
  add_by_button.filterIndex = 2;
  shell.ChooseFiles({WriteFile("f", BytesOf("F"))}, 2);
  Choose("Add1");
  EXPECT_EQ(test_support::Describe(shell.dialogs.back().settings),
            test_support::Describe(add_by_button));
  EXPECT_EQ(Order(), "ABCDEF");

  Select({0, 1});
  Choose("MoveUp1");  // the block at the top trades places
  EXPECT_EQ(Order(), "BACDEF");
  // A cannot rise above the top, so B passes it and only B, now in row 0, stays selected.
  EXPECT_EQ(SelectedRows(), std::vector<int>{0});
  Select({3, 4});
  Choose("MoveDown1");  // the block at the bottom trades places
  EXPECT_EQ(Order(), "BACFDE");
  // D and E move down past F together and both stay selected, one row lower.
  EXPECT_EQ(SelectedRows(), (std::vector<int>{4, 5}));
  Select({0, 5});
  Choose("Delete1");
  // Rows 0 and 5 of BACFDE are B and E. Both go in one command, each found by its row before the
  // deletion.
  EXPECT_EQ(Order(), "ACFD");

  Select({2});
  const std::string target = dir.File("c_out");
  shell.ChooseFiles({target});
  Choose("Extract1");
  EXPECT_EQ(shell.dialogs.back().kind, TDialogKind::Save);
  EXPECT_EQ(shell.dialogs.back().settings.title, "Section #03: Unknown File Type (Size: 1)");
  // Row 2 of ACFD is F, which the title counts as section #03.
  EXPECT_EQ(test_support::ReadFileBytes(target), BytesOf("F"));
  EXPECT_TRUE(shell.errors.empty());
}

}  // namespace
}  // namespace dat
