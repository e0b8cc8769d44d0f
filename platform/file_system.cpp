// SPDX-License-Identifier: MIT
#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/errors.h"
#include "platform/temporary_names.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>
// <windows.h> names ReplaceFileW "ReplaceFile"; ours is the one below.
#undef ReplaceFile
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace dat {

namespace {

#ifdef _WIN32
constexpr std::string_view kSeparators = "\\/:";

std::wstring Wide(const std::string& path) {
  const int count = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
  std::wstring wide(count > 0 ? count - 1 : 0, L'\0');
  if (count > 1) MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), count);
  return wide;
}

// The C runtime's error number for a system error, so that the file errors read the same on
// every system.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    default:
      return EIO;
  }
}

bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// A C stream on a file opened through the wide API. Files are shared for reading, writing and
// deletion, as on POSIX: a DAT file that one of our programs reads can still be renamed or
// deleted by others. (Replacing it waits until it is closed: Windows refuses to replace any
// open file.)
std::FILE* OpenShared(const std::string& path, DWORD access, DWORD disposition, int crt_flags,
                      const char* mode) {
  const HANDLE handle = CreateFileW(Wide(path).c_str(), access,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = ErrnoOf(GetLastError());
    return nullptr;
  }
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), crt_flags);
  if (descriptor < 0) {
    CloseHandle(handle);
    errno = EMFILE;
    return nullptr;
  }
  std::FILE* file = _fdopen(descriptor, mode);
  if (file == nullptr) _close(descriptor);
  return file;
}
#else
constexpr std::string_view kSeparators = "/";
#endif

std::filesystem::path FsPath(const std::string& path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

// A temporary file's name: short whatever the target's length (".dat-" and 16 hex digits and
// ".tmp", 25 bytes), and random, so that two saves into one folder never meet.
std::string TemporaryName() {
  static thread_local std::mt19937_64 random(
      std::random_device{}() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  char name[32];
  std::snprintf(name, sizeof name, ".dat-%016llx.tmp", static_cast<unsigned long long>(random()));
  return name;
}

// Fresh names tried before a creation that keeps meeting existing files gives up.
constexpr int kNameAttempts = 8;

#ifndef _WIN32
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

// A buffered stream over a descriptor opened for writing; on failure the descriptor is closed
// (and a named file removed) and the system's error given.
TTemporaryFile WrapTemporary(int fd, std::string path) {
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    if (!path.empty()) ::unlink(path.c_str());
    return TTemporaryFile{nullptr, {}, error};
  }
  return TTemporaryFile{file, std::move(path), 0};
}
#else
// The volume and file index name the file; the last write time counts in 100 ns.
TFileIdentity IdentityOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return {};
  const auto wide = [](DWORD high, DWORD low) { return (std::uint64_t{high} << 32) | low; };
  return TFileIdentity{info.dwVolumeSerialNumber, wide(info.nFileIndexHigh, info.nFileIndexLow),
                       static_cast<std::int64_t>(wide(info.nFileSizeHigh, info.nFileSizeLow)),
                       static_cast<std::int64_t>(wide(info.ftLastWriteTime.dwHighDateTime,
                                                      info.ftLastWriteTime.dwLowDateTime)) *
                           100};
}

int KindError(const struct _stat64& info) {
  if ((info.st_mode & _S_IFMT) == _S_IFREG) return 0;
  return (info.st_mode & _S_IFMT) == _S_IFDIR ? EISDIR : kNotRegularFile;
}
#endif

}  // namespace

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(FsPath(path), error);
}

bool PathExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(FsPath(path), error));
}

bool FolderExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(FsPath(path), error);
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(FsPath(a), FsPath(b), error);
}

std::string WithTrailingSeparator(std::string_view folder) {
  std::string result(folder);
  if (!result.empty() && kSeparators.find(result.back()) == std::string_view::npos) {
    result += '/';
  }
  return result;
}

bool RemoveFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::remove(FsPath(path), error);
}

std::string ExtractFilePath(std::string_view path) {
  const std::size_t cut = path.find_last_of(kSeparators);
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut + 1));
}

std::string PathWithoutExtension(std::string_view path) {
  const std::size_t name_start = path.find_last_of(kSeparators);
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string_view::npos) return std::string(path);
  if (name_start != std::string_view::npos && dot < name_start) return std::string(path);
  return std::string(path.substr(0, dot));
}

std::string ExecutablePath() {
#ifdef _WIN32
  std::wstring buffer(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
  if (length == 0) return {};
  const int count =
      WideCharToMultiByte(CP_UTF8, 0, buffer.data(), int(length), nullptr, 0, nullptr, nullptr);
  std::string path(count, '\0');
  WideCharToMultiByte(CP_UTF8, 0, buffer.data(), int(length), path.data(), count, nullptr, nullptr);
  return path;
#else
  std::error_code error;
  const auto target = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const std::u8string text = target.u8string();
  return std::string(text.begin(), text.end());
#endif
}

std::optional<TFileIdentity> IdentityOf(const std::string& path) {
#ifdef _WIN32
  const HANDLE file =
      CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const TFileIdentity identity = IdentityOfHandle(file);
  CloseHandle(file);
  return identity;
#else
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return IdentityOfStat(info);
#endif
}

TFileIdentity IdentityOf(std::FILE* file) {
#ifdef _WIN32
  return IdentityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))));
