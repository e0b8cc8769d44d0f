#include "platform/file_system.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// <windows.h> names ReplaceFileW "ReplaceFile"; ours is the one below.
#undef ReplaceFile
#else
#include <fcntl.h>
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

}  // namespace

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(FsPath(path), error);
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
  if (std::rename(from.c_str(), to.c_str()) != 0) return errno;
  // Make the new directory entry itself durable, so a crash cannot bring the old file back.
  const std::string folder = ExtractFilePath(to);
  const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return 0;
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

std::int64_t CFileSize(std::FILE* file) {
#ifdef _WIN32
  const std::int64_t size = _filelengthi64(_fileno(file));
  return size;
#else
  struct stat info {};
  if (::fstat(fileno(file), &info) != 0) return -1;
  if (!S_ISREG(info.st_mode)) {
    errno = EISDIR;
    return -1;
  }
  return info.st_size;
#endif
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

void CopyPermissions(std::FILE* file, const std::string& like) {
#ifndef _WIN32
  struct stat info {};
  if (::stat(like.c_str(), &info) == 0) ::fchmod(fileno(file), info.st_mode & 07777);
#else
  (void)file;
  (void)like;
#endif
}

}  // namespace dat
