// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Keeps the programs that this process starts from writing a core file into their folder when
// a signal ends them, for as long as it lives: the core-file size limit is set to 0. POSIX only.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace dat::test_support {

class TNoCoreDumps {
 public:
  TNoCoreDumps() {
    getrlimit(RLIMIT_CORE, &saved_);
    rlimit none = saved_;
    none.rlim_cur = 0;
    EXPECT_EQ(setrlimit(RLIMIT_CORE, &none), 0);
  }
  ~TNoCoreDumps() { setrlimit(RLIMIT_CORE, &saved_); }
  TNoCoreDumps(const TNoCoreDumps&) = delete;
  TNoCoreDumps& operator=(const TNoCoreDumps&) = delete;

 private:
  rlimit saved_{};
};

}  // namespace dat::test_support
#endif
