// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "platform/make_folders.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "platform/file_system.h"

namespace dat {

namespace {

std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

}  // namespace

int MakeFolders(const std::string& path, std::string& link) {
  namespace fs = std::filesystem;
  // Paths are UTF-8; the system's own form (UTF-16 on Windows) comes from the u8 string.
  const fs::path folder(std::u8string(path.begin(), path.end()));
  // One part at a time, so that each part that is there already is checked as it is found:
  // a link planted where a folder was missing is refused like one that was there before.
  fs::path made = folder.root_path();
  for (const fs::path& part : folder.relative_path()) {
    made /= part;
    std::error_code error;
    if (fs::create_directory(made, error)) continue;
    if (const int untrusted = CheckFolderLinks(Utf8(made), link)) return untrusted;
    if (!error) continue;
    std::error_code looked;
    if (fs::exists(made, looked) && !fs::is_directory(made, looked)) return ENOTDIR;
    return error.default_error_condition().value();
  }
  std::error_code error;
  if (!fs::is_directory(folder, error))
    return error ? error.default_error_condition().value() : ENOTDIR;
  return 0;
}

}  // namespace dat
