// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Which entries of the context menu can act, case by case: the window's behaviour decides
// (tests/window), and the Qt skin's popup shows the same (tests/ui).
#include <string>
#include <vector>

namespace dat::test_support {

struct TContextMenuCase {
  const char* name;
  const char* letters;
  std::vector<int> select;
  bool edited;  // after one Delete and its Undo, so both Undo and Redo can act
  std::vector<std::string> enabled;
};

inline const std::vector<TContextMenuCase>& ContextMenuCases() {
  static const std::vector<TContextMenuCase> cases = {
      {.name = "empty list", .letters = "", .select = {}, .edited = false, .enabled = {"Add1"}},
      {.name = "nothing selected",
       .letters = "ABCD",
       .select = {},
       .edited = false,
       .enabled = {"Add1"}},
      {.name = "the top row",
       .letters = "ABCD",
       .select = {0},
       .edited = false,
       .enabled = {"Replace1", "Add1", "Delete1", "MoveDown1", "Extract1"}},
      {.name = "the bottom row",
       .letters = "ABCD",
       .select = {3},
       .edited = false,
       .enabled = {"Replace1", "Add1", "Delete1", "MoveUp1", "Extract1"}},
      {.name = "two rows",
       .letters = "ABCD",
       .select = {0, 3},
       .edited = false,
       .enabled = {"Add1", "Delete1", "MoveUp1", "MoveDown1", "Extract1"}},
      {.name = "the only row",
       .letters = "A",
       .select = {0},
       .edited = false,
       .enabled = {"Replace1", "Add1", "Delete1", "Extract1"}},
      {.name = "after a step and its undo",
       .letters = "ABCD",
       .select = {1},
       .edited = true,
       .enabled = {"Undo1", "Redo1", "Replace1", "Add1", "Delete1", "MoveUp1", "MoveDown1",
                   "Extract1"}},
  };
  return cases;
}

}  // namespace dat::test_support
