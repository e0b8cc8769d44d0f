// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Rows as lists and ranges: the parser's table, then what delete and extract make of them on
// the real binary.
#include "cli/row_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_error.h"
#include "tests/cli/datpack_run.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::DatFileOf;
using test_support::ReadFileBytes;
using test_support::RunDatPack;
using test_support::TBytes;
using test_support::TTempDir;
using test_support::WriteFileBytes;

// One accepted selection: the words as they stand on the command line, where each may itself be a
// comma list, and the rows expected of them in a file of `count` sections.
struct TRowsCase {
  std::vector<std::string> args;
  int count;
  std::vector<int> rows;  // 0-based
};

TEST(RowList, ListsAndRangesInTheOrderGiven) {
  // Users count rows from 1 and the result counts from 0, so "2-5" becomes 1, 2, 3, 4. An open
  // range ends at the last section: "4-" of 5 gives 3, 4. The order given is kept, not sorted:
  // "9,3-4" and then "1" give 8, 2, 3, 0. Numbers compare by value, so "1" and "01" are the same
  // row.
  const TRowsCase cases[] = {
      {.args = {"3"}, .count = 5, .rows = {2}},
      {.args = {"1,4"}, .count = 5, .rows = {0, 3}},
      {.args = {"2-5"}, .count = 5, .rows = {1, 2, 3, 4}},
      {.args = {"4-"}, .count = 5, .rows = {3, 4}},
      {.args = {"5-"}, .count = 5, .rows = {4}},
      {.args = {"1,3-5,9"}, .count = 9, .rows = {0, 2, 3, 4, 8}},
      {.args = {"9,3-4", "1"}, .count = 9, .rows = {8, 2, 3, 0}},
      {.args = {"2-2"}, .count = 3, .rows = {1}},
      {.args = {"002-03"}, .count = 3, .rows = {1, 2}},
      {.args = {"1-"}, .count = 1, .rows = {0}},
      // A row given again as an argument of its own counts once, as it always has.
      {.args = {"4", "2", "4"}, .count = 5, .rows = {3, 1}},
      {.args = {"1", "01"}, .count = 5, .rows = {0}},
      {.args = {}, .count = 5, .rows = {}},
  };
  for (const TRowsCase& row : cases) {
    // The vectors are compared element by element, so a wrong order fails just as a wrong row
    // does.
    EXPECT_EQ(TRowList(row.args).Resolve(row.count, "pack.dat"), row.rows)
        << ::testing::PrintToString(row.args) << " of " << row.count;
  }
}

struct TBadRowsCase {
  std::vector<std::string> args;
  int count;
  // Only a mistake measured against the number of sections names the file. Syntax errors leave the
  // path empty, and so do repeated rows, even where an open range such as "3-" needs the count
  // before the repeat shows.
  std::string path;  // the file the message names; empty when none
  std::string message;
};

TEST(RowList, EveryMistakeIsWrongUsageWithItsOwnMessage) {
  // A leading dash does not make a range open at its start: "-1" is refused as a row number. The
  // 20-digit row is larger than 64 bits can hold, yet its message must repeat the digits as given.
  // A repeat is an error as soon as a list or a range takes part in it: "4" with "3-" fails, while
  // the table above accepts "4", "2", "4".
  const TBadRowsCase cases[] = {
      // Syntax, found before any file is read.
      {.args = {"two"},
       .count = 5,
       .path = "",
       .message = "\"two\" is not a row number (rows count from 1)"},
      {.args = {"-1"},
       .count = 5,
       .path = "",
       .message = "\"-1\" is not a row number (rows count from 1)"},
      {.args = {"-"},
       .count = 5,
       .path = "",
       .message = "\"-\" is not a row number (rows count from 1)"},
      {.args = {""},
       .count = 5,
       .path = "",
       .message = "\"\" is not a row number (rows count from 1)"},
      {.args = {"1,x"},
       .count = 5,
       .path = "",
       .message = "\"x\" is not a row number (rows count from 1)"},
      {.args = {"1, 2"},
       .count = 5,
       .path = "",
       .message = "\" 2\" is not a row number (rows count from 1)"},
      {.args = {"1,,2"},
       .count = 5,
       .path = "",
       .message = "\"1,,2\" is not a list of rows: an item between the commas is empty"},
      {.args = {"3,"},
       .count = 5,
       .path = "",
       .message = "\"3,\" is not a list of rows: an item between the commas is empty"},
      {.args = {"2-x"},
       .count = 5,
       .path = "",
       .message =
           "\"2-x\" is not a range of rows (FIRST-LAST, or FIRST- for the rows to the last)"},
      {.args = {"1-2-3"},
       .count = 5,
       .path = "",
       .message =
           "\"1-2-3\" is not a range of rows (FIRST-LAST, or FIRST- for the rows to the last)"},
      {.args = {"5-2"},
       .count = 5,
       .path = "",
       .message = "\"5-2\" is not a range of rows: it ends before it starts"},
      {.args = {"1,10-9"},
       .count = 50,
       .path = "",
       .message = "\"10-9\" is not a range of rows: it ends before it starts"},
      // Against the file.
      {.args = {"0"},
       .count = 5,
       .path = "pack.dat",
       .message = "there is no row 0: the file has 5 sections"},
      {.args = {"0-2"},
       .count = 5,
       .path = "pack.dat",
       .message = "there is no row 0: the file has 5 sections"},
      {.args = {"2-6"},
       .count = 5,
       .path = "pack.dat",
       .message = "there is no row 6: the file has 5 sections"},
      {.args = {"6-"},
       .count = 5,
       .path = "pack.dat",
       .message = "there is no row 6: the file has 5 sections"},
      {.args = {"1-"},
       .count = 0,
       .path = "pack.dat",
       .message = "there is no row 1: the file has no sections"},
      {.args = {"1,99999999999999999999-"},
       .count = 1,
       .path = "pack.dat",
       .message = "there is no row 99999999999999999999: the file has 1 section"},
      // Named twice by a list or a range.
      {.args = {"1-3,2"}, .count = 5, .path = "", .message = "row 2 is given more than once"},
      {.args = {"2,2"}, .count = 5, .path = "", .message = "row 2 is given more than once"},
      {.args = {"1-3", "3-4"}, .count = 5, .path = "", .message = "row 3 is given more than once"},
      {.args = {"4", "3-"}, .count = 5, .path = "", .message = "row 4 is given more than once"},
      {.args = {"2-", "5"}, .count = 5, .path = "", .message = "row 5 is given more than once"},
  };
  for (const TBadRowsCase& row : cases) {
    // Parsing and resolving both stand inside the try, so a case holds whichever of the two
    // throws.
    try {
      static_cast<void>(TRowList(row.args).Resolve(row.count, "pack.dat"));
      // Reached only when nothing was thrown. The failure is recorded and the loop goes on, so one
      // accepted mistake does not hide the cases after it.
      ADD_FAILURE() << "accepted " << ::testing::PrintToString(row.args);
    } catch (const ECommandError& error) {
      EXPECT_EQ(error.Code(), TExitCode::Usage) << row.message;
      EXPECT_EQ(error.Path(), row.path) << row.message;
      EXPECT_EQ(error.Message(), row.message);
    }
  }
}

