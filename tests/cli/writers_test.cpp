// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Two programs changing one DAT file take turns: every datpack rewrite holds the file's lock
// from before it reads the file until it has replaced it. The test holds the lock itself,
// as another writer would, and looks in /proc/locks to see a datpack waiting for it, so that
// no step depends on timing.
// The lock is POSIX only (flock; /proc/locks shows who waits).
#ifndef _WIN32

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/datpack_run.h"
#include "tests/support/file_tree.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::DatFileOf;
using test_support::Eventually;
using test_support::FileTreeOf;
using test_support::RunDatPack;
using test_support::SectionsInFile;
using test_support::TBytes;
using test_support::TDatPackProcess;
using test_support::TTempDir;
using test_support::WaitsForLock;
using test_support::WriteFileBytes;

// Holds an exclusive flock on a file, as another writer does, until it goes. Not inherited by
// the datpacks the test starts, which would otherwise hold it too.
class THeldLock {
 public:
  explicit THeldLock(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << path;
    EXPECT_EQ(flock(fd_, LOCK_EX), 0) << path;
  }
  ~THeldLock() { Release(); }
  THeldLock(const THeldLock&) = delete;
  THeldLock& operator=(const THeldLock&) = delete;

  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

ino_t InodeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_ino;
}

// Waits until datpack waits for the lock on the file with `inode`. False when it ended first,
// having gone ahead without the lock.
bool WaitsInTurn(TDatPackProcess& writer, ino_t inode) {
  return Eventually([&] { return WaitsForLock(writer.Pid(), inode) || writer.Ended(); }) &&
         !writer.Ended();
}

class DatPackWriters : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(dat, DatFileOf({first}));
    WriteFileBytes(dir.File("a.bin"), a);
    WriteFileBytes(dir.File("b.bin"), b);
  }

  TTempDir dir;
  std::string dat = dir.File("pack.dat");
  TBytes first = test_support::FenlowLevel("First");
  TBytes a = BytesOf("from a");
  TBytes b = BytesOf("from b");
};

TEST_F(DatPackWriters, TwoRewritesAtOnceBothLand) {
  THeldLock held(dat);
  TDatPackProcess add_a({"add", "pack.dat", "a.bin"}, dir.Path());
  TDatPackProcess add_b({"add", "pack.dat", "b.bin"}, dir.Path());
  ASSERT_TRUE(WaitsInTurn(add_a, InodeOf(dat)));
  ASSERT_TRUE(WaitsInTurn(add_b, InodeOf(dat)));
  held.Release();

  const auto run_a = add_a.Finish();
  const auto run_b = add_b.Finish();
  EXPECT_EQ(run_a.exitCode, 0) << run_a.err;
  EXPECT_EQ(run_b.exitCode, 0) << run_b.err;
  // Whichever went first, the other read its result: neither addition is lost.
  const std::vector<TBytes> sections = SectionsInFile(dat);
  EXPECT_TRUE(sections == (std::vector<TBytes>{first, a, b}) ||
              sections == (std::vector<TBytes>{first, b, a}))
      << sections.size() << " sections";
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.bin", "b.bin", "pack.dat"}));
}

// The lock stays with the file it was taken on, and a rewrite puts a new file in its place. A
// writer that waited on the old file must lock the new one before it reads, or it would write
// while the writer of the new file holds that file's lock.
TEST_F(DatPackWriters, AWriterWhoseFileWasReplacedWhileItWaitedLocksTheNewOne) {
  auto old_lock = std::make_unique<THeldLock>(dat);
  TDatPackProcess add_a({"add", "pack.dat", "a.bin"}, dir.Path());
  ASSERT_TRUE(WaitsInTurn(add_a, InodeOf(dat)));

  // Another writer finishes: its new file takes the name, and it locks that file next.
  const TBytes second = BytesOf("second");
  WriteFileBytes(dir.File("next.dat"), DatFileOf({first, second}));
  std::filesystem::rename(dir.File("next.dat"), dat);
  THeldLock new_lock(dat);
  old_lock.reset();

  ASSERT_TRUE(WaitsInTurn(add_a, InodeOf(dat)))
      << "datpack went ahead on the file it had locked, which is no longer pack.dat";
  new_lock.Release();
  const auto run = add_a.Finish();
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(SectionsInFile(dat), (std::vector<TBytes>{first, second, a}));
}

// With --no-wait a rewrite fails at once, changing nothing, while another program holds the
// lock; every command that rewrites takes the option.
TEST_F(DatPackWriters, NoWaitFailsAtOnceWhileTheFileIsLocked) {
  const std::vector<std::vector<std::string>> commands = {
      {"add", "--no-wait", "pack.dat", "a.bin"},
      {"delete", "--no-wait", "pack.dat", "1"},
      {"move", "--no-wait", "pack.dat", "1", "1"},
      {"replace", "--no-wait", "pack.dat", "1", "a.bin"},
      {"create", "-f", "--no-wait", "pack.dat", "a.bin"},
      {"import", "--no-wait", "pack.dat", "pack.dat", "1"},
  };
  const test_support::TFileTree before = FileTreeOf(dir.Path());
  THeldLock held(dat);
  for (const auto& args : commands) {
    const auto run = RunDatPack(args, dir.Path());
    EXPECT_EQ(run.exitCode, 1) << args[0];
    EXPECT_EQ(run.err, "datpack: pack.dat: Another program is changing it\n") << args[0];
    EXPECT_EQ(FileTreeOf(dir.Path()), before) << args[0];
  }
  // Once the lock is free the same command goes through.
  held.Release();
  const auto run = RunDatPack(commands[0], dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(SectionsInFile(dat), (std::vector<TBytes>{first, a}));
}

// Commands that only read never take the lock, so they are never held up by a writer.
TEST_F(DatPackWriters, ReadersDoNotWaitForTheLock) {
  THeldLock held(dat);
  EXPECT_EQ(RunDatPack({"list", "pack.dat"}, dir.Path()).out, "#01: Fenlow Level (First)\n");
  EXPECT_EQ(RunDatPack({"test", "pack.dat"}, dir.Path()).exitCode, 0);
  EXPECT_EQ(RunDatPack({"extract", "pack.dat", "-o", dir.Path()}, dir.Path()).exitCode, 0);
}

}  // namespace
}  // namespace dat

#endif  // _WIN32
