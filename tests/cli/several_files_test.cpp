// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// list and test of several files: each file is reported as it would be alone, one after
// another, list's rows headed by the file's name; a file that fails does not stop the others,
// and the exit code is the worst of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/cli/datpack_run.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::DatFileOf;
using test_support::FenlowLevel;
using test_support::RunDatPack;
using test_support::TBytes;
using test_support::TTempDir;
using test_support::WriteFileBytes;

// a.dat and b.dat are intact, cut.dat ends inside its second section, missing.dat is not
// there.
class DatPackSeveralFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(dir.File("a.dat"), DatFileOf({FenlowLevel("One"), BytesOf("xy")}));
    WriteFileBytes(dir.File("b.dat"), DatFileOf({BytesOf("b")}));
    TBytes cut = DatFileOf({BytesOf("first"), FenlowLevel("Two")});
    cut.resize(cut.size() - 5);
    WriteFileBytes(dir.File("cut.dat"), cut);
  }

  TTempDir dir;
};

TEST_F(DatPackSeveralFiles, ListHeadsEachFilesRowsWithItsName) {
  const auto run = RunDatPack({"list", "a.dat", "missing.dat", "b.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out,
            "==> a.dat <==\n"
            "#01: Fenlow Level (One)\n"
            "#02: Unknown File Type (Size: 2)\n"
            "\n"
            "==> b.dat <==\n"
            "#01: Unknown File Type (Size: 1)\n");
  EXPECT_EQ(run.err, "datpack: missing.dat: No such file or directory\n");
}

// Each file's output, on either stream, is what the command prints of that file alone, in the
// order given (list adds the headings, checked above); the exit code is the worst.
TEST_F(DatPackSeveralFiles, EachFileIsReportedAsIfAlone) {
  struct TCase {
    std::vector<std::string> options;
    std::vector<std::string> files;
    int exitCode;
  };
  const TCase cases[] = {
      {{"test"}, {"a.dat", "b.dat"}, 0},
      {{"test"}, {"a.dat", "cut.dat", "b.dat"}, 1},
      {{"test"}, {"missing.dat", "a.dat"}, 1},
      {{"test", "--json"}, {"a.dat", "b.dat"}, 0},
      {{"test", "--json"}, {"cut.dat", "missing.dat", "a.dat"}, 1},
      {{"list", "--json"}, {"a.dat", "missing.dat"}, 1},
      {{"list", "--json"}, {"b.dat", "a.dat"}, 0},
      {{"-q", "test"}, {"a.dat", "cut.dat"}, 1},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), c.files.begin(), c.files.end());
    const std::string trace = ::testing::PrintToString(args);
    std::string out;
    std::string err;
    int worst = 0;
    for (const std::string& file : c.files) {
      std::vector<std::string> alone = c.options;
      alone.push_back(file);
      const auto single = RunDatPack(alone, dir.Path());
      out += single.out;
      err += single.err;
      worst = std::max(worst, single.exitCode);
    }
    const auto run = RunDatPack(args, dir.Path());
    EXPECT_EQ(run.exitCode, c.exitCode) << trace;
    EXPECT_EQ(worst, c.exitCode) << trace;
    EXPECT_EQ(run.out, out) << trace;
    EXPECT_EQ(run.err, err) << trace;
  }
}

// Standard input can be one of the files, once.
TEST_F(DatPackSeveralFiles, StandardInputOnce) {
  const auto run = RunDatPack({"test", "b.dat", "-"}, dir.Path(), {}, dir.File("a.dat"));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "b.dat: 1 section, all intact\n-: 2 sections, all intact\n");
  const auto twice = RunDatPack({"list", "-", "a.dat", "-"}, dir.Path(), {}, dir.File("a.dat"));
  EXPECT_EQ(twice.exitCode, 2);
  EXPECT_EQ(twice.out, "");
  EXPECT_EQ(twice.err,
            "datpack: standard input (\"-\") can be read only once; name it once, or give the "
            "file's name\n");
}

}  // namespace
}  // namespace dat
