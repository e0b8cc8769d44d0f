// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The file calls of file_system.h on POSIX systems (Linux, the BSDs, macOS, and the web
// build's C library, which compiles them and never calls them).
#ifndef _WIN32
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/temporary_names.h"

namespace dat {

namespace {

TFileIdentity IdentityOfStat(const struct stat& info) {
  return TFileIdentity{
      static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
      static_cast<std::int64_t>(info.st_size),
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

// Whether a save may follow the link `link` (lstat gave `info`): not where the link lies in a
// folder that is sticky and writable by everyone (as /tmp) and was made by neither this user
// nor the folder's owner, since anyone may plant a link there under a name another user is
// about to write. Linux applies the same rule itself where fs.protected_symlinks is on; this
// holds it on every system and setting. A folder that cannot be looked at is no shared one
// for this rule: its links are followed, and what fails fails when the save writes.
bool MayFollow(const std::string& link, const struct stat& info) {
  if (info.st_uid == ::geteuid()) return true;
  const std::string folder = ExtractFilePath(link);
  struct stat holder {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &holder) != 0) return true;
  const bool shared = (holder.st_mode & S_ISVTX) != 0 && (holder.st_mode & S_IWOTH) != 0;
  return !shared || info.st_uid == holder.st_uid;
}

// What the link `link` (lstat gave `info`) points to, in `target`. 0 or the system's error
// number.
int ReadLink(const std::string& link, const struct stat& info, std::string& target) {
  target.assign(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
  for (;;) {
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return 0;
    }
    target.resize(target.size() * 2);  // the link grew since it was looked at
  }
}

// The parts of a path between its separators, last first, so that the next one to walk is at
// the back; the empty ones and "." name no folder and are left out.
void PushParts(std::string_view path, std::vector<std::string>& parts) {
  std::vector<std::string> found;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") found.emplace_back(part);
    start = end + 1;
  }
  parts.insert(parts.end(), found.rbegin(), found.rend());
}

// The program's file creation mask. Linux tells it in /proc/self/status; elsewhere it is read
// the only way POSIX offers, by setting it and setting it back, which is not safe while other
// threads create files (ours do not: files are made on the thread that saves).
mode_t FileCreationMask() {
  if (std::FILE* status = std::fopen("/proc/self/status", "re"); status != nullptr) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    }
    std::fclose(status);
    if (found) return static_cast<mode_t>(mask & 0777);
  }
  const mode_t mask = ::umask(077);
  ::umask(mask);
  return mask;
}

// EISDIR, kNotRegularFile or 0 for what a stat found.
int KindError(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return 0;
  return S_ISDIR(info.st_mode) ? EISDIR : kNotRegularFile;
}

// The open file behind a descriptor, as a name any program of this user can link to.
std::string DescriptorPath(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

// A buffered stream over a descriptor opened for writing, in `temporary`; on failure the
// descriptor is closed (and a named file removed) and the system's error given.
int WrapTemporary(int fd, std::string path, TTemporaryFile& temporary) {
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    if (!path.empty()) ::unlink(path.c_str());
    return error;
  }
  temporary.file = file;
  temporary.path = std::move(path);
  return 0;
}

}  // namespace

std::string ExecutablePath() {
  std::error_code error;
  const auto target = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const std::u8string text = target.u8string();
  return std::string(text.begin(), text.end());
}

std::optional<TFileIdentity> IdentityOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return IdentityOfStat(info);
}

TFileIdentity IdentityOf(std::FILE* file) {
  struct stat info {};
  if (::fstat(fileno(file), &info) != 0) return {};
  return IdentityOfStat(info);
}

