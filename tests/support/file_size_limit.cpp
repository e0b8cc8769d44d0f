// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "tests/support/file_size_limit.h"

#include <stdexcept>

#ifndef _WIN32
#include <sys/resource.h>

#include <csignal>
#endif

namespace dat::test_support {

#ifdef _WIN32

// Lowers the process's file-size limit in the constructor and puts the limit and the signal
// handler back in the destructor; on Windows construction throws.
TFileSizeLimit::TFileSizeLimit(std::uint64_t) {
  throw std::logic_error("no file-size limit on Windows; check TFileSizeLimit::kAvailable");
}

TFileSizeLimit::~TFileSizeLimit() = default;

#else

TFileSizeLimit::TFileSizeLimit(std::uint64_t max_bytes) {
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("getrlimit");
  saved_soft_ = limit.rlim_cur;
  // Ignored before the limit drops, so no write can meet the limit while the signal still ends the
  // process.
  saved_handler_ = reinterpret_cast<void*>(std::signal(SIGXFSZ, SIG_IGN));
  // The hard limit stays as it was, which lets the destructor raise the soft one again without
  // privilege.
  limit.rlim_cur = max_bytes;
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit");
}

TFileSizeLimit::~TFileSizeLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = saved_soft_;
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, reinterpret_cast<void (*)(int)>(saved_handler_));
}

#endif

}  // namespace dat::test_support
