// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "platform/thread_count.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace dat {

namespace {

constexpr int kMostThreads = 1024;

constexpr const char* kThreadsVariable = "DAT_THREADS";

// The count that `text` gives, when it is a whole number from 1 to kMostThreads.
std::optional<int> ThreadsIn(const char* text) {
  int value = 0;
  const char* end = text + std::strlen(text);
  const auto [last, error] = std::from_chars(text, end, value);
  if (error == std::errc() && last == end && value >= 1 && value <= kMostThreads) return value;
  return std::nullopt;
}

}  // namespace

int ThreadCount() {
  // DAT_THREADS is read here and in InvalidThreadsVariable only.
  if (const char* text = std::getenv(kThreadsVariable); text != nullptr) {
    if (const std::optional<int> threads = ThreadsIn(text)) return *threads;
  }
  return std::min(UsableCpus(), kMostThreads);
}

std::optional<std::string> InvalidThreadsVariable() {
  const char* text = std::getenv(kThreadsVariable);
  if (text == nullptr || *text == '\0' || ThreadsIn(text)) return std::nullopt;
  return std::string(text);
}

int UsableCpus() {
#ifdef __linux__
  // The CPUs this process may run on: fewer than the machine's under `taskset`, in a
  // container given some cores, or under a batch system. More threads than that only wait.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    if (const int count = CPU_COUNT(&allowed); count > 0) return count;
  }
#endif
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware == 0 ? 1 : static_cast<int>(std::min<unsigned>(hardware, kMostThreads));
}

}  // namespace dat
