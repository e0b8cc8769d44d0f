// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The file helpers that read the same on every system: the questions answered through
// std::filesystem, the path helpers, and the bookkeeping of temporary files. What calls the
// system itself is in file_system_posix.cpp and file_system_windows.cpp.
#include "platform/file_system.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/temporary_names.h"

namespace dat {

namespace {

// What ends a folder's part of a path: Windows takes both slashes and a drive's colon.
#ifdef _WIN32
constexpr std::string_view kSeparators = "\\/:";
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

bool SameFile(const TFileIdentity& a, const TFileIdentity& b) {
  const bool named = a.device != 0 || a.inode != 0;
  return named && a.device == b.device && a.inode == b.inode;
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

void RemoveTemporaryFile(TTemporaryFile& temporary) {
  if (!temporary.path.empty()) RemoveFile(temporary.path);
  ForgetTemporaryFile(temporary);
}

void ForgetTemporaryFile(TTemporaryFile& temporary) {
  ForgetTemporaryName(temporary.noted);
  temporary.noted = -1;
  temporary.path.clear();
}

}  // namespace dat
