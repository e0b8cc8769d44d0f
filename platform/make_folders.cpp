// SPDX-License-Identifier: MIT
#include "platform/make_folders.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace dat {

int MakeFolders(const std::string& path) {
  // Paths are UTF-8; the system's own form (UTF-16 on Windows) comes from the u8 string.
  const std::u8string utf8(path.begin(), path.end());
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(utf8), error);
  if (error) return error.value() != 0 ? error.value() : EIO;
  if (!std::filesystem::is_directory(std::filesystem::path(utf8), error)) return ENOTDIR;
  return 0;
}

}  // namespace dat
