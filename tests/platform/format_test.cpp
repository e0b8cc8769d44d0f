// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/format.h"

namespace dat {
namespace {

// What the compiler holds every call to: the placeholders, in order, one per argument and of
// its kind (true: a number for "%d"; false: a text for "%s").
static_assert(PlaceholdersFit("no placeholders", {}));
static_assert(PlaceholdersFit("row %s of %d", {false, true}));
static_assert(PlaceholdersFit("100% sure", {}));  // a lone "%" is a character
static_assert(PlaceholdersFit("ends in %", {}));
static_assert(PlaceholdersFit("%s%d", {false, true}));         // placeholders side by side
static_assert(!PlaceholdersFit("row %s of %d", {false}));      // an argument missing
static_assert(!PlaceholdersFit("row %s", {false, true}));      // one left over
static_assert(!PlaceholdersFit("row %d", {false}));            // a text for a number
static_assert(!PlaceholdersFit("row %s", {true}));             // a number for a text
static_assert(!PlaceholdersFit("%d then %s", {false, true}));  // kinds out of order
static_assert(!PlaceholdersFit("", {false}));

TEST(Format, FillsEachPlaceholderWithItsArgumentInOrder) {
  const std::string name = "pack.dat";
  EXPECT_EQ(Format("Cannot open file \"%s\". %s", name, std::string_view("No such file")),
            "Cannot open file \"pack.dat\". No such file");
  EXPECT_EQ(Format("index %d. BitCnt=%d", std::int64_t{-1}, 7), "index -1. BitCnt=7");
  EXPECT_EQ(Format("%d", std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(Format("%s and %d", "text", std::size_t{12}), "text and 12");
  EXPECT_EQ(Format("100% sure"), "100% sure");
}

TEST(Format, ArgumentsAreNeverReadAsTemplates) {
  EXPECT_EQ(Format("[%s]", std::string_view("%s %d %")), "[%s %d %]");
}

TEST(FillPlaceholders, RefusesArgumentsThatDoNotFitTheTemplate) {
  const std::array<TFormatArg, 1> text = {std::string_view("x")};
  const std::array<TFormatArg, 1> number = {std::int64_t{4}};
  const std::array<TFormatArg, 2> two = {std::string_view("x"), std::string_view("y")};
  EXPECT_EQ(FillPlaceholders("a %s", text), "a x");
  EXPECT_EQ(FillPlaceholders("a %d", number), "a 4");
  EXPECT_THROW((void)FillPlaceholders("a %s %s", text), std::invalid_argument);
  EXPECT_THROW((void)FillPlaceholders("a %s", two), std::invalid_argument);
  EXPECT_THROW((void)FillPlaceholders("a %d", text), std::invalid_argument);
  EXPECT_THROW((void)FillPlaceholders("a %s", number), std::invalid_argument);
}

}  // namespace
}  // namespace dat
