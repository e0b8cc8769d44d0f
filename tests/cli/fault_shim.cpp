// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Loaded into datpack with LD_PRELOAD by the fault-injection test: it stands in front of the
// C library's file calls that the program makes (open, read, write, flush, sync, close, link,
// rename, owner and mode, lock), counts them, and makes the one numbered DAT_FAULT_AT fail
// with EIO, as a failing disk would. With DAT_FAULT_LOG set it writes one line per call,
// "NAME KIND", so the test knows how many calls a run makes and what each was. With
// DAT_FAULT_NO_UNNAMED set it refuses every unnamed temporary file instead (see Fails); with
// DAT_FAULT_STOP_ON it stops the program at one call for the test to act (see Fails).
//
// A failed call does nothing, except close and fclose, which release what they were given
// (as the system's own do when they report an error) so that the program's state stays real.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<long> calls{0};

long FailAt() {
  static const long at = [] {
    const char* text = std::getenv("DAT_FAULT_AT");
    return text != nullptr ? std::atol(text) : 0L;
  }();
  return at;
}

void Log(const char* name, const char* kind) {
  static const int log = [] {
    const char* path = std::getenv("DAT_FAULT_LOG");
    if (path == nullptr) return -1;
    return static_cast<int>(
        syscall(SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
  }();
  if (log < 0) return;
  char line[128];
  const int length = std::snprintf(line, sizeof line, "%s %s\n", name, kind);
  if (length > 0) syscall(SYS_write, log, line, static_cast<size_t>(length));
}

// Counts the call; true when it is the one to fail, with errno set. With DAT_FAULT_NO_UNNAMED
// set, every unnamed temporary file is refused as a file system without them refuses it
// (EOPNOTSUPP), so that the program names its temporary files at once.
bool Fails(const char* name, const char* kind) {
  const long number = ++calls;
  Log(name, kind);
  // With DAT_FAULT_STOP_ON=NAME the program stops itself (SIGSTOP) at its first call of that
  // name, before the call, so that a test can change the files at that moment and let it go on
  // (SIGCONT).
  static const char* stop_on = std::getenv("DAT_FAULT_STOP_ON");
  static std::atomic<bool> stopped{false};
  if (stop_on != nullptr && std::strcmp(name, stop_on) == 0 && !stopped.exchange(true)) {
    raise(SIGSTOP);
  }
  static const bool no_unnamed = std::getenv("DAT_FAULT_NO_UNNAMED") != nullptr;
  if (no_unnamed && std::strcmp(kind, "unnamed") == 0) {
    errno = EOPNOTSUPP;
    return true;
  }
  if (number != FailAt()) return false;
  errno = EIO;
  return true;
}

template <typename F>
F Real(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

const char* OpenKind(int flags) {
  if ((flags & O_TMPFILE) == O_TMPFILE) return "unnamed";
  if ((flags & O_DIRECTORY) != 0) return "folder";
  return (flags & O_ACCMODE) == O_RDONLY ? "read" : "write";
}

// glibc marks a stream opened for reading only with this flag (_IO_NO_WRITES, which its
// public headers do not name).
constexpr int kNoWrites = 0x0008;

const char* StreamKind(FILE* stream) {
  return stream == stdout || stream == stderr ? "standard"
         : (stream->_flags & kNoWrites) != 0  ? "read"
                                              : "write";
}

mode_t ModeArgument(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  if (Fails("open", OpenKind(flags))) return -1;
  return Real<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  if (Fails("open", OpenKind(flags))) return -1;
  return Real<int (*)(const char*, int, ...)>("open64")(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  if (Fails("openat", OpenKind(flags))) return -1;
  return Real<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
}

FILE* fopen(const char* path, const char* mode) {
  if (Fails("fopen", mode)) return nullptr;
  return Real<FILE* (*)(const char*, const char*)>("fopen")(path, mode);
}

FILE* fdopen(int fd, const char* mode) {
  if (Fails("fdopen", mode)) return nullptr;
  return Real<FILE* (*)(int, const char*)>("fdopen")(fd, mode);
}

size_t fread(void* buffer, size_t size, size_t count, FILE* stream) {
  if (Fails("fread", StreamKind(stream))) {
    stream->_flags |= _IO_ERR_SEEN;
    return 0;
  }
  return Real<size_t (*)(void*, size_t, size_t, FILE*)>("fread")(buffer, size, count, stream);
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
  if (Fails("fwrite", StreamKind(stream))) {
    stream->_flags |= _IO_ERR_SEEN;
    return 0;
  }
  return Real<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite")(buffer, size, count,
                                                                        stream);
}

int fflush(FILE* stream) {
  if (Fails("fflush", stream == nullptr ? "all" : StreamKind(stream))) return EOF;
  return Real<int (*)(FILE*)>("fflush")(stream);
}

int fclose(FILE* stream) {
  const bool fails = Fails("fclose", StreamKind(stream));
  const int result = Real<int (*)(FILE*)>("fclose")(stream);
  if (!fails) return result;
  errno = EIO;
  return EOF;
}

int close(int fd) {
  const bool fails = Fails("close", "descriptor");
  const int result = Real<int (*)(int)>("close")(fd);
  if (!fails) return result;
  errno = EIO;
  return -1;
}

int fsync(int fd) {
  if (Fails("fsync", "descriptor")) return -1;
  return Real<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd) {
  if (Fails("fdatasync", "descriptor")) return -1;
  return Real<int (*)(int)>("fdatasync")(fd);
}

int sync_file_range(int fd, off64_t offset, off64_t count, unsigned int flags) {
  if (Fails("sync_file_range", "descriptor")) return -1;
  return Real<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range")(fd, offset, count,
                                                                               flags);
}

int rename(const char* from, const char* to) {
  if (Fails("rename", "path")) return -1;
  return Real<int (*)(const char*, const char*)>("rename")(from, to);
}

int renameat(int from_dir, const char* from, int to_dir, const char* to) {
  if (Fails("renameat", "path")) return -1;
  return Real<int (*)(int, const char*, int, const char*)>("renameat")(from_dir, from, to_dir, to);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  if (Fails("linkat", "path")) return -1;
  return Real<int (*)(int, const char*, int, const char*, int)>("linkat")(from_dir, from, to_dir,
                                                                          to, flags);
}

int unlink(const char* path) {
  if (Fails("unlink", "path")) return -1;
  return Real<int (*)(const char*)>("unlink")(path);
}

int remove(const char* path) {
  if (Fails("remove", "path")) return -1;
  return Real<int (*)(const char*)>("remove")(path);
}

int fchmod(int fd, mode_t mode) {
  if (Fails("fchmod", "descriptor")) return -1;
  return Real<int (*)(int, mode_t)>("fchmod")(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
  if (Fails("fchown", "descriptor")) return -1;
  return Real<int (*)(int, uid_t, gid_t)>("fchown")(fd, owner, group);
}

int flock(int fd, int operation) {
  if (Fails("flock", "descriptor")) return -1;
  return Real<int (*)(int, int)>("flock")(fd, operation);
}

}  // extern "C"
