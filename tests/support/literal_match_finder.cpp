// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "tests/support/literal_match_finder.h"

namespace dat::test_support {

void TLiteralMatchFinder::Reset(std::span<const std::uint8_t> input) {
  Input = input;
  LastIndex = static_cast<std::int32_t>(input.size()) - 1;
}

// Every candidate from 1 to LongWindow - 1 bytes ahead, each compared for up to MaxLength
// steps; a later candidate replaces the best only when strictly longer.
TLongMatch TLiteralMatchFinder::FindLongMatch(std::int32_t position) {
  std::int32_t best = 0;
  std::int32_t d = 0;
  for (std::int32_t i = position + 1; i < position + limits_.longWindow; ++i) {
    for (std::int32_t j = 0; j < limits_.maxLength; ++j) {
      if (i + j > LastIndex) break;
      if (Input[position + j] != Input[i + j]) break;
      if (j > best) {
        best = j;
        d = i - position;
      }
    }
  }
  if (best < limits_.minLongLength - 1) return {};
  return {d, best + 1};
}

// The first candidate in increasing distance whose `len` bytes all agree; candidates stop at
// the window and before touching the last two input bytes.
std::int32_t TLiteralMatchFinder::FindShortMatch(std::int32_t position, std::int32_t len) {
  const std::int32_t w = limits_.ShortWindow(len);
  std::int32_t d = 0;
  for (std::int32_t i = position + 1; i < position + w && d == 0 && i + len < LastIndex; ++i) {
    bool equal = true;
    for (std::int32_t j = 0; j <= len - 1; ++j) {
      if (Input[position + j] != Input[i + j]) equal = false;
    }
    if (equal) d = i - position;
  }
  return d;
}

}  // namespace dat::test_support
