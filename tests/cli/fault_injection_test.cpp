// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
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

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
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

using test_support::BytesOf;
using test_support::DatFileOf;
using test_support::FileEntry;
using test_support::FileTreeOf;
using test_support::TBytes;
using test_support::TextOf;
using test_support::TFileTree;
using test_support::TTempDir;
using test_support::WriteFileBytes;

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
// made instead), closing what was only read, the head start that a batch gives the disk before
// it syncs each file (the sync still waits and reports), the look at /proc for the file
// creation mask (the system is asked instead), and the flushes of the standard streams that
// the C++ runtime makes at exit after datpack has flushed and checked them itself (a standard
// output that cannot be written is an error; failures_test shows it).
bool Survivable(const std::string& call) {
  static const std::set<std::string> survivable = {"open unnamed",     "fclose read",
                                                   "close descriptor", "sync_file_range descriptor",
                                                   "fopen re",         "fflush standard"};
  return survivable.count(call) != 0;
}

// The run with no call failing, which the faulty runs are measured against: the folder before
// it, the folder it must leave, and every file call it makes, in order.
struct TCleanRun {
  TFileTree before;
  TFileTree after;
  std::vector<std::string> calls;
};

// Runs `args` in a folder that `fill` prepares, with no call failing: it must succeed and leave
// the folder's tree as `change` makes it from the tree before.
void RunCleanly(const std::function<void(const TTempDir&)>& fill,
                const std::vector<std::string>& args, const std::function<void(TFileTree&)>& change,
                TCleanRun& clean) {
  TTempDir logs;
  TTempDir dir;
  fill(dir);
  clean.before = FileTreeOf(dir.Path());
  clean.after = clean.before;
  change(clean.after);
  const auto run =
      test_support::RunDatPack(args, dir.Path(), FaultEnvironment(0, logs.File("log")));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(FileTreeOf(dir.Path()), clean.after);
  std::ifstream log(logs.File("log"));
  for (std::string line; std::getline(log, line);) clean.calls.push_back(line);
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

const TBytes kLevel = test_support::FenlowLevel("Kept");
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
  TCleanRun clean;
  ASSERT_NO_FATAL_FAILURE(RunCleanly(
      [&](const TTempDir& dir) { Fill(dir); }, scenario.args,
      [&](TFileTree& tree) { tree[scenario.written] = FileEntry(TextOf(scenario.newContent)); },
      clean));
  const auto& [before, after, calls] = clean;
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
    const auto run =
        test_support::RunDatPack(scenario.args, dir.Path(), FaultEnvironment(long(at), {}));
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

// What a folder's entry holds, "" for nothing.
std::string EntryOf(const TFileTree& tree, const std::string& name) {
  const auto at = tree.find(name);
  return at == tree.end() ? std::string() : at->second;
}

// The lines of standard error about one file.
std::vector<std::string> ErrorsAbout(const std::string& err, const std::string& name) {
  std::vector<std::string> lines;
  std::istringstream text(err);
  const std::string prefix = "datpack: " + name + ": ";
  for (std::string line; std::getline(text, line);) {
    if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
  }
  return lines;
}

// An extract of several sections writes them as one batch: all their bytes to the disk, then
// each rename, then the folder's sync. Here the middle file replaces an old one and the last
// replaces a link, whose target in another folder is never touched. Whatever call
// fails, it costs at most the file it belongs to: the others land, that one is reported under
// the name the user sees with the message a single file's save gives, it keeps its old content
// (or stays absent), and no temporary file is left anywhere. Only a failure before anything is
// written (reading the DAT file) costs all of them, and then the DAT file is what is reported.
TEST(DatPackBatchFaults, AFailingCallCostsAtMostItsOwnFile) {
  const std::vector<TBytes> sections = {
      BytesOf("first section"), test_support::FenlowLevel("Middle"), BytesOf("third section")};
  struct TTarget {
    std::string entry;  // where the bytes go, in the folder's tree
    std::string name;   // the name datpack gives the file
  };
  const std::vector<TTarget> targets = {
      {"pack00", "pack00"}, {"pack01.lvl", "pack01.lvl"}, {"pack02", "pack02"}};
  const auto fill = [&](const TTempDir& dir) {
    WriteFileBytes(dir.File("pack.dat"), DatFileOf(sections));
    WriteFileBytes(dir.File("pack01.lvl"), BytesOf("old copy"));
    std::filesystem::create_directory(dir.File("sub"));
    WriteFileBytes(dir.File("sub/real02"), BytesOf("the link's target"));
    std::filesystem::create_symlink("sub/real02", dir.File("pack02"));
  };
  const std::vector<std::string> args = {"extract", "pack.dat"};

  TCleanRun clean;
  ASSERT_NO_FATAL_FAILURE(RunCleanly(
      fill, args,
      [&](TFileTree& tree) {
        for (std::size_t k = 0; k < targets.size(); ++k) {
          tree[targets[k].entry] = FileEntry(TextOf(sections[k]));
        }
      },
      clean));
  const auto& [before, after, calls] = clean;
  // No file takes its name before its bytes are on the disk: the k-th rename comes after at
  // least k syncs.
  int syncs = 0;
  int renames = 0;
  for (const std::string& call : calls) {
    if (call == "fsync descriptor") ++syncs;
    if (call == "rename path") {
      EXPECT_GE(syncs, ++renames) << "a rename before its sync";
    }
  }
  EXPECT_EQ(renames, 3);

  int middle_alone = 0;  // runs in which only the middle file failed
  for (std::size_t at = 1; at <= calls.size(); ++at) {
    const std::string& call = calls[at - 1];
    SCOPED_TRACE("call " + std::to_string(at) + " of " + std::to_string(calls.size()) + ": " +
                 call);
    TTempDir dir;
    fill(dir);
    const auto run = test_support::RunDatPack(args, dir.Path(), FaultEnvironment(long(at), {}));
    TFileTree now = FileTreeOf(dir.Path());
    if (run.exitCode == 0) {
      EXPECT_TRUE(Survivable(call)) << "a failing call passed for success";
      EXPECT_EQ(now, after);
      EXPECT_EQ(run.err, "");
      continue;
    }
    EXPECT_EQ(run.exitCode, 1);
    // Every error names what the user knows: a file by the name datpack gives it (never its
    // temporary file, nor the file behind the link), the DAT file, or standard output.
    std::set<std::string> known_names = {"pack.dat", "standard output"};
    for (const TTarget& target : targets) known_names.insert(target.name);
    ASSERT_NE(run.err, "");
    std::istringstream err_lines(run.err);
    for (std::string line; std::getline(err_lines, line);) {
      const std::size_t colon = line.find(": ", 9);
      EXPECT_TRUE(line.rfind("datpack: ", 0) == 0 && colon != std::string::npos &&
                  known_names.count(line.substr(9, colon - 9)) != 0)
          << line;
    }
    // Each file is new or as it was, and nothing else changed: no temporary file is left in
    // either folder.
    std::vector<std::size_t> missed;
    for (std::size_t k = 0; k < targets.size(); ++k) {
      const std::string& entry = targets[k].entry;
      if (EntryOf(now, entry) == EntryOf(after, entry)) continue;
      missed.push_back(k);
      EXPECT_EQ(EntryOf(now, entry), EntryOf(before, entry)) << entry << " is neither old nor new";
    }
    TFileTree rest = before;
    for (const TTarget& target : targets) {
      now.erase(target.entry);
      rest.erase(target.entry);
    }
    EXPECT_EQ(now, rest);
    if (missed.size() == targets.size()) {
      EXPECT_EQ(run.err.rfind("datpack: pack.dat: ", 0), 0u) << run.err;
      continue;
    }
    EXPECT_LE(missed.size(), 1u) << "one failing call cost more than its own file";
    for (const std::size_t k : missed) {
      const std::string& name = targets[k].name;
      // A section that could not be read from the DAT file is named by its row there.
      const std::string row = "section #0" + std::to_string(k + 1) + ": ";
      const std::vector<std::string> read_errors = ErrorsAbout(run.err, "pack.dat");
      if (read_errors.size() == 1 && read_errors.front().rfind(row, 0) == 0) continue;
      const std::vector<std::string> errors = ErrorsAbout(run.err, name);
      ASSERT_EQ(errors.size(), 1u) << name << " failed unreported:\n" << run.err;
      const std::string& message = errors.front();
      // A failed write with its reason, or the system's reason alone for a file that could not
      // be created or put in place: the error line names the file once, in front.
      const bool known = message.rfind("Stream write error (", 0) == 0 ||
                         (!message.empty() && message.find(name) == std::string::npos &&
                          message.rfind("Cannot", 0) == std::string::npos);
      EXPECT_TRUE(known) << message;
    }
    if (missed == std::vector<std::size_t>{1}) ++middle_alone;
  }
  // The middle file's own steps (its write, its sync, its name, its rename) failed it alone.
  EXPECT_GE(middle_alone, 4);
}

}  // namespace
}  // namespace dat

#endif  // _WIN32