#else
  struct stat info {};
  if (::fstat(fileno(file), &info) != 0) return {};
  return IdentityOfStat(info);
#endif
}

int ReplaceFile(const std::string& from, const std::string& to) {
#ifdef _WIN32
  const std::wstring wide_from = Wide(from);
  const std::wstring wide_to = Wide(to);
  // A virus scanner or an indexer that has just opened the new file, or the target, without
  // sharing it for deletion makes the move fail for a moment: a few short retries, then the
  // error. A program that holds the target open that way keeps it until it closes it.
  DWORD error = ERROR_SUCCESS;
  for (DWORD wait_ms = 10; wait_ms <= 160; wait_ms *= 2) {
    if (MoveFileExW(wide_from.c_str(), wide_to.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return 0;
    }
    error = GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) break;
    // A folder in the target's place is refused for good, as rename refuses it on POSIX.
    if (IsFolder(wide_to)) return EISDIR;
    Sleep(wait_ms);
  }
  return ErrnoOf(error);
#else
  if (::rename(from.c_str(), to.c_str()) != 0) return errno;
  return 0;
#endif
}

int SyncFolder(const std::string& folder) {
#ifdef _WIN32
  // MoveFileExW with MOVEFILE_WRITE_THROUGH has put the new name on the disk already.
  (void)folder;
  return 0;
#else
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that may be written but not read cannot be synced by its users; the rename
  // stands all the same.
  if (dir < 0) return errno == EACCES ? 0 : errno;
  int error = 0;
  // EINVAL: a file system that has nothing to sync for folders.
  if (::fsync(dir) != 0 && errno != EINVAL) error = errno;
  ::close(dir);
  return error;
#endif
}

std::string FollowLinks(const std::string& path, int& error) {
  error = 0;
#ifdef _WIN32
  return path;
#else
  // As many links as the system itself follows in one path before it calls it a loop.
  constexpr int kMaxLinks = 40;
  std::string current = path;
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat info {};
    // Nothing by that name: the save creates it there. Any other reason the name cannot be
    // looked at comes back, with its own error, when the save creates its file.
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    if (!MayFollow(current, info)) {
      error = kUntrustedLink;
      return current;
    }
    std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    for (;;) {
      const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
      if (length < 0) {
        error = errno;
        return current;
      }
      if (static_cast<std::size_t>(length) < target.size()) {
        target.resize(static_cast<std::size_t>(length));
        break;
      }
      target.resize(target.size() * 2);  // the link grew since it was looked at
    }
    if (target.empty() || target.front() != '/') target.insert(0, ExtractFilePath(current));
    current = std::move(target);
  }
  error = ELOOP;
  return path;
#endif
}

int ReplaceableError(const std::string& path, TLinks links) {
#ifdef _WIN32
  (void)links;
  struct _stat64 info {};
  if (_wstat64(Wide(path).c_str(), &info) != 0) return 0;
#else
  struct stat info {};
  const int looked =
      links == TLinks::Follow ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
  if (looked != 0) return 0;
  if (S_ISLNK(info.st_mode)) return 0;
#endif
  return KindError(info);
}

std::size_t DescriptorLimit() {
#ifdef _WIN32
  // The C runtime's limit on open streams.
  return 512;
#else
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return static_cast<std::size_t>(limit.rlim_cur);
#endif
}

std::FILE* OpenCFile(const std::string& path, const char* mode) {
#ifdef _WIN32
  const std::string_view wanted(mode);
  if (wanted == "rb") return OpenShared(path, GENERIC_READ, OPEN_EXISTING, _O_RDONLY, "rb");
  // "x" (fail when the file exists) is C11; the C runtime that MinGW links does not know it.
  const DWORD disposition = wanted == "wbx" ? CREATE_NEW : CREATE_ALWAYS;
  return OpenShared(path, GENERIC_WRITE, disposition, 0, "wb");
#else
  return std::fopen(path.c_str(), mode);
#endif
}

