// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// An exclusive lock on a file for a whole read-modify-write, so that two programs changing the
// same DAT file take turns instead of one losing the other's change. The lock is advisory:
// it holds only against programs that take it too (every datpack rewrite and the window's
// save do). On POSIX it is an flock of the file; on Windows, which cannot replace a file that
// is open, a named mutex that stands for the file, released on the thread that took it.
//
// A rewrite replaces the file with a new one, and the lock stays with the old one. So after
// getting the lock, the path is looked at again: if it no longer names the locked file, a
// rewrite finished while this one waited, and the new file is opened and locked in its turn.
#include <string>

namespace dat {

class TFileLock {
 public:
  enum class TWait {
    Block,  // wait for the program that holds the lock to finish
    Fail,   // fail at once when another program holds it
  };

  // Locks the file at `path` (links followed). EFOpenError when it cannot be opened or is not
  // a regular file; EFLockError when it cannot be locked, or, with TWait::Fail, when another
  // program holds the lock (reason "Another program is changing it").
  TFileLock(std::string path, TWait wait);
  // Releases the lock.
  ~TFileLock();
  TFileLock(TFileLock&& other) noexcept;
  TFileLock& operator=(TFileLock&& other) noexcept;
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  void Release() noexcept;

  std::string path_;
  int descriptor_ = -1;                     // the locked file on POSIX; -1 once moved from
  [[maybe_unused]] void* mutex_ = nullptr;  // on Windows the mutex that stands for it
};

}  // namespace dat
