// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/section_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/level_fixtures.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::TBytes;

// A Fenlow level with a title and one more byte that tells versions of it apart.
TBytes Level(std::string_view title, std::uint8_t version = 1) {
  TBytes level = test_support::FenlowLevel(title);
  level[1] = version;
  return level;
}

// The entries as "state A B" with rows from 1, "-" for none, joined by "|".
std::string Written(const std::vector<TDiffEntry>& entries) {
  std::string text;
  const auto row = [](int r) { return r < 0 ? std::string("-") : std::to_string(r + 1); };
  for (const TDiffEntry& entry : entries) {
    if (!text.empty()) text += '|';
    text += std::string(DiffStateWord(entry.state)) + " " + row(entry.aRow) + " " + row(entry.bRow);
  }
  return text;
}

struct TDiffCase {
  const char* name;
  std::vector<TBytes> a;
  std::vector<TBytes> b;
  const char* entries;
  bool identical;
};

TEST(DiffSections, MatchesSectionsByTheirBytes) {
  const TBytes x = BytesOf("x");
  const TBytes y = BytesOf("yy");
  const TBytes z = BytesOf("zzz");
  const TBytes w = BytesOf("wwww");
  const TDiffCase cases[] = {
      {.name = "Identical",
       .a = {x, y, z},
       .b = {x, y, z},
       .entries = "same 1 1|same 2 2|same 3 3",
       .identical = true},
      {.name = "BothEmpty", .a = {}, .b = {}, .entries = "", .identical = true},
      {.name = "AllAdded",
       .a = {},
       .b = {x, y},
       .entries = "added - 1|added - 2",
       .identical = false},
      {.name = "AllRemoved", .a = {x}, .b = {}, .entries = "removed 1 -", .identical = false},
      // The sections after an insertion keep their order: the same, on other rows.
      {.name = "InsertedAtTheTop",
       .a = {x, y},
       .b = {w, x, y},
       .entries = "added - 1|same 1 2|same 2 3",
       .identical = false},
      {.name = "RemovedInTheMiddle",
       .a = {x, y, z},
       .b = {x, z},
       .entries = "same 1 1|same 3 2|removed 2 -",
       .identical = false},
      {.name = "FirstToLast",
       .a = {x, y, z, w},
       .b = {y, z, w, x},
       .entries = "same 2 1|same 3 2|same 4 3|moved 1 4",
       .identical = false},
      // Two sections trading places: one of them keeps its order, the other has moved.
      {.name = "Swapped",
       .a = {x, y},
       .b = {y, x},
       .entries = "same 2 1|moved 1 2",
       .identical = false},
      {.name = "LevelChanged",
       .a = {Level("One", 1), x},
       .b = {Level("One", 2), x},
       .entries = "changed 1 1|same 2 2",
       .identical = false},
      {.name = "LevelChangedAndMoved",
       .a = {Level("One", 1), Level("Two")},
       .b = {Level("Two"), Level("One", 2)},
       .entries = "same 2 1|changed 1 2",
       .identical = false},
      // Another title is another section, and so is another kind with the same title.
      {.name = "Retitled",
       .a = {Level("One")},
       .b = {Level("Uno")},
       .entries = "added - 1|removed 1 -",
       .identical = false},
      {.name = "OtherKind",
       .a = {Level("T")},
       .b = {test_support::TarnwickLevel("T")},
       .entries = "added - 1|removed 1 -",
       .identical = false},
      // Sections that are not levels have no title: what is left of them pairs up in order.
      {.name = "UnknownsChanged",
       .a = {x, y, w},
       .b = {x, z},
       .entries = "same 1 1|changed 2 2|removed 3 -",
       .identical = false},
      {.name = "UnknownIsNoLevel",
       .a = {x},
       .b = {Level("")},
       .entries = "added - 1|removed 1 -",
       .identical = false},
      // Repeated bytes pair first with first; the one left over is added.
      {.name = "Repeats",
       .a = {x, x, y},
       .b = {x, y, x, x},
       .entries = "same 1 1|same 3 2|moved 2 3|added - 4",
       .identical = false},
      {.name = "RepeatedTitles",
       .a = {Level("Same", 1), Level("Same", 2)},
       .b = {Level("Same", 3), Level("Same", 4)},
       .entries = "changed 1 1|changed 2 2",
       .identical = false},
  };
  for (const TDiffCase& row : cases) {
    std::vector<TDiffSection> a;
    std::vector<TDiffSection> b;
    for (const TBytes& bytes : row.a) a.push_back(DiffSectionOf(bytes));
    for (const TBytes& bytes : row.b) b.push_back(DiffSectionOf(bytes));
    const std::vector<TDiffEntry> entries = DiffSections(a, b);
    EXPECT_EQ(Written(entries), row.entries) << row.name;
    EXPECT_EQ(Identical(entries), row.identical) << row.name;
  }
}

// Many sections rotated by one: all but one keep their order, whatever the size.
TEST(DiffSections, ALongRotationMovesOneSection) {
  std::vector<TBytes> contents;
  for (int i = 0; i < 300; ++i) contents.push_back(BytesOf(std::to_string(i)));
  std::vector<TDiffSection> a;
  std::vector<TDiffSection> b;
  for (const TBytes& bytes : contents) a.push_back(DiffSectionOf(bytes));
  for (std::size_t i = 1; i <= contents.size(); ++i) {
    b.push_back(DiffSectionOf(contents[i % contents.size()]));
  }
  const std::vector<TDiffEntry> entries = DiffSections(a, b);
  ASSERT_EQ(entries.size(), contents.size());
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    EXPECT_EQ(entries[i].state, TDiffState::Same) << i;
    EXPECT_EQ(entries[i].aRow, static_cast<int>(i) + 1);
  }
  EXPECT_EQ(entries.back().state, TDiffState::Moved);
  EXPECT_EQ(entries.back().aRow, 0);
}

}  // namespace
}  // namespace dat
