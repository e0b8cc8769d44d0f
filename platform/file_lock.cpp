// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "platform/file_lock.h"

#include <cerrno>
#include <utility>

#include "platform/errors.h"

#ifdef _WIN32
#include <windows.h>

#include <cstdio>

#include "platform/file_system.h"
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace dat {

#ifdef _WIN32
namespace {

// The lock's name: the locked file's volume and file index, which no other file has while it
// exists. Local to the user's session, where the window and datpack of one user run.
std::wstring LockName(const TFileIdentity& file) {
  wchar_t name[80] = {};
  std::swprintf(name, 80, L"Local\\TarnwickDatManager.Lock.%llx.%llx",
                static_cast<unsigned long long>(file.device),
                static_cast<unsigned long long>(file.inode));
  return name;
}

// Windows cannot replace a file that is open, so the lock cannot be the file's own: it is a
// named mutex that stands for the file. The system releases a mutex whose holder ended
// without letting go (WAIT_ABANDONED), so a program that was killed blocks no one. A mutex
// belongs to the thread that took it: a lock is released on the thread that took it.
// The mutex held, or null when the path no longer names the file locked: a rewrite replaced it
// while this one waited (or the file was removed), and what the path names now is to be
// locked instead.
HANDLE LockOnce(const std::string& path, TFileLock::TWait wait) {
  const std::optional<TFileIdentity> locked = IdentityOf(path);
  if (!locked) throw EFOpenError(path, ENOENT);
  if (FolderExists(path)) throw EFOpenError(path, EISDIR);
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, LockName(*locked).c_str());
  if (mutex == nullptr) throw EFLockError(path, EACCES);
  const DWORD waited = WaitForSingleObject(mutex, wait == TFileLock::TWait::Fail ? 0 : INFINITE);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    CloseHandle(mutex);
    throw EFLockError(path, waited == WAIT_TIMEOUT ? kLockedElsewhere : EACCES);
  }
  const std::optional<TFileIdentity> named = IdentityOf(path);
  if (named && named->device == locked->device && named->inode == locked->inode) return mutex;
  ReleaseMutex(mutex);
  CloseHandle(mutex);
  return nullptr;
}

}  // namespace
#else
namespace {

// flock and not fcntl: an fcntl lock belongs to the process and goes with the first close
// of any descriptor of the file, and the rewrite opens and closes the file to read it.
// The locked descriptor, or -1 when the path no longer names the file locked: a rewrite
// replaced it while this one waited (or the file was removed), and what the path names now is
// to be locked instead.
int LockOnce(const std::string& path, TFileLock::TWait wait) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw EFOpenError(path, errno);
  struct stat locked {};
  int error = ::fstat(fd, &locked) != 0 ? errno : 0;
  if (error == 0 && !S_ISREG(locked.st_mode)) {
    error = S_ISDIR(locked.st_mode) ? EISDIR : kNotRegularFile;
  }
  if (error != 0) {
    ::close(fd);
    throw EFOpenError(path, error);
  }
  int result = 0;
  do {
    result = ::flock(fd, LOCK_EX | (wait == TFileLock::TWait::Fail ? LOCK_NB : 0));
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    error = errno == EWOULDBLOCK ? kLockedElsewhere : errno;
    ::close(fd);
    throw EFLockError(path, error);
  }
  struct stat named {};
  if (::stat(path.c_str(), &named) == 0 && named.st_dev == locked.st_dev &&
      named.st_ino == locked.st_ino) {
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace
#endif

TFileLock::TFileLock(std::string path, TWait wait) : path_(std::move(path)) {
  // Until the file locked is still the one the path names.
#ifdef _WIN32
  while ((mutex_ = LockOnce(path_, wait)) == nullptr) {
  }
#else
  while ((descriptor_ = LockOnce(path_, wait)) < 0) {
  }
#endif
}

void TFileLock::Release() noexcept {
#ifdef _WIN32
  if (mutex_ != nullptr) {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
    mutex_ = nullptr;
  }
#else
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
#endif
}

TFileLock::~TFileLock() {
  Release();
}

TFileLock::TFileLock(TFileLock&& other) noexcept
    : path_(std::move(other.path_)),
      descriptor_(std::exchange(other.descriptor_, -1)),
      mutex_(std::exchange(other.mutex_, nullptr)) {}

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept {
  if (this != &other) {
    Release();
    path_ = std::move(other.path_);
    descriptor_ = std::exchange(other.descriptor_, -1);
    mutex_ = std::exchange(other.mutex_, nullptr);
  }
  return *this;
}

}  // namespace dat
