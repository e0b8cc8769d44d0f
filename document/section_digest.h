// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// A section's bytes as a short digest, so that two DAT files can be compared section by section
// while only one section is in memory: the size and a 64-bit hash of the bytes (XXH64, seed 0).
// Two sections with different bytes share a digest only by a collision of the hash, one chance
// in about 2^64 for a pair; a diff that matched sections by their bytes would say the same in
// every other case.
#include <cstdint>
#include <span>

namespace dat {

struct TSectionDigest {
  std::int64_t size = 0;
  std::uint64_t hash = 0;

  bool operator==(const TSectionDigest&) const = default;
  auto operator<=>(const TSectionDigest&) const = default;
};

[[nodiscard]] TSectionDigest DigestOf(std::span<const std::uint8_t> bytes);

// XXH64 of the bytes with seed 0.
[[nodiscard]] std::uint64_t Hash64(std::span<const std::uint8_t> bytes);

}  // namespace dat
