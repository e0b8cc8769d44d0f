// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The lock of a read-modify-write, within one program: another holder makes TWait::Fail fail
// at once and TWait::Block wait; a file replaced while waiting is locked in its new form.
// (Two real datpack processes: tests/cli/writers_test.cpp.)
// The lock is POSIX only.
#ifndef _WIN32

#include "platform/file_lock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <memory>

#include "platform/errors.h"
#include "tests/support/expect_message.h"
#include "tests/support/file_tree.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::TTempDir;
using test_support::WriteFileBytes;

// An flock of another holder (another open of the file, as another program's would be).
class THolder {
 public:
  explicit THolder(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_EQ(flock(fd_, LOCK_EX), 0);
  }
  ~THolder() { close(fd_); }
  THolder(const THolder&) = delete;
  THolder& operator=(const THolder&) = delete;
  // Whether the file can be locked now by yet another holder.
  static bool Free(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
  }

 private:
  int fd_;
};

ino_t InodeOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  return info.st_ino;
}

TEST(FileLock, FailModeFailsAtOnceWhileAnotherHoldsTheLock) {
  TTempDir dir;
  const std::string path = dir.File("pack.dat");
  WriteFileBytes(path, BytesOf("dat"));
  {
    THolder other(path);
    EXPECT_THROW_MESSAGE(TFileLock lock(path, TFileLock::TWait::Fail), EFLockError,
                         "Cannot lock file \"" + path + "\". Another program is changing it");
  }
  {
    TFileLock lock(path, TFileLock::TWait::Fail);
    EXPECT_FALSE(THolder::Free(path));
    TFileLock moved = std::move(lock);
    EXPECT_FALSE(THolder::Free(path));
  }
  EXPECT_TRUE(THolder::Free(path));
}

TEST(FileLock, OnlyRegularFilesThatExistAreLocked) {
  TTempDir dir;
  ASSERT_TRUE(test_support::MakeFifo(dir.File("fifo")));
  const auto message = [](const std::string& path) {
    try {
      TFileLock lock(path, TFileLock::TWait::Block);
    } catch (const EFOpenError& error) {
      return error.Message();
    }
    return std::string("locked");
  };
  EXPECT_EQ(message(dir.File("missing")),
            "Cannot open file \"" + dir.File("missing") + "\". No such file or directory");
  EXPECT_EQ(message(dir.File("fifo")),
            "Cannot open file \"" + dir.File("fifo") + "\". Not a regular file");
  EXPECT_EQ(message(dir.Path()), "Cannot open file \"" + dir.Path() + "\". Is a directory");
}

// The holder finishes a rewrite (a new file under the name) and lets go: the waiting lock
// ends on the new file, which no one else can then lock, not on the old one.
TEST(FileLock, AFileReplacedWhileWaitingIsLockedAsItIsNow) {
  TTempDir dir;
  const std::string path = dir.File("pack.dat");
  WriteFileBytes(path, BytesOf("old"));
  auto holder = std::make_unique<THolder>(path);
  auto waiting =
      std::async(std::launch::async, [&] { return TFileLock(path, TFileLock::TWait::Block); });
  ASSERT_TRUE(test_support::Eventually(
      [&] { return test_support::WaitsForLock(getpid(), InodeOf(path)); }));
  WriteFileBytes(dir.File("new.dat"), BytesOf("new"));
  std::filesystem::rename(dir.File("new.dat"), path);
  holder.reset();
  const TFileLock lock = waiting.get();
  EXPECT_FALSE(THolder::Free(path));
}

}  // namespace
}  // namespace dat

#endif  // _WIN32
