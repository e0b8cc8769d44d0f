// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Makes writes past a given file size fail, as a full disk would, for as long as the guard
// lives: the process's file-size limit is lowered and the signal that the system would send
// is ignored, so the write returns an error instead. Tests run as root, so read-only folders
// cannot stand in for a failing disk. Windows has no such limit: there the tests that need
// one are skipped (each checks kAvailable), and the constructor refuses.
#include <cstdint>

namespace dat::test_support {

class TFileSizeLimit {
 public:
#ifdef _WIN32
  static constexpr bool kAvailable = false;
#else
  static constexpr bool kAvailable = true;
#endif

  explicit TFileSizeLimit(std::uint64_t max_bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  std::uint64_t saved_soft_ = 0;
  void* saved_handler_ = nullptr;
};

}  // namespace dat::test_support
