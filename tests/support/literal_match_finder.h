// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The compressor's search in its plainest form, candidate by candidate and
// byte by byte, with the windows and lengths as parameters. Far too slow for the program; it
// is the reference the fast search is checked against.
#include <cstdint>
#include <span>

#include "codec/match_finder.h"

namespace dat::test_support {

class TLiteralMatchFinder final : public TMatchFinder {
 public:
  explicit TLiteralMatchFinder(const TMatchLimits& limits = {}) : limits_(limits) {}

  [[nodiscard]] const TMatchLimits& Limits() const override { return limits_; }
  void Reset(std::span<const std::uint8_t> input) override;
  [[nodiscard]] TLongMatch FindLongMatch(std::int32_t position) override;
  [[nodiscard]] std::int32_t FindShortMatch(std::int32_t position, std::int32_t length) override;

 private:
  TMatchLimits limits_;
  std::span<const std::uint8_t> Input;
  std::int32_t LastIndex = -1;
};

}  // namespace dat::test_support