// Five one-letter sections A..E.
class DatPackRows : public ::testing::Test {
 protected:
  // Runs before each test, so a test that deletes rows leaves nothing behind for the next one.
  void SetUp() override { WriteFileBytes(dat, DatFileOf(five)); }
  [[nodiscard]] std::string Left() const {
    std::string letters;
    // One letter per section, in file order. Reading section[0] needs every section to be
    // non-empty, which holds for the five written here.
    for (const TBytes& section : test_support::SectionsInFile(dat)) letters += char(section[0]);
    return letters;
  }

  TTempDir dir;
  // Members are initialized in the order they are declared, so `dir` must stay above `dat`, whose
  // path is taken from it.
  std::string dat = dir.File("pack.dat");
  std::vector<TBytes> five{BytesOf("A"), BytesOf("B"), BytesOf("C"), BytesOf("D"), BytesOf("E")};
};

TEST_F(DatPackRows, DeleteTakesListsAndRanges) {
  // The numbers all mean rows of the file as it was before the command: A, C and D go. Were the
  // rows renumbered after each removal, row 3 would be D by then, and no row 4 would be left.
  auto run = RunDatPack({"delete", dat, "1,3-4"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Left(), "BE");

  // The first delete has rewritten the file, so all five sections are put back before the open
  // range is tried.
  WriteFileBytes(dat, DatFileOf(five));
  run = RunDatPack({"delete", dat, "4-"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Left(), "ABC");
}

TEST_F(DatPackRows, ExtractWritesRangesInTheOrderGiven) {
  const auto run = RunDatPack({"extract", "pack.dat", "4-,2"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // "4-,2" selects rows 4, 5 and 2, and each file is numbered one below its row: 03, 04, 01. The
  // names are printed in the order of the selection, not of the file.
  EXPECT_EQ(run.out, "pack03\npack04\npack01\n");
  EXPECT_EQ(ReadFileBytes(dir.File("pack04")), BytesOf("E"));
}

// A row named twice, or one past the end inside a range, changes nothing.
TEST_F(DatPackRows, MistakesInRangesChangeNothing) {
  const TBytes before = ReadFileBytes(dat);
  // A repeat inside one list, a range whose rows 4 and 5 exist but not 6, a repeat across two
  // arguments, and a range that runs backwards. Each selection also names rows that do exist, so
  // acting on those before the whole was checked would show below.
  for (const auto& args : std::vector<std::vector<std::string>>{{"delete", "pack.dat", "1-3,2"},
                                                                {"delete", "pack.dat", "4-6"},
                                                                {"extract", "pack.dat", "2", "1-3"},
                                                                {"delete", "pack.dat", "3-1"}}) {
    const auto run = RunDatPack(args, dir.Path());
    EXPECT_EQ(run.exitCode, 2) << args[2];
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err, "");
    EXPECT_EQ(ReadFileBytes(dat), before);
    // For extract, the unchanged DAT file proves little; the folder must also hold no extracted
    // file, not even that of row 2, which is valid by itself.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pack.dat"});
  }
  // The runs above left the file as it was, so the same command can run again for its exact
  // message, which still counts 5 sections.
  EXPECT_EQ(RunDatPack({"delete", "pack.dat", "4-6"}, dir.Path()).err,
            "datpack: pack.dat: there is no row 6: the file has 5 sections\n");
}

}  // namespace
}  // namespace dat
