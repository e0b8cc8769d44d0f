// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "tests/support/token_mix.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace dat::test_support {

namespace {

// How far back a pair must not recur. Any six neighbouring bytes of a recipe's input that
// could make a long copy hold two neighbouring literals, so literal pairs are kept fresh
// over the long copy's reach. A pair with a marker's zero byte (there is one per step, too
// many for 255 values over that reach) is kept fresh over the copy of four's reach, which
// covers every short copy.
constexpr std::int64_t kLiteralPairMemory = 4096 + 16;
constexpr std::int64_t kMarkerPairMemory = 1024 + 16;

// Picks literal bytes so that no two neighbouring bytes repeat a pair seen within reach.
class TLiteralSource {
 public:
  TLiteralSource(std::uint64_t seed, int alphabet) : random_(seed), alphabet_(alphabet) {
    if (alphabet_ >= 255) last_seen_.assign(65536, -kLiteralPairMemory);
  }

  void Append(TCorpusBytes& bytes, bool before_marker) {
    const int values = std::clamp(alphabet_, 1, 255);
    std::uint8_t chosen = 0;
    for (int attempt = 0; attempt < 64; ++attempt) {
      chosen = static_cast<std::uint8_t>(1 + random_.Below(static_cast<std::uint32_t>(values)));
      if (last_seen_.empty() ||
          (Fresh(bytes, chosen) && (!before_marker || FreshPair(chosen, 0, bytes.size())))) {
        break;
      }
    }
    Push(bytes, chosen);
  }

  // Marker bytes and literals both pass through here so that every pair is remembered.
  void Push(TCorpusBytes& bytes, std::uint8_t value) {
    if (!last_seen_.empty() && !bytes.empty()) {
      last_seen_[Pair(bytes.back(), value)] = static_cast<std::int64_t>(bytes.size());
    }
    bytes.push_back(value);
  }

 private:
  static std::size_t Pair(std::uint8_t a, std::uint8_t b) { return std::size_t{a} << 8 | b; }
  bool FreshPair(std::uint8_t a, std::uint8_t b, std::size_t at) const {
    const std::int64_t memory = a == 0 || b == 0 ? kMarkerPairMemory : kLiteralPairMemory;
    return static_cast<std::int64_t>(at) - last_seen_[Pair(a, b)] >= memory;
  }
  bool Fresh(const TCorpusBytes& bytes, std::uint8_t value) const {
    return bytes.empty() || FreshPair(bytes.back(), value, bytes.size());
  }

  TRandom random_;
  int alphabet_;
  std::vector<std::int64_t> last_seen_;  // by pair: the index of its second byte
};

}  // namespace

TCorpusBytes TokenMix(std::span<const TTokenStep> recipe, std::size_t size, std::uint64_t seed,
                      int alphabet) {
  TCorpusBytes bytes;
  bytes.reserve(size);
  if (recipe.empty()) return bytes;
  TLiteralSource literals(seed, alphabet);
  for (std::size_t step = 0; bytes.size() < size; ++step) {
    const TTokenStep& part = recipe[step % recipe.size()];
    for (int k = 0; k < part.literals && bytes.size() < size; ++k) {
      literals.Append(bytes, k + 1 == part.literals && part.copyLength > 0);
    }
    for (int k = 0; k < part.copyLength && bytes.size() < size; ++k) literals.Push(bytes, 0);
    if (part.literals == 0 && part.copyLength == 0) literals.Append(bytes, false);
  }
  return bytes;
}

TCorpusBytes Base64Text(std::size_t size, std::uint64_t seed) {
  static constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  TRandom random(seed);
  TCorpusBytes bytes;
  bytes.reserve(size);
  while (bytes.size() < size) {
    // Three random bytes give four digits.
    const auto group = static_cast<std::uint32_t>(random.Next() & 0xFFFFFF);
    for (int k = 3; k >= 0 && bytes.size() < size; --k) {
      bytes.push_back(static_cast<std::uint8_t>(kDigits[group >> (6 * k) & 63]));
    }
    if (bytes.size() % 77 == 76 && bytes.size() < size) bytes.push_back('\n');
  }
  return bytes;
}

TCorpusBytes HexDump(std::size_t size, std::uint64_t seed) {
  TRandom random(seed);
  TCorpusBytes bytes;
  bytes.reserve(size + 80);
  char line[80];
  for (std::uint32_t offset = 0; bytes.size() < size; offset += 16) {
    int used = std::snprintf(line, sizeof line, "%08x:", offset);
    for (int k = 0; k < 16; ++k) {
      used += std::snprintf(line + used, sizeof line - static_cast<std::size_t>(used), " %02x",
                            static_cast<unsigned>(random.Below(256)));
    }
    line[used++] = '\n';
    bytes.insert(bytes.end(), line, line + used);
  }
  bytes.resize(size);
  return bytes;
}

}  // namespace dat::test_support
