// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Help is wrapped at 80 columns, each continuation under its own column, and every help that
// datpack prints keeps to that width.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "cli/help_format.h"
#include "tests/cli/datpack_run.h"

namespace dat {
namespace {

using test_support::RunDatPack;

// Runs one table of inputs through WrapHelp and compares whole strings, so a space left at a break
// or a lost newline fails a case too.
TEST(WrapHelp, BreaksAtSpacesUnderTheLinesColumn) {
  struct TCase {
    const char* name;
    std::string text;
    // The longest line allowed, newline not counted: ten characters at width 10 stay on one line.
    std::size_t width;
    std::string want;
  };
  // In the option case "  -x    alpha beta" fills exactly 18 columns, so "gamma" moves down and is
  // indented by 8, the column where "alpha" starts.
  const TCase cases[] = {
      {.name = "short lines stay", .text = "a b\n  c  d\n", .width = 10, .want = "a b\n  c  d\n"},
      {.name = "exactly the width stays", .text = "abcd efghi", .width = 10, .want = "abcd efghi"},
      {.name = "a paragraph goes on at its start",
       .text = "one two three four",
       .width = 9,
       .want = "one two\nthree\nfour"},
      {.name = "an option's text goes on under the text",
       .text = "  -x    alpha beta gamma",
       .width = 18,
       .want = "  -x    alpha beta\n        gamma"},
      {.name = "a word wider than the room stays whole",
       .text = "  -x    abcdefghijklmnop q",
       .width = 16,
       .want = "  -x    abcdefghijklmnop\n        q"},
      {.name = "an indented paragraph keeps its indent",
       .text = "  one two three",
       .width = 10,
       .want = "  one two\n  three"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(WrapHelp(c.text, c.width), c.want) << c.name;
  }
}

TEST(DatPackHelp, EveryLineOfEveryHelpFitsInEightyColumns) {
  std::vector<std::vector<std::string>> helps = {{"--help"}};
  // This list is kept by hand: a subcommand's help is checked only once its name is here.
  for (const char* command : {"list", "test", "extract", "create", "add", "delete", "move",
                              "replace", "import", "diff", "salvage"}) {
    helps.push_back({command, "--help"});
  }
  for (const auto& args : helps) {
    const auto run = RunDatPack(args);
    // args[0] labels failures, so no entry in helps may be empty.
    ASSERT_EQ(run.exitCode, 0) << args[0];
    std::istringstream lines(run.out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      // size() counts bytes, so a character outside ASCII takes up more than one of the allowed
      // columns.
      EXPECT_LE(line.size(), kHelpWidth) << args[0] << ": " << line;
    }
    // Without this, a help that printed nothing would pass, as the loop would check no line.
    EXPECT_GT(count, 3) << args[0];
  }
}

}  // namespace
}  // namespace dat
