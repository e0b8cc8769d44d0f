// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// list, test and diff hold one section at a time, whatever the number of sections: under an
// address-space limit far below what the facts of all of a file's sections would take at once,
// they read 200,000 sections to the end, and what they print is whole. What does not fit (one
// section larger than the limit) is the "Out of memory" error, and the JSON is still one valid
// document. The real datpack runs in a child under the limit (POSIX only).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/cli/datpack_run.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/sanitized.h"
#include "tests/support/temp_dir.h"

#ifndef _WIN32
namespace dat {
namespace {

using nlohmann::json;
using test_support::DatPackPath;
using test_support::TBytes;
using test_support::TRunResult;
using test_support::TTempDir;

// The sanitizers reserve far more address space than any limit here allows.
using test_support::kSanitized;

// 64 MiB of address space. datpack runs list --json of any number of empty sections in less
// than 10 MiB; held at once, the facts of 200,000 sections take several times the limit (as a
// JSON tree about 240 MB, as a diff's facts of two files about 100 MB).
constexpr long kLimitKib = 64 * 1024;
constexpr int kSections = 200000;

// datpack with `args` in `cwd`, its address space limited to `limit_kib`: the shell sets the
// limit on itself and then becomes datpack, so the test program keeps its own.
TRunResult RunWithin(long limit_kib, const std::vector<std::string>& args, const std::string& cwd) {
  TTempDir captures;
  std::vector<std::string> words{
      "/bin/sh", "-c", "ulimit -v " + std::to_string(limit_kib) + " && exec \"$0\" \"$@\"",
      DatPackPath()};
  words.insert(words.end(), args.begin(), args.end());
  TRunResult result;
  result.exitCode =
      test_support::RunProgram(words, cwd, captures.File("stdout"), captures.File("stderr"));
  result.out = test_support::TextOf(test_support::ReadFileBytes(captures.File("stdout")));
  result.err = test_support::TextOf(test_support::ReadFileBytes(captures.File("stderr")));
  return result;
}

json Parsed(const std::string& out) {
  return json::parse(out, nullptr, /*allow_exceptions=*/false);
}

class DatPackMemoryBound : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kSanitized) GTEST_SKIP() << "the sanitizers need more address space than the limit";
  }

  TTempDir dir;
};

TEST_F(DatPackMemoryBound, ManySectionsAreReadToTheEndUnderALowLimit) {
  // One empty section, 11 bytes, over and over.
  const TBytes one = test_support::DatFileOf({{}});
  TBytes file;
  for (int i = 0; i < kSections; ++i) file.insert(file.end(), one.begin(), one.end());
  test_support::WriteFileBytes(dir.File("many.dat"), file);
  test_support::WriteFileBytes(dir.File("copy.dat"), file);

  for (const char* command : {"list", "test"}) {
    SCOPED_TRACE(command);
    const TRunResult run = RunWithin(kLimitKib, {command, "--json", "many.dat"}, dir.Path());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    const auto doc = nlohmann::ordered_json::parse(run.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << run.out.substr(0, 200);
    // Written as it was read, and still the text of the whole document dumped at once.
    EXPECT_EQ(doc.dump(2) + "\n", run.out);
    EXPECT_EQ(doc["intact"], true);
    ASSERT_EQ(doc["sections"].size(), std::size_t(kSections));
    EXPECT_EQ(doc["sections"].back()["row"], kSections);
    EXPECT_EQ(doc["sections"].back()["compressed_size"], 11);
    EXPECT_TRUE(doc["error"].is_null());
  }

  const TRunResult list = RunWithin(kLimitKib, {"list", "many.dat"}, dir.Path());
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_EQ(list.err, "");
  EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), kSections);
  EXPECT_TRUE(list.out.ends_with("#200000: Unknown File Type (Size: 0)\n"));

  // Equal sections pair up first with first: every one is the same, in its row.
  const TRunResult diff = RunWithin(kLimitKib, {"diff", "many.dat", "copy.dat"}, dir.Path());
  EXPECT_EQ(diff.exitCode, 0);
  EXPECT_EQ(diff.err, "");
  EXPECT_EQ(std::count(diff.out.begin(), diff.out.end(), '\n'), kSections);
  EXPECT_TRUE(diff.out.ends_with("same     #200000  #200000  Unknown File Type (Size: 0)\n"));

  const TRunResult diff_json =
      RunWithin(kLimitKib, {"diff", "--json", "many.dat", "copy.dat"}, dir.Path());
  EXPECT_EQ(diff_json.exitCode, 0);
  EXPECT_EQ(diff_json.err, "");
  const json doc = Parsed(diff_json.out);
  ASSERT_FALSE(doc.is_discarded()) << diff_json.out.substr(0, 200);
  EXPECT_EQ(doc["identical"], true);
  ASSERT_EQ(doc["entries"].size(), std::size_t(kSections));
  EXPECT_EQ(doc["entries"].back()["b"]["row"], kSections);
  EXPECT_TRUE(doc["error"].is_null());
}

// A section that does not fit is the error "Out of memory", never an abort: the JSON is whole
// and names it, and the exit code is the one of any other error.
TEST_F(DatPackMemoryBound, ASectionLargerThanTheLimitIsOutOfMemory) {
  constexpr long kSmallLimitKib = 16 * 1024;
  // 32 MiB of zeros, a few hundred kilobytes in the file, and an intact section before them.
  test_support::WriteFileBytes(
      dir.File("large.dat"),
      test_support::DatFileOf({test_support::BytesOf("abc"), TBytes(32 << 20, 0)}));

  for (const char* command : {"list", "test"}) {
    SCOPED_TRACE(command);
    const TRunResult run = RunWithin(kSmallLimitKib, {command, "--json", "large.dat"}, dir.Path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "datpack: large.dat: section #02: Out of memory\n");
    const json doc = Parsed(run.out);
    ASSERT_FALSE(doc.is_discarded()) << run.out;
    EXPECT_EQ(doc["intact"], false);
    EXPECT_EQ(doc["sections"].size(), 1u);
    EXPECT_EQ(doc["damage"], (json{{"row", 2}, {"message", "Out of memory"}}));
    EXPECT_EQ(doc["error"]["message"], "section #02: Out of memory");
  }
  const TRunResult diff =
      RunWithin(kSmallLimitKib, {"diff", "--json", "large.dat", "large.dat"}, dir.Path());
  EXPECT_EQ(diff.exitCode, 2);
  EXPECT_EQ(Parsed(diff.out),
            (json{{"format", 1},
                  {"error", {{"message", "section #02: Out of memory"}, {"path", "large.dat"}}}}));
}

}  // namespace
}  // namespace dat
#endif