bool IsRegularFile(std::FILE* file) {
  struct stat info {};
  return ::fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

int ReplaceFile(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return errno;
  return 0;
}

int SyncFolder(const std::string& folder) {
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that may be written but not read cannot be synced by its users; the rename
  // stands all the same.
  if (dir < 0) return errno == EACCES ? 0 : errno;
  int error = 0;
  // EINVAL: a file system that has nothing to sync for folders.
  if (::fsync(dir) != 0 && errno != EINVAL) error = errno;
  ::close(dir);
  return error;
}

int FollowLinks(const std::string& path, std::string& destination) {
  // As many links as the system itself follows in one path before it calls it a loop.
  constexpr int kMaxLinks = 40;
  destination = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat info {};
    // Nothing by that name: the save creates it there. Any other reason the name cannot be
    // looked at comes back, with its own error, when the save creates its file.
    if (::lstat(destination.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return 0;
    if (!MayFollow(destination, info)) return kUntrustedLink;
    std::string target;
    if (const int error = ReadLink(destination, info, target)) return error;
    if (target.empty() || target.front() != '/') target.insert(0, ExtractFilePath(destination));
    destination = std::move(target);
  }
  destination = path;
  return ELOOP;
}

int CheckFolderLinks(const std::string& folder, std::string& link) {
  // As many links as the system itself follows in one path before it calls it a loop.
  constexpr int kMaxLinks = 40;
  int links = 0;
  // The way so far, each part of it a folder and no link: where a link was met, what it
  // points to took its place, so that the folder that holds the next part is known.
  std::string reached = !folder.empty() && folder.front() == '/' ? "/" : "";
  std::vector<std::string> parts;
  PushParts(folder, parts);
  while (!parts.empty()) {
    std::string next =
        reached.empty() ? parts.back() : WithTrailingSeparator(reached) + parts.back();
    parts.pop_back();
    struct stat info {};
    // A part that does not exist yet is made (and checked) by MakeFolders; one that cannot be
    // looked at fails with its own reason when files are written.
    if (::lstat(next.c_str(), &info) != 0) return 0;
    if (!S_ISLNK(info.st_mode)) {
      reached = std::move(next);
      continue;
    }
    if (!MayFollow(next, info)) {
      link = std::move(next);
      return kUntrustedLink;
    }
    if (++links > kMaxLinks) return ELOOP;
    std::string target;
    if (const int error = ReadLink(next, info, target)) return error;
    // A relative link goes on from the folder that holds it, which `reached` still names.
    if (!target.empty() && target.front() == '/') reached.assign(1, '/');
    PushParts(target, parts);
  }
  return 0;
}

int ReplaceableError(const std::string& path, TLinks links) {
  struct stat info {};
  const int looked =
      links == TLinks::Follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  if (looked != 0) return 0;
  if (S_ISLNK(info.st_mode)) return 0;
  return KindError(info);
}

std::size_t DescriptorLimit() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<std::size_t>(limit.rlim_cur);
}

int OpenCFile(const std::string& path, const char* mode, std::FILE*& file) {
  errno = 0;
  file = std::fopen(path.c_str(), mode);
  return file == nullptr ? errno : 0;
}

int OpenFileForReading(const std::string& path, TOpenedFile& opened) {
  opened = {};
  // Non-blocking, so that a FIFO without a writer or a device cannot hold the program in
  // open(); no controlling terminal, whatever the path names. What is not a regular file is
  // refused as soon as it is open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    // A socket cannot be opened at all (ENXIO, "No such device or address"); it is refused
    // as every other thing that is not a regular file is.
    struct stat info {};
    if (error == ENXIO && ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
      return kNotRegularFile;
    }
    return error;
  }
  struct stat info {};
  int error = ::fstat(fd, &info) != 0 ? errno : KindError(info);
  if (error == 0) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) error = errno;
  }
  std::FILE* file = error == 0 ? ::fdopen(fd, "rb") : nullptr;
  if (file == nullptr) {
    if (error == 0) error = errno;
    ::close(fd);
    return error;
  }
  opened.identity = IdentityOfStat(info);
  opened.file = file;
  opened.size = opened.identity.size;
  return 0;
}

int CreateTemporaryFile(const std::string& folder, TTemporaryFile& temporary) {
  temporary = {};
#ifdef O_TMPFILE
  // Unnamed: a save that is killed before it gives the file a name leaves nothing. The name
  // comes from linking /proc/self/fd/N, so without /proc the named way is taken at once.
  const int unnamed =
      ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    if (::access(DescriptorPath(unnamed).c_str(), F_OK) == 0) {
      return WrapTemporary(unnamed, {}, temporary);
    }
    ::close(unnamed);
  }
  // Any failure (a kernel or file system without O_TMPFILE, most often) leaves the choice to
  // the named file, whose error, if it fails too, is the one the user sees.
