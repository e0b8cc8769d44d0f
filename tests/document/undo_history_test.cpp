// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The undo history on its own: which state each Undo and Redo brings back, with its selection,
// and when the present is the state last opened or saved.
#include "document/undo_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dat {
namespace {

// A document in miniature: its content a string, one letter per section.
struct TMiniDocument {
  std::string content;
  TRowSelection selection;
  TUndoHistory<std::string> history;

  // A command: the content changes and the rows selected afterwards are given.
  void Change(std::string after, TRowSelection selected_after) {
    history.Record(content, selection);
    content = std::move(after);
    selection = std::move(selected_after);
  }
};

TEST(UndoHistory, StepsBackAndForthWithTheSelectionOfEachState) {
  enum class TAct { Change, Undo, Redo, Save, Select };
  struct {
    TAct act;
    const char* content = "";      // for Change
    TRowSelection selection = {};  // for Change and Select: the rows selected afterwards
    bool acted = true;             // what Undo and Redo return
    const char* expect;
    TRowSelection expectSelection;
    bool saved;
    bool canUndo;
    bool canRedo;
  } const steps[] = {
      {.act = TAct::Select,
       .selection = {1},
       .expect = "ABC",
       .expectSelection = {1},
       .saved = true,
       .canUndo = false,
       .canRedo = false},
      {.act = TAct::Undo,
       .acted = false,
       .expect = "ABC",
       .expectSelection = {1},
       .saved = true,
       .canUndo = false,
       .canRedo = false},
      // Delete B: nothing is selected afterwards.
      {.act = TAct::Change,
       .content = "AC",
       .selection = {},
       .expect = "AC",
       .expectSelection = {},
       .saved = false,
       .canUndo = true,
       .canRedo = false},
      // Add D with A selected.
      {.act = TAct::Select,
       .selection = {0},
       .expect = "AC",
       .expectSelection = {0},
       .saved = false,
       .canUndo = true,
       .canRedo = false},
      {.act = TAct::Change,
       .content = "ACD",
       .selection = {},
       .expect = "ACD",
       .expectSelection = {},
       .saved = false,
       .canUndo = true,
       .canRedo = false},
      // Back to before the Add, with A selected as it was then.
      {.act = TAct::Undo,
       .expect = "AC",
       .expectSelection = {0},
       .saved = false,
       .canUndo = true,
       .canRedo = true},
      // Back to the state opened: saved again, B selected as it was before the Delete.
      {.act = TAct::Undo,
       .expect = "ABC",
       .expectSelection = {1},
       .saved = true,
       .canUndo = false,
       .canRedo = true},
      {.act = TAct::Redo,
       .expect = "AC",
       .expectSelection = {0},
       .saved = false,
       .canUndo = true,
       .canRedo = true},
      {.act = TAct::Redo,
       .expect = "ACD",
       .expectSelection = {},
       .saved = false,
       .canUndo = true,
       .canRedo = false},
      {.act = TAct::Redo,
       .acted = false,
       .expect = "ACD",
       .expectSelection = {},
       .saved = false,
       .canUndo = true,
       .canRedo = false},
      // Saved here: this state is now the saved one, the opened one no longer.
      {.act = TAct::Save,
       .expect = "ACD",
       .expectSelection = {},
       .saved = true,
       .canUndo = true,
       .canRedo = false},
      {.act = TAct::Undo,
       .expect = "AC",
       .expectSelection = {0},
       .saved = false,
       .canUndo = true,
       .canRedo = true},
      {.act = TAct::Undo,
       .expect = "ABC",
       .expectSelection = {1},
       .saved = false,
       .canUndo = false,
       .canRedo = true},
      {.act = TAct::Redo,
       .expect = "AC",
       .expectSelection = {0},
       .saved = false,
       .canUndo = true,
       .canRedo = true},
      // A new change drops what Redo could still bring back, the saved state with it.
      {.act = TAct::Change,
       .content = "CA",
       .selection = {0},
       .expect = "CA",
       .expectSelection = {0},
       .saved = false,
       .canUndo = true,
       .canRedo = false},
      {.act = TAct::Undo,
       .expect = "AC",
       .expectSelection = {0},
       .saved = false,
       .canUndo = true,
       .canRedo = true},
      {.act = TAct::Redo,
       .expect = "CA",
       .expectSelection = {0},
       .saved = false,
       .canUndo = true,
       .canRedo = false},
  };

  TMiniDocument document{.content = "ABC", .selection = {}, .history = {}};
  document.history.Clear();
  int number = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE("step " + std::to_string(++number));
    switch (step.act) {
      case TAct::Change:
        document.Change(step.content, step.selection);
        break;
      case TAct::Undo:
        EXPECT_EQ(document.history.Undo(document.content, document.selection), step.acted);
        break;
      case TAct::Redo:
        EXPECT_EQ(document.history.Redo(document.content, document.selection), step.acted);
        break;
      case TAct::Save:
        document.history.MarkSaved();
        break;
      case TAct::Select:
        document.selection = step.selection;
        break;
    }
    EXPECT_EQ(document.content, step.expect);
    EXPECT_EQ(document.selection, step.expectSelection);
    EXPECT_EQ(document.history.AtSavedState(), step.saved);
    EXPECT_EQ(document.history.CanUndo(), step.canUndo);
    EXPECT_EQ(document.history.CanRedo(), step.canRedo);
  }
}

TEST(UndoHistory, ClearForgetsEveryStepAndCountsAsSaved) {
  TMiniDocument document{.content = "AB", .selection = {}, .history = {}};
  document.Change("A", {});
  document.Change("", {});
  ASSERT_TRUE(document.history.Undo(document.content, document.selection));
  ASSERT_FALSE(document.history.AtSavedState());

  document.history.Clear();
  EXPECT_TRUE(document.history.AtSavedState());
  EXPECT_FALSE(document.history.CanUndo());
  EXPECT_FALSE(document.history.CanRedo());
  EXPECT_FALSE(document.history.Undo(document.content, document.selection));
  EXPECT_EQ(document.content, "A");
}

TEST(UndoHistory, HasNoDepthLimit) {
  TMiniDocument document{.content = "", .selection = {}, .history = {}};
  document.history.Clear();
  constexpr int kSteps = 100'000;
  for (int i = 0; i < kSteps; ++i) document.Change(std::to_string(i), {i});
  int undone = 0;
  while (document.history.Undo(document.content, document.selection)) ++undone;
  EXPECT_EQ(undone, kSteps);
  EXPECT_EQ(document.content, "");
  EXPECT_TRUE(document.history.AtSavedState());
  EXPECT_TRUE(document.history.Redo(document.content, document.selection));
  EXPECT_EQ(document.content, "0");
  EXPECT_EQ(document.selection, TRowSelection{0});
}

}  // namespace
}  // namespace dat
