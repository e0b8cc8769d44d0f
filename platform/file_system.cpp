#include "platform/file_system.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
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
  if (MoveFileExW(Wide(from).c_str(), Wide(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return 0;
  return int(GetLastError());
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
  const std::string mode_text(mode);
  return _wfopen(Wide(path).c_str(), std::wstring(mode_text.begin(), mode_text.end()).c_str());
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
