// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// -v names what a writing command did: each file added or replaced, each row deleted, moved or
// written to standard output; without it they stay quiet, with -q too, and a command that fails
// says nothing of what it would have done.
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
using test_support::FenlowLevel;
using test_support::ReadFileBytes;
using test_support::RunDatPack;
using test_support::TBytes;
using test_support::TTempDir;
using test_support::WriteFileBytes;

TEST(DatPackVerbose, NamesEachFileAndRowInTurn) {
  TTempDir dir;
  WriteFileBytes(dir.File("a.lvl"), FenlowLevel("Alpha"));
  WriteFileBytes(dir.File("b"), BytesOf("bb"));
  WriteFileBytes(dir.File("other.dat"), DatFileOf({BytesOf("o1"), FenlowLevel("Other")}));
  // Run in turn on one pack; each row starts from what the rows before it left.
  struct TStep {
    std::vector<std::string> args;
    int exitCode;
    std::string out;
    std::string err;
  };
  const TStep steps[] = {
      {{"create", "pack.dat", "a.lvl", "b"}, 0, "", ""},
      {{"-v", "add", "pack.dat", "b", "a.lvl"}, 0, "added b as #03\nadded a.lvl as #04\n", ""},
      {{"create", "--verbose", "-f", "pack.dat", "a.lvl", "b"},
       0,
       "added a.lvl as #01\nadded b as #02\n",
       ""},
      {{"add", "pack.dat", "b", "-v"}, 0, "added b as #03\n", ""},
      {{"-v", "delete", "pack.dat", "3,1"},
       0,
       "deleted #01: Fenlow Level (Alpha)\ndeleted #03: Unknown File Type (Size: 2)\n",
       ""},
      {{"-v", "import", "pack.dat", "other.dat", "2-", "--at", "1"},
       0,
       "imported other.dat #02 as #01\n",
       ""},
      {{"-v", "move", "pack.dat", "1", "2"}, 0, "moved #01: Fenlow Level (Other) to #02\n", ""},
      // A row moved to its own place is no move.
      {{"-v", "move", "pack.dat", "2", "2"}, 0, "", ""},
      {{"-v", "replace", "pack.dat", "1", "a.lvl"}, 0, "replaced #01 with a.lvl\n", ""},
      // The bytes on standard output, the rows named on standard error.
      {{"-v", "extract", "-O", "pack.dat", "2"},
       0,
       test_support::TextOf(FenlowLevel("Other")),
       "wrote #02\n"},
      {{"-v", "extract", "pack.dat", "1", "-o", "out"}, 0, "out/pack00.lvl\n", ""},
      {{"-q", "-v", "add", "pack.dat", "b"}, 0, "", ""},
      {{"-v", "add", "pack.dat", "b", "missing"},
       1,
       "",
       "datpack: missing: No such file or directory\n"},
      {{"-v", "delete", "pack.dat", "9"},
       2,
       "",
       "datpack: pack.dat: there is no row 9: the file has 3 sections\n"},
  };
  for (const TStep& step : steps) {
    const std::string trace = ::testing::PrintToString(step.args);
    const auto run = RunDatPack(step.args, dir.Path());
    EXPECT_EQ(run.exitCode, step.exitCode) << trace;
    EXPECT_EQ(run.out, step.out) << trace;
    EXPECT_EQ(run.err, step.err) << trace;
  }
  // The failed ones changed nothing: the pack holds what the steps before them left.
  EXPECT_EQ(test_support::SectionsInFile(dir.File("pack.dat")),
            (std::vector<TBytes>{FenlowLevel("Alpha"), FenlowLevel("Other"), BytesOf("bb")}));
}

}  // namespace
}  // namespace dat
