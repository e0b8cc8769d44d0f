// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/natural_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dat {
namespace {

struct TOrderCase {
  const char* a;
  const char* b;
  bool less;  // a before b
};

TEST(NaturalLess, DigitRunsCompareAsNumbers) {
  const TOrderCase cases[] = {
      {.a = "99 y", .b = "100 x", .less = true},
      {.a = "100 x", .b = "99 y", .less = false},
      {.a = "9", .b = "10", .less = true},
      {.a = "pack9.lvl", .b = "pack10.lvl", .less = true},
      {.a = "a2b10", .b = "a2b9", .less = false},
      // Leading zeros do not change a number; the rest of the name decides.
      {.a = "007 b", .b = "7 a", .less = false},
      {.a = "07", .b = "7", .less = false},
      {.a = "7", .b = "07", .less = false},
      // Longer than any integer type: still compared as a number.
      {.a = "123456789012345678901234567890", .b = "123456789012345678901234567891", .less = true},
      {.a = "99999999999999999999", .b = "100000000000000000000", .less = true},
      // A prefix comes first; bytes compare by value, so the order is case-sensitive and a
      // space comes before a digit.
      {.a = "01", .b = "01 Title.lvl", .less = true},
      {.a = "B", .b = "a", .less = true},
      {.a = "1 z", .b = "1z", .less = true},
      {.a = "x", .b = "5", .less = false},
      {.a = "", .b = "", .less = false},
      {.a = "", .b = "0", .less = true},
      // Bytes above 127 compare unsigned: after every ASCII byte.
      {.a = "\xe9", .b = "z", .less = false},
  };
  for (const TOrderCase& row : cases) {
    EXPECT_EQ(NaturalLess(row.a, row.b), row.less) << "'" << row.a << "' < '" << row.b << "'";
  }
}

TEST(SortByNaturalName, SortsByTheFileNameAndKeepsTiesInTheirOrder) {
  std::vector<std::string> paths{"out/100 c.lvl", "z/9 a",        "out/10 b", "a/99 x",
                                 "07 tie first",  "7 tie second", "b/2"};
  SortByNaturalName(paths);
  EXPECT_EQ(paths, (std::vector<std::string>{"b/2", "07 tie first", "7 tie second", "z/9 a",
                                             "out/10 b", "a/99 x", "out/100 c.lvl"}));
}

}  // namespace
}  // namespace dat
