// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// A dialog's file-type list, "Label|*.ext|Label|*", as the skins split it into entries.
#include <gtest/gtest.h>

#include "window/file_types.h"

namespace dat {
namespace {

TEST(ParseFileTypes, SplitsLabelAndPatternPairs) {
  const auto types = ParseFileTypes("LVL Files|*.lvl|All files|*|Dangling");
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].label, "LVL Files");
  EXPECT_EQ(types[0].pattern, "*.lvl");
  EXPECT_EQ(types[1].label, "All files");
  EXPECT_EQ(types[1].pattern, "*");
  EXPECT_TRUE(ParseFileTypes("").empty());
}

}  // namespace
}  // namespace dat