#endif
  for (int attempt = 0;; ++attempt) {
    std::string path = folder + NewTemporaryName();
    // Noted before it exists, so that no moment is left in which a signal would leave it.
    const int noted = NoteTemporaryName(path);
    // Readable and writable by the owner alone until the save gives it the target's mode:
    // another user must not read a private file's new content while it is being written.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      const int error = WrapTemporary(fd, std::move(path), temporary);
      if (error != 0) {
        ForgetTemporaryName(noted);
      } else {
        temporary.noted = noted;
      }
      return error;
    }
    const int error = errno;
    ForgetTemporaryName(noted);
    if (error != EEXIST || attempt + 1 >= kTemporaryNameAttempts) return error;
  }
}

int NameTemporaryFile(TTemporaryFile& temporary, const std::string& folder) {
  if (!temporary.path.empty()) return 0;
  const std::string source = DescriptorPath(fileno(temporary.file));
  for (int attempt = 0;; ++attempt) {
    std::string path = folder + NewTemporaryName();
    const int noted = NoteTemporaryName(path);
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary.path = std::move(path);
      temporary.noted = noted;
      return 0;
    }
    const int error = errno;
    ForgetTemporaryName(noted);
    if (error != EEXIST || attempt + 1 >= kTemporaryNameAttempts) return error;
  }
}

int PlaceTemporaryFile(TTemporaryFile& temporary, const std::string& to) {
  if (temporary.path.empty()) {
    // Its first name is the target's: linking fails when the name exists, whatever it is.
    const std::string source = DescriptorPath(fileno(temporary.file));
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      return errno;
    }
    return 0;
  }
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, temporary.path.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    ForgetTemporaryFile(temporary);
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // A file system that cannot rename without replacing: a second name, which fails when the
  // target exists, then the temporary name removed.
  if (::link(temporary.path.c_str(), to.c_str()) != 0) return errno;
  RemoveTemporaryFile(temporary);
  return 0;
}

int CFileSeek(std::FILE* file, std::int64_t offset) {
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0 ? errno : 0;
}

int SyncCFile(std::FILE* file) {
  return ::fsync(fileno(file)) != 0 ? errno : 0;
}

void StartSyncCFile(std::FILE* file) {
#ifdef __linux__
  // Its errors are the sync's to report; this one only hurries it.
  (void)::sync_file_range(fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)file;
#endif
}

TSyncTarget SyncTargetOf(std::FILE* file) {
  return fileno(file);
}

int SyncFileData(TSyncTarget target) {
  const auto fd = static_cast<int>(target);
#if defined(__linux__)
  return ::fdatasync(fd) != 0 ? errno : 0;
#else
  return ::fsync(fd) != 0 ? errno : 0;
#endif
}

int CopyOwnerAndMode(std::FILE* file, const std::string& like, TSetId set_id) {
  const int fd = fileno(file);
  struct stat info {};
  if (like.empty() || ::lstat(like.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    // A new file, or one in the place of a link: the mode a new file gets (the umask's), never
    // the mode or owner of whatever a link points to.
    if (set_id == TSetId::Leave) return 0;
    return ::fchmod(fd, 0666 & ~FileCreationMask()) != 0 ? errno : 0;
  }
  mode_t mode = info.st_mode & 07777;
  if (set_id == TSetId::Leave) mode &= ~mode_t{S_ISUID | S_ISGID};
  // The owner first: a change of owner clears the set-ID bits, which the mode then restores.
  // A program that may not give a file away keeps it as its own, and then gives it none of
  // the set-ID bits of an owner or group it could not keep.
  if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
    if (errno != EPERM) return errno;
    mode &= ~mode_t{S_ISUID};
    if (::fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0) {
      if (errno != EPERM) return errno;
      mode &= ~mode_t{S_ISGID};
    }
  }
  if (::fchmod(fd, mode) != 0) return errno;
  return 0;
}

}  // namespace dat

#endif  // !_WIN32
