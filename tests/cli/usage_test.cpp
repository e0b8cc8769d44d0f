// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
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
                      TUsageCase{"MissingFile", {"list"}, ""},
                      TUsageCase{"ExtraArgument", {"diff", "DAT", "DAT", "DAT"}, ""},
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

// An option that neither datpack nor the command knows is named as given, wherever it stands;
// the parser alone would say that a command is missing.
INSTANTIATE_TEST_SUITE_P(
    Options, DatPackUsage,
    ::testing::Values(TUsageCase{"UnknownLongAlone",
                                 {"--bogus"},
                                 std::string("datpack: unrecognized option '--bogus'\n") + kHint},
                      TUsageCase{"UnknownShortAlone",
                                 {"-x"},
                                 std::string("datpack: unrecognized option '-x'\n") + kHint},
                      // -v is the program's, as -q is: alone it lacks only the command.
                      TUsageCase{"VerboseAlone",
                                 {"-v"},
                                 std::string("datpack: A subcommand is required\n") + kHint},
                      TUsageCase{"UnknownBeforeCommand",
                                 {"--bogus", "list", "DAT"},
                                 std::string("datpack: unrecognized option '--bogus'\n") + kHint},
                      TUsageCase{"UnknownAfterCommand",
                                 {"list", "--all", "DAT"},
                                 std::string("datpack: unrecognized option '--all'\n") + kHint},
                      TUsageCase{"UnknownWithValue",
                                 {"extract", "DAT", "--out=x"},
                                 std::string("datpack: unrecognized option '--out'\n") + kHint},
                      TUsageCase{"UnknownInABundle",
                                 {"list", "-qz", "DAT"},
                                 std::string("datpack: unrecognized option '-z'\n") + kHint},
                      // The value of a known option is no option, even when it starts with a dash.
                      TUsageCase{"UnknownAfterAValue",
                                 {"extract", "DAT", "-o", "-x", "--bogus"},
                                 std::string("datpack: unrecognized option '--bogus'\n") + kHint}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DatPackVersion, BothSpellingsPrintTheVersion) {
  for (const char* spelling : {"-V", "--version"}) {
    const auto run = RunDatPack({spelling});
    EXPECT_EQ(run.exitCode, 0) << spelling;
    EXPECT_EQ(run.out.rfind("datpack ", 0), 0u) << spelling << ": " << run.out;
    EXPECT_EQ(run.err, "") << spelling;
  }
}

#ifndef _WIN32
// DAT_THREADS stands in for --threads, and a value that --threads would refuse is refused the
// same way, naming the variable; --threads, which decides over it, makes it harmless.
TEST(DatPackThreadsVariable, AValueThatIsNoCountIsRefused) {
  TTempDir dir;
  const TBytes dat = DatFileOf({BytesOf("A"), BytesOf("B")});
  WriteFileBytes(dir.File("DAT"), dat);
  struct TCase {
    const char* value;
    std::vector<std::string> args;
    int exitCode;
    std::string err;
  };
  const TCase cases[] = {
      {.value = "0",
       .args = {"list", "DAT"},
       .exitCode = 2,
       .err = std::string("datpack: DAT_THREADS: \"0\" is not a thread count (a whole number "
                          "from 1 to 1024)\n") +
              kHint},
      {.value = "abc",
       .args = {"add", "DAT", "DAT"},
       .exitCode = 2,
       .err = std::string("datpack: DAT_THREADS: \"abc\" is not a thread count (a whole number "
                          "from 1 to 1024)\n") +
              kHint},
      {.value = "1025", .args = {"--threads", "2", "list", "DAT"}, .exitCode = 0, .err = ""},
      {.value = "3", .args = {"list", "DAT"}, .exitCode = 0, .err = ""},
      {.value = "", .args = {"list", "DAT"}, .exitCode = 0, .err = ""},
  };
  for (const TCase& c : cases) {
    test_support::TDatPackProcess process(c.args, dir.Path(),
                                          {std::string("DAT_THREADS=") + c.value});
    const auto run = process.Finish();
    EXPECT_EQ(run.exitCode, c.exitCode) << "DAT_THREADS=" << c.value;
    EXPECT_EQ(run.err, c.err) << "DAT_THREADS=" << c.value;
    EXPECT_EQ(ReadFileBytes(dir.File("DAT")), dat) << "DAT_THREADS=" << c.value;
  }
}
#endif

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
