// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// create - writes the DAT file to standard output: the bytes create writes to a file, refused
// on a terminal and where standard output is one of the files it stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/datpack_run.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

#ifndef _WIN32
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::FenlowLevel;
using test_support::ReadFileBytes;
using test_support::RunDatPack;
using test_support::TBytes;
using test_support::TTempDir;
using test_support::WriteFileBytes;

class DatPackCreateToStandardOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(dir.File("a.lvl"), FenlowLevel("Alpha"));
    WriteFileBytes(dir.File("b"), BytesOf("bb"));
  }

  TTempDir dir;
};

TEST_F(DatPackCreateToStandardOutput, WritesTheBytesCreateWritesToAFile) {
  const auto made = RunDatPack({"create", "made.dat", "a.lvl", "b", "--sorted"}, dir.Path());
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const auto run =
      RunDatPack({"create", "-", "a.lvl", "b", "--sorted"}, dir.Path(), dir.File("out.dat"));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFileBytes(dir.File("out.dat")), ReadFileBytes(dir.File("made.dat")));
  // An input from standard input too; -v names the files on standard error.
  const auto piped = RunDatPack({"-v", "create", "-", "a.lvl", "-"}, dir.Path(),
                                dir.File("piped.dat"), dir.File("b"));
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_EQ(piped.err, "added a.lvl as #01\nadded - as #02\n");
  EXPECT_EQ(test_support::SectionsInFile(dir.File("piped.dat")),
            (std::vector<TBytes>{FenlowLevel("Alpha"), BytesOf("bb")}));
  // After "--" it is a file named "-".
  const auto named = RunDatPack({"create", "--", "-", "b"}, dir.Path());
  EXPECT_EQ(named.exitCode, 0) << named.err;
  EXPECT_EQ(named.out, "");
  EXPECT_EQ(test_support::SectionsInFile(dir.File("-")), std::vector<TBytes>{BytesOf("bb")});
}

// Standard output that is a file being stored is refused before anything is read, whichever
// name reaches it (given, or standard input's).
TEST_F(DatPackCreateToStandardOutput, RefusesToWriteIntoAFileItStores) {
  struct TCase {
    std::vector<std::string> args;
    std::string in;
    std::string err;
  };
  const TCase cases[] = {
      {{"create", "-", "b", "a.lvl"},
       "",
       "datpack: standard output: is \"a.lvl\", a file to store; create never writes to a "
       "file it reads\n"},
      {{"create", "-", "b", "./a.lvl"},
       "",
       "datpack: standard output: is \"./a.lvl\", a file to store; create never writes to a "
       "file it reads\n"},
      {{"create", "-", "b", "-"},
       "a.lvl",
       "datpack: standard output: is \"-\", a file to store; create never writes to a file it "
       "reads\n"},
  };
  for (const TCase& c : cases) {
    const std::string trace = ::testing::PrintToString(c.args);
    const auto run = RunDatPack(c.args, dir.Path(), dir.File("a.lvl"),
                                c.in.empty() ? std::string() : dir.File(c.in));
    EXPECT_EQ(run.exitCode, 2) << trace;
    EXPECT_EQ(run.err, c.err) << trace;
    // The shell's redirection emptied it; datpack wrote nothing into it.
    EXPECT_EQ(ReadFileBytes(dir.File("a.lvl")), TBytes{}) << trace;
    WriteFileBytes(dir.File("a.lvl"), FenlowLevel("Alpha"));
  }
}

#ifndef _WIN32
// A terminal gets no DAT file: the pseudo-terminal stands for one.
TEST_F(DatPackCreateToStandardOutput, RefusesATerminal) {
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const std::string name = ptsname(terminal);
  const auto run = RunDatPack({"create", "-", "a.lvl"}, dir.Path(), name);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err,
            "datpack: standard output: is a terminal; create - writes a DAT file there only when "
            "it goes to a file or a pipe\n");
  ::close(terminal);
}
#endif

}  // namespace
}  // namespace dat
