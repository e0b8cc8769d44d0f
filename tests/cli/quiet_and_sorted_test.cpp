// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// -q prints errors only, wherever it stands; create and add take their files in the order
// given, or in natural order of their names with --sorted.
#include <gtest/gtest.h>

#include <filesystem>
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
using test_support::SectionsInFile;
using test_support::TBytes;
using test_support::TTempDir;
using test_support::WriteFileBytes;

// The flag is tried before the command, right after it and after its last word, in the short and
// the long form. The three extract runs share one folder, so the second and third find the files
// of the first already there and must still succeed in silence.
TEST(DatPackQuiet, PrintsNothingButErrors) {
  TTempDir dir;
  WriteFileBytes(dir.File("pack.dat"), DatFileOf({BytesOf("a"), BytesOf("b")}));
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"-q", "extract", "pack.dat"},
                                             {"extract", "--quiet", "pack.dat"},
                                             {"extract", "pack.dat", "-q"},
                                             {"--quiet", "list", "pack.dat"},
                                             {"test", "-q", "pack.dat"},
                                             {"list", "--json", "-q", "pack.dat"},
                                             {"diff", "-q", "pack.dat", "pack.dat"}}) {
    const auto run = RunDatPack(args, dir.Path());
    EXPECT_EQ(run.exitCode, 0) << ::testing::PrintToString(args);
    EXPECT_EQ(run.out, "") << ::testing::PrintToString(args);
    EXPECT_EQ(run.err, "") << ::testing::PrintToString(args);
  }
  // Quiet silences the output, not the work: the files are numbered from 0, so row 2, "b", is in
  // pack01.
  EXPECT_EQ(ReadFileBytes(dir.File("pack01")), BytesOf("b"));

  // The exit code still tells, and errors are still printed.
  WriteFileBytes(dir.File("other.dat"), DatFileOf({BytesOf("a")}));
  // The second section of pack.dat has no partner in other.dat, so diff ends with 1 while the
  // difference itself stays unprinted.
  auto run = RunDatPack({"-q", "diff", "pack.dat", "other.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  run = RunDatPack({"-q", "test", "missing.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "datpack: missing.dat: No such file or directory\n");
  // Row 3 of a file with two sections is wrong usage, hence exit code 2, where the missing file
  // above gave 1.
  run = RunDatPack({"-q", "delete", "pack.dat", "3"}, dir.Path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "datpack: pack.dat: there is no row 3: the file has 2 sections\n");
}

TEST(DatPackSorted, CreateAndAddTakeTheGivenOrderOrTheNaturalOne) {
  TTempDir dir;
  std::filesystem::create_directory(dir.File("in"));
  const std::vector<std::string> names{"10 b", "in/9 a", "100 c", "2", "B", "a"};
  // Each file holds its own name without the folder, so the sections of a DAT file show their
  // order. For a name without a slash, find gives npos, and npos + 1 wraps to 0, which keeps the
  // whole name.
  for (const std::string& name : names) {
    WriteFileBytes(dir.File(name), BytesOf(name.substr(name.find('/') + 1)));
  }
  // Each section is followed by a bar, so one string comparison checks order, contents and number
  // of sections at once.
  const auto contents = [&](const char* dat) {
    std::string order;
    for (const TBytes& section : SectionsInFile(dir.File(dat))) {
      order += std::string(section.begin(), section.end()) + "|";
    }
    return order;
  };

  std::vector<std::string> args{"create", "given.dat"};
  args.insert(args.end(), names.begin(), names.end());
  ASSERT_EQ(RunDatPack(args, dir.Path()).exitCode, 0);
  EXPECT_EQ(contents("given.dat"), "10 b|9 a|100 c|2|B|a|");

  // Plain byte order would put "10 b" and "100 c" before "2"; by value it is 2, 9, 10, 100. "B"
  // (66) comes before "a" (97), so case is not folded.
  args = {"create", "sorted.dat", "--sorted"};
  args.insert(args.end(), names.begin(), names.end());
  ASSERT_EQ(RunDatPack(args, dir.Path()).exitCode, 0);
  // By the file's name, its folder aside; digits by value, other bytes by value.
  EXPECT_EQ(contents("sorted.dat"), "2|9 a|10 b|100 c|B|a|");

  WriteFileBytes(dir.File("pack.dat"), DatFileOf({BytesOf("first")}));
  // Only the added files are sorted, among themselves: "first" keeps its place although "10 b"
  // would sort before it.
  ASSERT_EQ(RunDatPack({"add", "--sorted", "pack.dat", "100 c", "10 b"}, dir.Path()).exitCode, 0);
  EXPECT_EQ(contents("pack.dat"), "first|10 b|100 c|");
}

// --threads sets how many threads compress; any count gives the same file, and a count out of
// range is wrong usage that writes nothing.
TEST(DatPackThreads, EveryCountWritesTheSameFile) {
  TTempDir dir;
  std::vector<std::string> inputs;
  // Six inputs of 3,000 to 23,000 bytes, so that the sections differ in the work they take.
  for (int k = 0; k < 6; ++k) {
    const std::string name = "in" + std::to_string(k);
    TBytes bytes;
    // The i / 97 term shifts the pattern by one every 97 bytes, so it does not simply repeat every
    // 251: at i = 97, k = 0 the byte is 680 % 251 = 178, not 177.
    for (int i = 0; i < 3000 + 4000 * k; ++i)
      bytes.push_back(std::uint8_t((i * 7 + i / 97 + k) % 251));
    WriteFileBytes(dir.File(name), bytes);
    inputs.push_back(name);
  }
  std::vector<TBytes> files;
  // One thread gives the file the others are compared with; seven are more than there are inputs.
  for (const std::string threads : {"1", "2", "7"}) {
    std::vector<std::string> args = {"--threads", threads, "create", "-f", "pack.dat"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const auto run = RunDatPack(args, dir.Path());
    ASSERT_EQ(run.exitCode, 0) << threads << ": " << run.err;
    files.push_back(ReadFileBytes(dir.File("pack.dat")));
  }
  EXPECT_EQ(files[1], files[0]);
  EXPECT_EQ(files[2], files[0]);
  // Three equally incomplete files would also compare equal, so the number of sections is checked
  // too.
  EXPECT_EQ(SectionsInFile(dir.File("pack.dat")).size(), inputs.size());

  // A count below the range, one above it and a word. The output has a name not used before, so
  // its mere existence would show that something was written.
  for (const std::string bad : {"0", "1025", "many"}) {
    const auto run = RunDatPack({"--threads", bad, "create", "new.dat", "in0"}, dir.Path());
    EXPECT_EQ(run.exitCode, 2) << bad;
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.dat"))) << bad;
  }
}

}  // namespace
}  // namespace dat
