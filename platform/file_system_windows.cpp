// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The file calls of file_system.h on Windows, through the wide (UTF-16) API; the errors are
// told as the C runtime's error numbers, so that they read as on every other system.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <windows.h>
// <windows.h> names ReplaceFileW "ReplaceFile"; ours is the one below.
#undef ReplaceFile

#include <cerrno>
#include <cstdio>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/temporary_names.h"

namespace dat {

namespace {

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

}  // namespace

std::string ExecutablePath() {
  std::wstring buffer(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
  if (length == 0) return {};
  const int count =
      WideCharToMultiByte(CP_UTF8, 0, buffer.data(), int(length), nullptr, 0, nullptr, nullptr);
  std::string path(count, '\0');
  WideCharToMultiByte(CP_UTF8, 0, buffer.data(), int(length), path.data(), count, nullptr, nullptr);
  return path;
}

std::optional<TFileIdentity> IdentityOf(const std::string& path) {
  const HANDLE file =
      CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  const TFileIdentity identity = IdentityOfHandle(file);
  CloseHandle(file);
  return identity;
}

TFileIdentity IdentityOf(std::FILE* file) {
  return IdentityOfHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file))));
}

bool IsRegularFile(std::FILE* file) {
  struct _stat64 info {};
  return _fstat64(_fileno(file), &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG;
}

int ReplaceFile(const std::string& from, const std::string& to) {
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
}

int SyncFolder(const std::string& folder) {
  // MoveFileExW with MOVEFILE_WRITE_THROUGH has put the new name on the disk already.
  (void)folder;
  return 0;
}

int FollowLinks(const std::string& path, std::string& destination) {
  // A save replaces the path the user named itself.
  destination = path;
  return 0;
}

int CheckFolderLinks(const std::string& folder, std::string& link) {
  // No folder is shared in the way of the POSIX sticky bit.
  (void)folder;
  (void)link;
  return 0;
}

int ReplaceableError(const std::string& path, TLinks links) {
  (void)links;
  struct _stat64 info {};
  if (_wstat64(Wide(path).c_str(), &info) != 0) return 0;
  return KindError(info);
}

std::size_t DescriptorLimit() {
  // The C runtime's limit on open streams.
  return 512;
}

int OpenCFile(const std::string& path, const char* mode, std::FILE*& file) {
  errno = 0;
  const std::string_view wanted(mode);
  if (wanted == "rb") {
    file = OpenShared(path, GENERIC_READ, OPEN_EXISTING, _O_RDONLY, "rb");
  } else {
    // "x" (fail when the file exists) is C11; the C runtime that MinGW links does not know it.
    const DWORD disposition = wanted == "wbx" ? CREATE_NEW : CREATE_ALWAYS;
    file = OpenShared(path, GENERIC_WRITE, disposition, 0, "wb");
  }
  return file == nullptr ? errno : 0;
}

int OpenFileForReading(const std::string& path, TOpenedFile& opened) {
  opened = {};
  // Shared as every file of ours is (OpenShared); a folder cannot be opened this way at all.
  std::FILE* file = nullptr;
  if (const int error = OpenCFile(path, "rb", file); file == nullptr) return error;
  struct _stat64 info {};
  const int error = _fstat64(_fileno(file), &info) != 0 ? errno : KindError(info);
  if (error != 0) {
    std::fclose(file);
    return error;
  }
  opened.identity = IdentityOf(file);
  opened.file = file;
  opened.size = opened.identity.size;
  return 0;
}

int CreateTemporaryFile(const std::string& folder, TTemporaryFile& temporary) {
  temporary = {};
  for (int attempt = 0;; ++attempt) {
    const std::string path = folder + NewTemporaryName();
    std::FILE* file = nullptr;
    const int error = OpenCFile(path, "wbx", file);
    if (file != nullptr) {
      temporary.file = file;
      temporary.path = path;
      return 0;
    }
    if (error != EEXIST || attempt + 1 >= kTemporaryNameAttempts) return error;
  }
}

int NameTemporaryFile(TTemporaryFile& temporary, const std::string& folder) {
  // Windows names a temporary file when it creates it.
  (void)temporary;
  (void)folder;
  return 0;
}

int PlaceTemporaryFile(TTemporaryFile& temporary, const std::string& to) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails when anything has the name.
  if (MoveFileExW(Wide(temporary.path).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH)) {
    temporary.path.clear();
    return 0;
  }
  return ErrnoOf(GetLastError());
}

int CFileSeek(std::FILE* file, std::int64_t offset) {
  return _fseeki64(file, offset, SEEK_SET) != 0 ? errno : 0;
}

int SyncCFile(std::FILE* file) {
  return _commit(_fileno(file)) != 0 ? errno : 0;
}

void StartSyncCFile(std::FILE* file) {
  // Windows has no head start; SyncCFile does all of it.
  (void)file;
}

TSyncTarget SyncTargetOf(std::FILE* file) {
  return _get_osfhandle(_fileno(file));
}

int SyncFileData(TSyncTarget target) {
  // What _commit does, on the handle alone.
  return FlushFileBuffers(reinterpret_cast<HANDLE>(target)) ? 0 : ErrnoOf(GetLastError());
}

int CopyOwnerAndMode(std::FILE* file, const std::string& like, TSetId set_id) {
  // Windows files carry no POSIX owner or mode bits to copy.
  (void)file;
  (void)like;
  (void)set_id;
  return 0;
}

}  // namespace dat

#endif  // _WIN32
