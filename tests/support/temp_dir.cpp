// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace dat::test_support {

namespace {

// Paths are UTF-8 strings here as everywhere in the program; on Windows the narrow forms of
// std::filesystem::path would go through the ANSI code page instead.
std::filesystem::path FsPath(std::string_view path) {
  // A path built from char8_t text is taken as UTF-8 on every platform.
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string Utf8(const std::filesystem::path& path) {
  // In C++20 u8string gives char8_t text, which does not convert to std::string, so the bytes are
  // copied over.
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

TTempDir::TTempDir() {
  std::random_device random;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto candidate = base / ("datmanager-test-" + std::to_string(random()));
    // False means the name is already taken, so another is tried; other failures throw. Only a
    // folder created here is adopted, which matters because the destructor deletes path_ with all
    // its contents.
    if (std::filesystem::create_directory(candidate)) {
      path_ = Utf8(candidate) + "/";
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TTempDir::~TTempDir() {
  std::error_code ignored;
  // The error_code overload reports failure without throwing a filesystem error from the
  // destructor; a folder that cannot be removed stays behind.
  std::filesystem::remove_all(FsPath(path_), ignored);
}

std::string TTempDir::File(std::string_view name) const {
  // Plain joining, which relies on the slash that ends path_; nothing is created.
  return path_ + std::string(name);
}

std::vector<std::string> TTempDir::Entries() const {
  return EntriesOf(path_);
}

std::vector<std::string> EntriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(FsPath(folder))) {
    names.push_back(Utf8(entry.path().filename()));
  }
  // Directory iteration has no specified order, so sorting makes results comparable.
  std::sort(names.begin(), names.end());
  return names;
}

void CreateFolder(const std::string& path) {
  // The parent must exist; a folder that is already there is no error.
  std::filesystem::create_directory(FsPath(path));
}

void WriteFileBytes(const std::string& path, const TBytes& bytes) {
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // Also catches a failed open, since writing to such a stream leaves it failed.
  if (!out) throw std::runtime_error("cannot write " + path);
}

TBytes ReadFileBytes(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  // Stream buffer iterators take raw characters, so whitespace bytes are kept.
  return TBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace dat::test_support
