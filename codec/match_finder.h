// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The search behind the compressor's greedy choices, behind a small interface so that the
// fast search of the program and the exhaustive reference search of the tests can stand in
// for each other. Every implementation must return, for every position, exactly what the
// exhaustive search returns: those answers fix the section bytes.
#include <cstdint>
#include <span>

#include "codec/bit_format.h"

namespace dat {

// The windows and lengths that the search honours. The program uses the format's values;
// tests shrink them so that every boundary is met often in short inputs. Every window counts
// candidates at distances 1 to window - 1.
struct TMatchLimits {
  std::int32_t copy2Window = format::kCopy2Window;
  std::int32_t copy3Window = format::kCopy3Window;
  std::int32_t copy4Window = format::kCopy4Window;
  std::int32_t longWindow = format::kLongCopyWindow;
  // The longest long match; a longer repeat is reported with this length.
  std::int32_t maxLength = format::kMaxLongCopy;
  // A long match shorter than this is no match.
  std::int32_t minLongLength = format::kMinLongCopy;

  // The window of a short match of 2, 3 or 4 bytes.
  [[nodiscard]] constexpr std::int32_t ShortWindow(std::int32_t length) const {
    return length == 2 ? copy2Window : length == 3 ? copy3Window : copy4Window;
  }
};

// A long match: the bytes at the position occur again `distance` bytes later for `length`
// bytes. Distance 0 means there is none.
struct TLongMatch {
  std::int32_t distance = 0;
  std::int32_t length = 0;
  friend bool operator==(const TLongMatch&, const TLongMatch&) = default;
};

class TMatchFinder {
 public:
  virtual ~TMatchFinder() = default;

  [[nodiscard]] virtual const TMatchLimits& Limits() const = 0;
  // Prepares the search over one input, which must stay alive and unchanged until the next
  // Reset. An empty input releases whatever the search holds.
  virtual void Reset(std::span<const std::uint8_t> input) = 0;
  // The nearest of the longest repeats of the bytes at `position` that start 1 to
  // longWindow - 1 bytes later, at most maxLength long and running at most to the last input
  // byte; none when the longest is shorter than minLongLength.
  [[nodiscard]] virtual TLongMatch FindLongMatch(std::int32_t position) = 0;
  // The distance to the nearest exact repeat of the `length` (2, 3 or 4) bytes at `position`
  // that starts within the short window of that length and ends before the last two input
  // bytes; 0 when there is none.
  [[nodiscard]] virtual std::int32_t FindShortMatch(std::int32_t position, std::int32_t length) = 0;
};

}  // namespace dat
