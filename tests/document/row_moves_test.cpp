// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Rows dragged within the list: where they land, which rows are selected afterwards, and the
// sections put into that order.
#include "document/row_moves.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/level_fixtures.h"

namespace dat {
namespace {

// The rows A to F, in the order a move gives.
std::string Letters(const std::vector<int>& order) {
  // Each entry is the number a row had before the move, and its place in the vector is where the
  // row ends up. {0, 2, 3, 1, 4, 5} gives "ACDBEF": B has gone down to place 3.
  std::string letters;
  for (const int row : order) letters += static_cast<char>('A' + row);
  return letters;
}

// The gap is counted in the list as it stood before the move: gap n lies above row n, and gap 6
// lies below the last of six rows. For rows 0, 2 and 5 before gap 4, B and D stay above the gap,
// then come A, C and F, then E. The block starts at row 2, which is gap 4 less the two moved rows
// that were above it.
TEST(MoveRowsBefore, LandsTheRowsTogetherInTheirOrderAtTheGap) {
  struct {
    const char* name;
    std::vector<int> rows;
    int before;
    const char* order;
    // Where the moved rows are after the move, in ascending order, so the same rows can stay
    // selected.
    std::vector<int> selected;
    // False when the order comes out as it was, even though rows were given and are still reported
    // as selected.
    bool changed;
  } const cases[] = {
      {.name = "one row down",
       .rows = {1},
       .before = 4,
       .order = "ACDBEF",
       .selected = {3},
       .changed = true},
      {.name = "one row up",
       .rows = {4},
       .before = 1,
       .order = "AEBCDF",
       .selected = {1},
       .changed = true},
      {.name = "a block down",
       .rows = {1, 2},
       .before = 5,
       .order = "ADEBCF",
       .selected = {3, 4},
       .changed = true},
      {.name = "a block up",
       .rows = {3, 4},
       .before = 1,
       .order = "ADEBCF",
       .selected = {1, 2},
       .changed = true},
      {.name = "rows apart, closed up between them",
       .rows = {0, 2, 5},
       .before = 4,
       .order = "BDACFE",
       .selected = {2, 3, 4},
       .changed = true},
      {.name = "rows given out of order keep the list's order",
       .rows = {5, 0, 2},
       .before = 4,
       .order = "BDACFE",
       .selected = {2, 3, 4},
       .changed = true},
      {.name = "to the top",
       .rows = {2, 4},
       .before = 0,
       .order = "CEABDF",
       .selected = {0, 1},
       .changed = true},
      {.name = "to the bottom",
       .rows = {0, 3},
       .before = 6,
       .order = "BCEFAD",
       .selected = {4, 5},
       .changed = true},
      {.name = "onto itself, the gap above",
       .rows = {2},
       .before = 2,
       .order = "ABCDEF",
       .selected = {2},
       .changed = false},
      {.name = "onto itself, the gap below",
       .rows = {2},
       .before = 3,
       .order = "ABCDEF",
       .selected = {2},
       .changed = false},
      {.name = "a block onto its own inside",
       .rows = {2, 3, 4},
       .before = 4,
       .order = "ABCDEF",
       .selected = {2, 3, 4},
       .changed = false},
      {.name = "rows apart, dropped between them",
       .rows = {1, 3},
       .before = 3,
       .order = "ACBDEF",
       .selected = {2, 3},
       .changed = true},
      {.name = "the top row to the top",
       .rows = {0},
       .before = 0,
       .order = "ABCDEF",
       .selected = {0},
       .changed = false},
      {.name = "the bottom rows to the bottom",
       .rows = {4, 5},
       .before = 6,
       .order = "ABCDEF",
       .selected = {4, 5},
       .changed = false},
      {.name = "every row",
       .rows = {0, 1, 2, 3, 4, 5},
       .before = 3,
       .order = "ABCDEF",
       .selected = {0, 1, 2, 3, 4, 5},
       .changed = false},
      {.name = "a row named twice",
       .rows = {1, 1},
       .before = 0,
       .order = "BACDEF",
       .selected = {0},
       .changed = true},
      {.name = "no rows",
       .rows = {},
       .before = 2,
       .order = "ABCDEF",
       .selected = {},
       .changed = false},
  };
  for (const auto& c : cases) {
    // The checks below print no case name of their own, so the trace tells which case failed.
    SCOPED_TRACE(c.name);
    const TRowsMove move = MoveRowsBefore(6, c.rows, c.before);
    EXPECT_EQ(Letters(move.order), c.order);
    EXPECT_EQ(move.rows, c.selected);
    EXPECT_EQ(move.changed, c.changed);
  }
}

// With three rows the valid rows are 0 to 2, but the valid gaps are 0 to 3, as the gap below the
// last row counts too. That is why row 3 is refused while the first refused gap is 4.
TEST(MoveRowsBefore, RowsAndGapsOutsideTheListAreProgrammingErrors) {
  EXPECT_THROW((void)MoveRowsBefore(3, {3}, 0), std::out_of_range);
  EXPECT_THROW((void)MoveRowsBefore(3, {-1}, 0), std::out_of_range);
  EXPECT_THROW((void)MoveRowsBefore(3, {0}, 4), std::out_of_range);
  EXPECT_THROW((void)MoveRowsBefore(3, {0}, -1), std::out_of_range);
  // An empty list still has its gap 0, so this call is valid and gives an empty order.
  EXPECT_EQ(MoveRowsBefore(0, {}, 0).order, std::vector<int>{});
}

// The first order, {1, 3, 0, 2, 5, 4}, is not its own inverse: read the wrong way round, as the
// new place of each old row, it would give "CADBFE" and fail here.
TEST(Reorder, PutsTheSectionsIntoTheMovesOrder) {
  TSections sections = test_support::SectionsOf(
      {test_support::BytesOf("A"), test_support::BytesOf("B"), test_support::BytesOf("C"),
       test_support::BytesOf("D"), test_support::BytesOf("E"), test_support::BytesOf("F")});
  // The list is captured by reference, so each call reads the order as it is at that moment.
  const auto letters = [&sections] {
    std::string text;
    for (int i = 0; i < sections.Count(); ++i) text += char(sections.Items(i).Bytes()[0]);
    return text;
  };
  Reorder(sections, MoveRowsBefore(6, {0, 2, 5}, 4).order);
  EXPECT_EQ(letters(), "BDACFE");
  // This order applies to the list as the first call left it: "BDACFE" backwards is "EFCADB".
  // Counted from the original list it would be "FEDCBA".
  Reorder(sections, {5, 4, 3, 2, 1, 0});
  EXPECT_EQ(letters(), "EFCADB");

  // An order that is not one of these sections changes nothing.
  EXPECT_THROW(Reorder(sections, {0, 1, 2}), std::invalid_argument);
  // The length is right, but row 4 comes twice and row 5 not at all, so following it would lose a
  // section.
  EXPECT_THROW(Reorder(sections, {0, 1, 2, 3, 4, 4}), std::invalid_argument);
  // Here the length is right and nothing repeats, but 6 is one past the last row.
  EXPECT_THROW(Reorder(sections, {0, 1, 2, 3, 4, 6}), std::invalid_argument);
  EXPECT_EQ(letters(), "EFCADB");
}

}  // namespace
}  // namespace dat
