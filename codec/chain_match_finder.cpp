#include "codec/chain_match_finder.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>

namespace dat {
namespace {

constexpr std::int32_t kMaxChainWindow = std::numeric_limits<std::uint16_t>::max() + 1;

[[nodiscard]] std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The first `size` bytes at `p` (at most 8) as a little-endian number; only bytes before
// `end` are touched.
[[nodiscard]] std::uint64_t KeyAt(const std::uint8_t* p, const std::uint8_t* end,
                                  std::int32_t size) {
  if constexpr (std::endian::native == std::endian::little) {
    if (end - p >= 8) {
      const std::uint64_t v = Load64(p);
      return size >= 8 ? v : v & ((std::uint64_t{1} << (8 * size)) - 1);
    }
  }
  std::uint64_t v = 0;
  for (std::int32_t k = size - 1; k >= 0; --k) v = (v << 8) | p[k];
  return v;
}

[[nodiscard]] std::uint32_t HashKey(std::uint64_t key, int bits) {
  return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

// Enough buckets that unequal keys rarely share one within a window, few enough that a small
// input does not pay for a large table.
[[nodiscard]] int HashBits(std::size_t size) {
  return std::clamp(static_cast<int>(std::bit_width(size)), 8, 16);
}

// Links every position from which `key` bytes remain to the next position with the same key
// hash, as a distance below `window`, or 0.
void BuildChain(std::span<const std::uint8_t> input, std::int32_t key, std::int32_t window,
                std::vector<std::uint16_t>& next) {
  const auto size = static_cast<std::int32_t>(input.size());
  next.assign(input.size(), 0);
  if (size < key) return;
  const int bits = HashBits(input.size());
  std::vector<std::int32_t> heads(std::size_t{1} << bits, -1);
  const std::uint8_t* begin = input.data();
  const std::uint8_t* end = begin + size;
  for (std::int32_t p = size - key; p >= 0; --p) {
    std::int32_t& head = heads[HashKey(KeyAt(begin + p, end, key), bits)];
    if (head >= 0 && head - p < window) next[p] = static_cast<std::uint16_t>(head - p);
    head = p;
  }
}

// How many bytes from `a` and `b` agree, up to `limit`; both ranges hold `limit` bytes.
[[nodiscard]] std::int32_t MatchLength(const std::uint8_t* a, const std::uint8_t* b,
                                       std::int32_t limit) {
  std::int32_t k = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; k + 8 <= limit; k += 8) {
      const std::uint64_t diff = Load64(a + k) ^ Load64(b + k);
      if (diff != 0) return k + std::countr_zero(diff) / 8;
    }
  }
  while (k < limit && a[k] == b[k]) ++k;
  return k;
}

}  // namespace

TChainMatchFinder::TChainMatchFinder(const TMatchLimits& limits)
    : limits_(limits), long_key_(std::clamp(limits.MinLongLength, 1, 8)) {
  assert(limits.LongWindow <= kMaxChainWindow && limits.Copy2Window <= kMaxChainWindow &&
         limits.Copy3Window <= kMaxChainWindow && limits.Copy4Window <= kMaxChainWindow);
}

void TChainMatchFinder::Reset(std::span<const std::uint8_t> input) {
  input_ = input;
  last_index_ = static_cast<std::int32_t>(input.size()) - 1;
  if (input.empty()) {
    long_next_ = {};
    pair_next_ = {};
    return;
  }
  const std::int32_t short_window =
      std::max({limits_.Copy2Window, limits_.Copy3Window, limits_.Copy4Window});
  BuildChain(input, long_key_, limits_.LongWindow, long_next_);
  BuildChain(input, 2, short_window, pair_next_);
}

TLongMatch TChainMatchFinder::FindLongMatch(std::int32_t position) {
  const std::uint8_t* in = input_.data();
  const std::uint8_t* here = in + position;
  std::int32_t best = 0;
  std::int32_t distance = 0;
  std::int32_t i = position;
  for (std::uint16_t step = long_next_[position]; step != 0; step = long_next_[i]) {
    i += step;
    if (i - position >= limits_.LongWindow) break;
    const std::int32_t limit = std::min(last_index_ - i + 1, limits_.MaxLength);
    if (limit <= best) break;
    if (in[i + best] != here[best]) continue;
    const std::int32_t length = MatchLength(here, in + i, limit);
    if (length > best) {
      best = length;
      distance = i - position;
      if (best == limits_.MaxLength) break;
    }
  }
  if (best < limits_.MinLongLength) return {};
  return {distance, best};
}

std::int32_t TChainMatchFinder::FindShortMatch(std::int32_t position, std::int32_t length) {
  const std::int32_t window = limits_.ShortWindow(length);
  const std::uint8_t* in = input_.data();
  std::int32_t i = position;
  for (std::uint16_t step = pair_next_[position]; step != 0; step = pair_next_[i]) {
    i += step;
    if (i - position >= window || i + length >= last_index_) return 0;
    if (std::memcmp(in + position, in + i, static_cast<std::size_t>(length)) == 0) {
      return i - position;
    }
  }
  return 0;
}

}  // namespace dat
