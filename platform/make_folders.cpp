// SPDX-License-Identifier: MIT
#include "platform/make_folders.h"

#include <filesystem>

namespace dat {

std::error_code MakeFolders(const std::string& path) {
  // Paths are UTF-8; the system's own form (UTF-16 on Windows) comes from the u8 string.
  const std::filesystem::path folder(std::u8string(path.begin(), path.end()));
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return error;
  if (!std::filesystem::is_directory(folder, error) && !error) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  return error;
}

}  // namespace dat
