// A failing disk at every step of a save and of an extract. One run of datpack counts the
// file calls it makes (through the interposed library fault_shim.cpp); then, for each of them
// in turn, a fresh run has exactly that call fail. Every time, the user hears of it and loses
// nothing: the exit code is 1 with an error line, the old file is byte-identical and no
// temporary file is left, or the new file is complete in its place. Only a few calls may fail
// without an error, because the program has another way or nothing depends on them (see
// Survivable).
// Once the new file has taken the old one's place, a later failure (syncing the folder,
// printing) cannot bring the old file back: the new one is there, complete, and the error is
// still reported.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/cli/datpack_run.h"
#include "tests/support/file_tree.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

// The interposed library needs the dynamic loader of a POSIX system.
#ifndef _WIN32

namespace dat {
namespace {

using testing::BytesOf;
using testing::DatFileOf;
using testing::FileEntry;
using testing::FileTreeOf;
using testing::TBytes;
using testing::TextOf;
using testing::TFileTree;
using testing::TTempDir;
using testing::WriteFileBytes;

// The environment that puts the library in front of datpack's file calls. A sanitized
// datpack is told not to insist on coming first among the libraries.
std::vector<std::string> FaultEnvironment(long fail_at, const std::string& log) {
  std::vector<std::string> env = {std::string("LD_PRELOAD=") + FAULT_SHIM_PATH,
                                  "ASAN_OPTIONS=verify_asan_link_order=0",
                                  "DAT_FAULT_AT=" + std::to_string(fail_at)};
  if (!log.empty()) env.push_back("DAT_FAULT_LOG=" + log);
  return env;
}

// Calls that may fail without the command failing: the unnamed temporary file (a named one is
// made instead), closing what was only read, and the flushes of the standard streams that the
// C++ runtime makes at exit after datpack has flushed and checked them itself (a standard
// output that cannot be written is an error; failures_test shows it).
bool Survivable(const std::string& call) {
  static const std::set<std::string> survivable = {"open unnamed", "fclose read",
                                                   "close descriptor", "fflush standard"};
  return survivable.count(call) != 0;
}

struct TScenario {
  const char* name;
  std::vector<std::string> args;
  // The folder before the command, by file name and content.
  std::vector<std::pair<std::string, TBytes>> files;
  // What the command leaves when it succeeds: the file it writes and its new content.
  std::string written;
  TBytes newContent;
};

void PrintTo(const TScenario& scenario, std::ostream* out) {
  *out << scenario.name;
}

const TBytes kLevel = testing::FenlowLevel("Kept");
const TBytes kOther = BytesOf("other section");
const TBytes kInput = BytesOf("added bytes");

const TScenario kScenarios[] = {
    {.name = "SaveOfAnAddition",
     .args = {"add", "pack.dat", "in.bin"},
     .files = {{"pack.dat", DatFileOf({kLevel, kOther})}, {"in.bin", kInput}},
     .written = "pack.dat",
     .newContent = DatFileOf({kLevel, kOther, kInput})},
    {.name = "ExtractOverAnOldFile",
     .args = {"extract", "pack.dat", "1"},
     .files = {{"pack.dat", DatFileOf({kLevel, kOther})}, {"pack00.lvl", BytesOf("old copy")}},
     .written = "pack00.lvl",
     .newContent = kLevel},
};

class DatPackFaults : public ::testing::TestWithParam<TScenario> {
 protected:
  // A folder as the scenario starts it.
  void Fill(const TTempDir& dir) const {
    for (const auto& [name, bytes] : GetParam().files) WriteFileBytes(dir.File(name), bytes);
  }
};

TEST_P(DatPackFaults, EveryFailingCallIsReportedAndLosesNothing) {
  const TScenario& scenario = GetParam();
  TTempDir logs;
  TFileTree before;
  TFileTree after;
  std::vector<std::string> calls;
  {
    TTempDir dir;
    Fill(dir);
    before = FileTreeOf(dir.Path());
    after = before;
    after[scenario.written] = FileEntry(TextOf(scenario.newContent));
    const auto run =
        testing::RunDatPack(scenario.args, dir.Path(), FaultEnvironment(0, logs.File("log")));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(FileTreeOf(dir.Path()), after);
    std::ifstream log(logs.File("log"));
    for (std::string line; std::getline(log, line);) calls.push_back(line);
  }
  // The calls that a save or an extract must make are all among them.
  for (const char* needed : {"open unnamed", "fwrite write", "fsync descriptor", "linkat path",
                             "fclose write", "rename path", "open folder"}) {
    EXPECT_NE(std::find(calls.begin(), calls.end(), needed), calls.end()) << needed;
  }
  const auto rename = std::find(calls.begin(), calls.end(), "rename path");
  const std::size_t replaced_at = static_cast<std::size_t>(rename - calls.begin()) + 1;

  for (std::size_t at = 1; at <= calls.size(); ++at) {
    const std::string& call = calls[at - 1];
    SCOPED_TRACE("call " + std::to_string(at) + " of " + std::to_string(calls.size()) + ": " +
                 call);
    TTempDir dir;
    Fill(dir);
    const auto run = testing::RunDatPack(scenario.args, dir.Path(), FaultEnvironment(long(at), {}));
    const TFileTree now = FileTreeOf(dir.Path());
    if (run.exitCode == 0) {
      EXPECT_TRUE(Survivable(call)) << "a failing call passed for success";
      EXPECT_EQ(now, after);
      EXPECT_EQ(run.err, "");
      continue;
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err.rfind("datpack: ", 0), 0u) << run.err;
    if (at > replaced_at) {
      EXPECT_EQ(now, after) << "the new file stands once it has replaced the old one";
    } else {
      EXPECT_EQ(now, before) << "the old file changed, or a temporary file was left";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Commands, DatPackFaults, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dat

#endif  // _WIN32