TOpenedFile OpenFileForReading(const std::string& path) {
  TOpenedFile opened;
#ifdef _WIN32
  // Shared as every file of ours is (OpenShared); a folder cannot be opened this way at all.
  errno = 0;
  std::FILE* file = OpenCFile(path, "rb");
  if (file == nullptr) {
    opened.error = errno;
    return opened;
  }
  struct _stat64 info {};
  const int error = _fstat64(_fileno(file), &info) != 0 ? errno : KindError(info);
  if (error != 0) {
    std::fclose(file);
    opened.error = error;
    return opened;
  }
  opened.identity = IdentityOf(file);
#else
  // Non-blocking, so that a FIFO without a writer or a device cannot hold the program in
  // open(); no controlling terminal, whatever the path names. What is not a regular file is
  // refused as soon as it is open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    opened.error = errno;
    // A socket cannot be opened at all (ENXIO, "No such device or address"); it is refused
    // as every other thing that is not a regular file is.
    struct stat info {};
    if (opened.error == ENXIO && ::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) {
      opened.error = kNotRegularFile;
    }
    return opened;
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
    opened.error = error;
    return opened;
  }
  opened.identity = IdentityOfStat(info);
#endif
  opened.file = file;
  opened.size = opened.identity.size;
  return opened;
}

TTemporaryFile CreateTemporaryFile(const std::string& folder) {
#ifdef _WIN32
  for (int attempt = 0;; ++attempt) {
    const std::string path = folder + TemporaryName();
    errno = 0;
    std::FILE* file = OpenCFile(path, "wbx");
    if (file != nullptr) return TTemporaryFile{file, path, 0};
    if (errno != EEXIST || attempt + 1 >= kNameAttempts) return TTemporaryFile{nullptr, {}, errno};
  }
#else
#ifdef O_TMPFILE
  // Unnamed: a save that is killed before it gives the file a name leaves nothing. The name
  // comes from linking /proc/self/fd/N, so without /proc the named way is taken at once.
  const int unnamed =
      ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    if (::access(DescriptorPath(unnamed).c_str(), F_OK) == 0) return WrapTemporary(unnamed, {});
    ::close(unnamed);
  }
  // Any failure (a kernel or file system without O_TMPFILE, most often) leaves the choice to
  // the named file, whose error, if it fails too, is the one the user sees.
#endif
  for (int attempt = 0;; ++attempt) {
    std::string path = folder + TemporaryName();
    // Noted before it exists, so that no moment is left in which a signal would leave it.
    const int noted = NoteTemporaryName(path);
    // Readable and writable by the owner alone until the save gives it the target's mode:
    // another user must not read a private file's new content while it is being written.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      TTemporaryFile temporary = WrapTemporary(fd, std::move(path));
      if (temporary.file == nullptr) {
        ForgetTemporaryName(noted);
      } else {
        temporary.noted = noted;
      }
      return temporary;
    }
    const int error = errno;
    ForgetTemporaryName(noted);
    if (error != EEXIST || attempt + 1 >= kNameAttempts) return TTemporaryFile{nullptr, {}, error};
  }
#endif
}

int NameTemporaryFile(TTemporaryFile& temporary, const std::string& folder) {
  if (!temporary.path.empty()) return 0;
#ifdef _WIN32
  (void)folder;
  return 0;
#else
  const std::string source = DescriptorPath(fileno(temporary.file));
  for (int attempt = 0;; ++attempt) {
    std::string path = folder + TemporaryName();
    const int noted = NoteTemporaryName(path);
    if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary.path = std::move(path);
      temporary.noted = noted;
      return 0;
    }
    const int error = errno;
    ForgetTemporaryName(noted);
    if (error != EEXIST || attempt + 1 >= kNameAttempts) return error;
  }
#endif
}

int PlaceTemporaryFile(TTemporaryFile& temporary, const std::string& to) {
#ifdef _WIN32
  // Without MOVEFILE_REPLACE_EXISTING the move fails when anything has the name.
  if (MoveFileExW(Wide(temporary.path).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
    temporary.path.clear();
    return 0;
  }
  return ErrnoOf(GetLastError());
#else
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
#endif
}

void RemoveTemporaryFile(TTemporaryFile& temporary) {
  if (!temporary.path.empty()) RemoveFile(temporary.path);
  ForgetTemporaryFile(temporary);
}

void ForgetTemporaryFile(TTemporaryFile& temporary) {
  ForgetTemporaryName(temporary.noted);
  temporary.noted = -1;
  temporary.path.clear();
}

int CFileSeek(std::FILE* file, std::int64_t offset) {
#ifdef _WIN32
  return _fseeki64(file, offset, SEEK_SET);
#else
  return fseeko(file, static_cast<off_t>(offset), SEEK_SET);
#endif
}

bool SyncCFile(std::FILE* file) {
#ifdef _WIN32
  return _commit(_fileno(file)) == 0;
#else
  return ::fsync(fileno(file)) == 0;
#endif
}

void StartSyncCFile(std::FILE* file) {
#ifdef __linux__
  // Its errors are the sync's to report; this one only hurries it.
  (void)::sync_file_range(fileno(file), 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)file;
#endif
}

int CopyOwnerAndMode(std::FILE* file, const std::string& like, TSetId set_id) {
#ifndef _WIN32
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
#else
  (void)file;
  (void)like;
  (void)set_id;
#endif
  return 0;
}

}  // namespace dat
