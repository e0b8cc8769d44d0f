// SPDX-License-Identifier: MIT
#include "platform/thread_count.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace dat {

namespace {
constexpr int kMostThreads = 1024;
}

int ThreadCount() {
  // The one place the program reads its environment.
  if (const char* text = std::getenv("DAT_THREADS"); text != nullptr) {
    int value = 0;
    const char* end = text + std::strlen(text);
    const auto [last, error] = std::from_chars(text, end, value);
    if (error == std::errc() && last == end && value >= 1 && value <= kMostThreads) return value;
  }
  const unsigned hardware = std::thread::hardware_concurrency();
  return hardware == 0 ? 1 : static_cast<int>(std::min<unsigned>(hardware, kMostThreads));
}

}  // namespace dat
