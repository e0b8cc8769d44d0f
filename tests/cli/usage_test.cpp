// SPDX-License-Identifier: MIT
// Wrong usage ends with exit code 2, a message on standard error and no file touched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

constexpr const char* kHint = "Run \"datpack --help\" or \"datpack COMMAND --help\" for usage.\n";

struct TUsageCase {
  const char* name;
  // "DAT" stands for a DAT file of three sections, "FILE" for a plain file, "NEW" for a name
  // that does not exist yet; all in the test's folder, run from there.
  std::vector<std::string> args;
  // The whole of standard error for datpack's own messages; empty where the parser speaks,
  // which is then only checked for the program's prefix and the hint.
  std::string message;
};

// Test names in CTest show the case's name rather than its bytes.
void PrintTo(const TUsageCase& usage, std::ostream* out) {
  *out << usage.name;
}

class DatPackUsage : public ::testing::TestWithParam<TUsageCase> {};

TEST_P(DatPackUsage, ExitsWithTwoAndChangesNothing) {
  TTempDir dir;
  const TBytes dat = DatFileOf({BytesOf("A"), BytesOf("B"), BytesOf("C")});
  WriteFileBytes(dir.File("DAT"), dat);
  WriteFileBytes(dir.File("FILE"), BytesOf("file"));
  const auto entries = dir.Entries();

  const auto run = RunDatPack(GetParam().args, dir.Path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  if (GetParam().message.empty()) {
    EXPECT_EQ(run.err.rfind("datpack: ", 0), 0u) << run.err;
    EXPECT_TRUE(run.err.ends_with(kHint)) << run.err;
  } else {
    EXPECT_EQ(run.err, GetParam().message);
  }
  EXPECT_EQ(ReadFileBytes(dir.File("DAT")), dat);
  EXPECT_EQ(dir.Entries(), entries);
}

INSTANTIATE_TEST_SUITE_P(
    Parser, DatPackUsage,
    ::testing::Values(TUsageCase{"NoCommand", {}, ""},
                      TUsageCase{"UnknownCommand", {"frob", "DAT"}, ""},
                      TUsageCase{"UnknownOption", {"list", "--all", "DAT"}, ""},
                      TUsageCase{"MissingFile", {"list"}, ""},
                      TUsageCase{"ExtraArgument", {"test", "DAT", "DAT"}, ""},
                      TUsageCase{"MissingOutputFolder", {"extract", "DAT", "-o"}, ""},
                      TUsageCase{"AddWithoutFiles", {"add", "DAT"}, ""},
                      TUsageCase{"DeleteWithoutRows", {"delete", "DAT"}, ""},
                      TUsageCase{"MoveWithoutTarget", {"move", "DAT", "1"}, ""},
                      TUsageCase{"MoveTooManyRows", {"move", "DAT", "1", "2", "3"}, ""},
                      TUsageCase{"ReplaceWithoutFile", {"replace", "DAT", "1"}, ""},
                      TUsageCase{"ForceOnlyForCreate", {"add", "-f", "DAT", "FILE"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Rows, DatPackUsage,
    ::testing::Values(
        TUsageCase{"Word",
                   {"delete", "DAT", "two"},
                   "datpack: \"two\" is not a row number (rows count from 1)\n"},
        // A number with a sign would be an option to the parser; as a row it is no number.
        TUsageCase{"Negative",
                   {"delete", "DAT", "--", "-1"},
                   "datpack: \"-1\" is not a row number (rows count from 1)\n"},
        TUsageCase{"Hexadecimal",
                   {"extract", "DAT", "0x2"},
                   "datpack: \"0x2\" is not a row number (rows count from 1)\n"},
        TUsageCase{"Fraction",
                   {"move", "DAT", "1.5", "2"},
                   "datpack: \"1.5\" is not a row number (rows count from 1)\n"},
        TUsageCase{"Empty",
                   {"replace", "DAT", "", "FILE"},
                   "datpack: \"\" is not a row number (rows count from 1)\n"},
        // Bad syntax is found before the file is read, even when the file is missing.
        TUsageCase{"WordBeforeMissingFile",
                   {"delete", "NEW", "x"},
                   "datpack: \"x\" is not a row number (rows count from 1)\n"},
        TUsageCase{"Zero",
                   {"delete", "DAT", "0"},
                   "datpack: DAT: there is no row 0: the file has 3 sections\n"},
        TUsageCase{"PastTheEnd",
                   {"delete", "DAT", "1", "4"},
                   "datpack: DAT: there is no row 4: the file has 3 sections\n"},
        TUsageCase{"Huge",
                   {"extract", "DAT", "99999999999999999999"},
                   "datpack: DAT: there is no row 99999999999999999999: the file has 3 sections\n"},
        TUsageCase{"MoveFrom",
                   {"move", "DAT", "4", "1"},
                   "datpack: DAT: there is no row 4: the file has 3 sections\n"},
        TUsageCase{"MoveTo",
                   {"move", "DAT", "1", "4"},
                   "datpack: DAT: there is no row 4: the file has 3 sections\n"},
        TUsageCase{"Replace",
                   {"replace", "DAT", "9", "FILE"},
                   "datpack: DAT: there is no row 9: the file has 3 sections\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty DAT file has no rows at all; the message says so rather than "0 sections".
TEST(DatPackUsageEmpty, AnyRowOfAnEmptyFileIsOutOfRange) {
  TTempDir dir;
  WriteFileBytes(dir.File("empty.dat"), {});
  const auto run = RunDatPack({"extract", "empty.dat", "1"}, dir.Path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "datpack: empty.dat: there is no row 1: the file has no sections\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"empty.dat"});
}

}  // namespace
}  // namespace dat
