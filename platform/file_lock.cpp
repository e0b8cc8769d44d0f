// SPDX-License-Identifier: MIT
#include "platform/file_lock.h"

#include <cerrno>
#include <utility>

#include "platform/errors.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace dat {

TFileLock::TFileLock(std::string path, TWait wait) : path_(std::move(path)) {
#ifdef _WIN32
  // Not yet on Windows, where a file that is open cannot be replaced by a rename: rewrites
  // there are not serialised.
  (void)wait;
#else
  // flock and not fcntl: an fcntl lock belongs to the process and goes with the first close
  // of any descriptor of the file, and the rewrite opens and closes the file to read it.
  for (;;) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw EFOpenError(path_, errno);
    struct stat locked {};
    int error = ::fstat(fd, &locked) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(locked.st_mode)) {
      error = S_ISDIR(locked.st_mode) ? EISDIR : kNotRegularFile;
    }
    if (error != 0) {
      ::close(fd);
      throw EFOpenError(path_, error);
    }
    int result = 0;
    do {
      result = ::flock(fd, LOCK_EX | (wait == TWait::Fail ? LOCK_NB : 0));
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
      error = errno == EWOULDBLOCK ? kLockedElsewhere : errno;
      ::close(fd);
      throw EFLockError(path_, error);
    }
    // Still the file that the path names? Otherwise a rewrite replaced it while this one
    // waited (or the file was removed): try again with what the path names now.
    struct stat named {};
    if (::stat(path_.c_str(), &named) == 0 && named.st_dev == locked.st_dev &&
        named.st_ino == locked.st_ino) {
      descriptor_ = fd;
      return;
    }
    ::close(fd);
  }
#endif
}

TFileLock::~TFileLock() {
#ifndef _WIN32
  if (descriptor_ >= 0) ::close(descriptor_);
#endif
}

TFileLock::TFileLock(TFileLock&& other) noexcept
    : path_(std::move(other.path_)), descriptor_(std::exchange(other.descriptor_, -1)) {}

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept {
  if (this != &other) {
#ifndef _WIN32
    if (descriptor_ >= 0) ::close(descriptor_);
#endif
    path_ = std::move(other.path_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

}  // namespace dat
