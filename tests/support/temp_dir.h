// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// A fresh folder for one test, removed with everything in it when the test ends.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/bytes.h"

namespace dat::test_support {

class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  // The folder, with a trailing separator.
  [[nodiscard]] const std::string& Path() const { return path_; }
  // The full path of a file inside the folder.
  [[nodiscard]] std::string File(std::string_view name) const;
  // The names of the entries in the folder, sorted.
  [[nodiscard]] std::vector<std::string> Entries() const;

 private:
  std::string path_;
};

// The names of the entries in a folder, sorted; and a new folder. Paths are UTF-8.
[[nodiscard]] std::vector<std::string> EntriesOf(const std::string& folder);
void CreateFolder(const std::string& path);

void WriteFileBytes(const std::string& path, const TBytes& bytes);
[[nodiscard]] TBytes ReadFileBytes(const std::string& path);

}  // namespace dat::test_support
