// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Sets the process's limit of open descriptors for as long as it lives; the programs it starts
// inherit it. POSIX only.
#ifndef _WIN32
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>

namespace dat::test_support {

class TDescriptorLimit {
 public:
  explicit TDescriptorLimit(rlim_t most) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = std::min(most, saved_.rlim_max);
    EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  }
  ~TDescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }
  TDescriptorLimit(const TDescriptorLimit&) = delete;
  TDescriptorLimit& operator=(const TDescriptorLimit&) = delete;

 private:
  rlimit saved_{};
};

}  // namespace dat::test_support
#endif
