// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/sections.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace dat {
namespace {

// A section whose one byte is its name, which records its destruction in `destroyed`, so a
// test sees both the order of the list and which sections the list destroyed.
std::shared_ptr<const TDatSection> TracedSection(char name, std::string& destroyed) {
  return {new TDatSection(TByteBuffer{static_cast<std::uint8_t>(name)}),
          [&destroyed](const TDatSection* section) {
            destroyed += static_cast<char>(section->Bytes()[0]);
            delete section;
          }};
}

class SectionsTest : public ::testing::Test {
 protected:
  // The list is declared after `destroyed` so it goes first and can still record.
  std::string destroyed;
  TSections sections;

  void Fill(std::string_view names) {
    for (char name : names) {
      const int index = sections.Add(TracedSection(name, destroyed));
      EXPECT_EQ(index, sections.Count() - 1);
    }
  }

  [[nodiscard]] std::string Order() const {
    std::string order;
    for (int i = 0; i < sections.Count(); ++i) {
      order += static_cast<char>(sections.Items(i).Bytes()[0]);
    }
    return order;
  }
};

TEST_F(SectionsTest, MoveShiftsTheSectionsBetweenByOne) {
  struct TMoveCase {
    int from;
    int to;
    const char* order;
  };
  const TMoveCase cases[] = {
      {1, 3, "ACDBE"},  // forward
      {3, 1, "ADBCE"},  // backward
      {0, 4, "BCDEA"},  // first to last
      {4, 0, "EABCD"},  // last to first
      {2, 3, "ABDCE"},  // neighbours swap
      {2, 2, "ABCDE"},  // in place
  };
  for (const TMoveCase& row : cases) {
    sections.Clear();
    Fill("ABCDE");
    destroyed.clear();
    sections.Move(row.from, row.to);
    EXPECT_EQ(Order(), row.order) << row.from << " -> " << row.to;
    EXPECT_EQ(destroyed, "") << "moving destroys nothing";
  }
}

TEST_F(SectionsTest, DeleteInTheMiddleDestroysOnlyThatSection) {
  Fill("ABCDE");
  sections.Delete(2);
  EXPECT_EQ(destroyed, "C");
  EXPECT_EQ(Order(), "ABDE");
  sections.Delete(0);
  sections.Delete(2);
  EXPECT_EQ(destroyed, "CAE");
  EXPECT_EQ(Order(), "BD");
}

TEST_F(SectionsTest, ClearAndDestructionDestroyEverySection) {
  Fill("ABC");
  sections.Clear();
  EXPECT_EQ(destroyed, "ABC");
  EXPECT_EQ(sections.Count(), 0);

  std::string gone;
  {
    TSections list;
    list.Add(TracedSection('X', gone));
    list.Add(TracedSection('Y', gone));
  }
  EXPECT_EQ(gone, "XY");
}

TEST_F(SectionsTest, IndexOutsideTheListIsAProgrammingError) {
  Fill("AB");
  EXPECT_THROW((void)sections.Items(-1), std::out_of_range);
  EXPECT_THROW((void)sections.Items(2), std::out_of_range);
  EXPECT_THROW(sections.Delete(2), std::out_of_range);
  EXPECT_THROW(sections.Move(0, 2), std::out_of_range);
  EXPECT_THROW(sections.Move(-1, 0), std::out_of_range);
  EXPECT_EQ(Order(), "AB");
  EXPECT_EQ(destroyed, "");
}

}  // namespace
}  // namespace dat
