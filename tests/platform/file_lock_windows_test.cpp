// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The lock of a read-modify-write on Windows, a named mutex that stands for the file: another
// holder (here on a thread of its own, as the mutex sees a thread) makes TWait::Fail fail at
// once and TWait::Block wait; a file replaced while waiting, which Windows allows because the
// lock holds the file itself open nowhere, is locked in its new form.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "platform/errors.h"
#include "platform/file_lock.h"
#include "platform/file_system.h"
#include "tests/support/expect_message.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::TTempDir;
using test_support::WriteFileBytes;

// Takes the lock of `path` on a thread of its own and keeps it until Release.
class THolder {
 public:
  explicit THolder(std::string path)
      : thread_([this, path = std::move(path)] {
          {
            const TFileLock lock(path, TFileLock::TWait::Block);
            taken_.set_value();
            release_.get_future().wait();
          }
          released_.set_value();
        }) {
    taken_.get_future().wait();
  }
  ~THolder() { Release(); }
  THolder(const THolder&) = delete;
  THolder& operator=(const THolder&) = delete;
  void Release() {
    if (!thread_.joinable()) return;
    release_.set_value();
    thread_.join();
  }

 private:
  std::promise<void> taken_;
  std::promise<void> release_;
  std::promise<void> released_;
  std::thread thread_;
};

// Whether another thread could lock the file now.
bool Free(const std::string& path) {
  return std::async(std::launch::async,
                    [&] {
                      try {
                        const TFileLock lock(path, TFileLock::TWait::Fail);
                        return true;
                      } catch (const EFLockError&) {
                        return false;
                      }
                    })
      .get();
}

TEST(FileLockWindows, FailModeFailsAtOnceWhileAnotherHoldsTheLock) {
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
    EXPECT_FALSE(Free(path));
    TFileLock moved = std::move(lock);
    EXPECT_FALSE(Free(path));
  }
  EXPECT_TRUE(Free(path));
  EXPECT_THROW(TFileLock(dir.File("missing"), TFileLock::TWait::Block), EFOpenError);
  EXPECT_THROW(TFileLock(dir.Path(), TFileLock::TWait::Block), EFOpenError);
}

TEST(FileLockWindows, AFileReplacedWhileWaitingIsLockedAsItIsNow) {
  TTempDir dir;
  const std::string path = dir.File("pack.dat");
  WriteFileBytes(path, BytesOf("old"));
  std::optional<THolder> holder(std::in_place, path);
  std::promise<void> locked;
  std::promise<void> done;
  std::thread waiting([&] {
    const TFileLock lock(path, TFileLock::TWait::Block);
    locked.set_value();
    done.get_future().wait();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // A rewrite that finished: the new file takes the name while the old one is locked.
  WriteFileBytes(dir.File("new.dat"), BytesOf("new"));
  ASSERT_EQ(ReplaceFile(dir.File("new.dat"), path), 0);
  holder.reset();
  locked.get_future().wait();
  EXPECT_FALSE(Free(path)) << "the waiting lock holds the file that the name has now";
  done.set_value();
  waiting.join();
  EXPECT_TRUE(Free(path));
}

}  // namespace
}  // namespace dat
