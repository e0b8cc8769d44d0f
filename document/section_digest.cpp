// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/section_digest.h"

#include <bit>

#include "platform/bytes.h"

namespace dat {

namespace {

// Hashes a byte span in one forward pass and pairs the result with the span's length. Hash64 feeds
// whole stripes through Round into four accumulators, folds those together with Merge, then takes
// the remaining bytes in ever smaller steps before a final mix. No state is kept between calls,
// and the arithmetic is unsigned, so overflow wraps modulo 2^64 and is part of the result.
constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87u;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4Fu;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9u;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63u;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5u;

// The input is taken in stripes of four lanes of eight bytes, each lane into its own
// accumulator, so that the four multiplications of a stripe do not wait for one another.
constexpr std::size_t kLane = 8;
constexpr std::size_t kStripe = 4 * kLane;

std::uint64_t Round(std::uint64_t accumulator, std::uint64_t lane) {
  accumulator += lane * kPrime2;
  accumulator = std::rotl(accumulator, 31);
  return accumulator * kPrime1;
}

std::uint64_t Merge(std::uint64_t hash, std::uint64_t accumulator) {
  hash ^= Round(0, accumulator);
  return hash * kPrime1 + kPrime4;
}

// Built from single bytes, so neither the alignment of p nor the machine's byte order affects the
// value: bytes 01 02 00 00 give 0x201.
std::uint32_t LoadLittleEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

}  // namespace

std::uint64_t Hash64(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  std::uint64_t hash = 0;
  // An input under 32 bytes, the empty one included, skips the accumulators and starts from
  // kPrime5.
  if (left >= kStripe) {
    std::uint64_t v1 = kPrime1 + kPrime2;
    std::uint64_t v2 = kPrime2;
    std::uint64_t v3 = 0;
    std::uint64_t v4 = 0 - kPrime1;
    for (; left >= kStripe; left -= kStripe, p += kStripe) {
      v1 = Round(v1, bytes::LoadLittleEndian64(p));
      v2 = Round(v2, bytes::LoadLittleEndian64(p + kLane));
      v3 = Round(v3, bytes::LoadLittleEndian64(p + 2 * kLane));
      v4 = Round(v4, bytes::LoadLittleEndian64(p + 3 * kLane));
    }
    hash = std::rotl(v1, 1) + std::rotl(v2, 7) + std::rotl(v3, 12) + std::rotl(v4, 18);
    hash = Merge(Merge(Merge(Merge(hash, v1), v2), v3), v4);
  } else {
    hash = kPrime5;
  }
  // The full length goes in, not what is left: 45 bytes leave 13 here, taken as one lane, one
  // four-byte word and one single byte.
  hash += static_cast<std::uint64_t>(bytes.size());
  for (; left >= kLane; left -= kLane, p += kLane) {
    hash ^= Round(0, bytes::LoadLittleEndian64(p));
    hash = std::rotl(hash, 27) * kPrime1 + kPrime4;
  }
  if (left >= 4) {
    hash ^= std::uint64_t{LoadLittleEndian32(p)} * kPrime1;
    hash = std::rotl(hash, 23) * kPrime2 + kPrime3;
    left -= 4;
    p += 4;
  }
  for (; left > 0; --left, ++p) {
    hash ^= *p * kPrime5;
    hash = std::rotl(hash, 11) * kPrime1;
  }
  // The last mix spreads every input bit over the whole hash.
  hash ^= hash >> 33;
  hash *= kPrime2;
  hash ^= hash >> 29;
  hash *= kPrime3;
  hash ^= hash >> 32;
  return hash;
}

TSectionDigest DigestOf(std::span<const std::uint8_t> bytes) {
  return TSectionDigest{static_cast<std::int64_t>(bytes.size()), Hash64(bytes)};
}

}  // namespace dat
