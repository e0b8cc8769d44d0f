// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/natural_order.h"

#include <algorithm>

#include "platform/file_system.h"

namespace dat {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The digits from `at` on, without leading zeros; `at` moves past the run.
std::string_view DigitRun(std::string_view text, std::size_t& at) {
  const std::size_t start = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  std::string_view run = text.substr(start, at - start);
  while (run.size() > 1 && run.front() == '0') run.remove_prefix(1);
  return run;
}

std::string_view FileNameOf(const std::string& path) {
  return std::string_view(path).substr(ExtractFilePath(path).size());
}

}  // namespace

bool NaturalLess(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Without leading zeros, a longer run is a larger number; runs of one length compare
      // digit by digit. No run is ever converted, so a run of any length is fine.
      const std::string_view x = DigitRun(a, i);
      const std::string_view y = DigitRun(b, j);
      if (x.size() != y.size()) return x.size() < y.size();
      if (x != y) return x < y;
      continue;
    }
    // A digit against any other byte: the digits lie together in the byte values, so this
    // compares a whole run with that byte consistently.
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[j]);
    if (x != y) return x < y;
    ++i;
    ++j;
  }
  return a.size() - i < b.size() - j;
}

void SortByNaturalName(std::vector<std::string>& paths) {
  std::stable_sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
    return NaturalLess(FileNameOf(a), FileNameOf(b));
  });
}

}  // namespace dat
