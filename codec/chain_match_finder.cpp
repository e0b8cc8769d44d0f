#include "codec/chain_match_finder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>

namespace dat {
namespace {

constexpr std::int32_t kMaxChainWindow = std::numeric_limits<std::uint16_t>::max() + 1;

[[nodiscard]] std::uint64_t Load64(const std::uint8_t* p) {
  return TChainMatchFinder::Load64(p);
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

// Enough buckets that unequal keys rarely share one within the window (a shared bucket costs
// a wasted step on the walk), few enough that the tables stay in cache and a small input does
// not pay for a large table.
[[nodiscard]] int HashBits(std::size_t size, std::int32_t window) {
  const int for_window = std::bit_width(static_cast<std::uint32_t>(window)) + 3;
  return std::clamp(static_cast<int>(std::bit_width(size)), 8, std::clamp(for_window, 8, 16));
}

// A chain under construction: the hash buckets' nearest positions so far, and the links.
struct TChainBuild {
  std::int32_t key;
  std::int32_t window;
  std::int32_t* heads;
  std::uint64_t mask;
  int bits;

  [[nodiscard]] std::uint16_t Link(std::int32_t p, std::uint64_t bytes) {
    std::int32_t& head = heads[HashKey(bytes & mask, bits)];
    const std::int32_t distance = head - p;
    head = p;
    return distance < window ? static_cast<std::uint16_t>(distance) : 0;
  }
};

constexpr int kChains = 4;

// Links every position from which a chain's key bytes remain to the next position with the
// same key hash, as a distance below the chain's window, or 0; all chains in one backward
// scan.
template <typename TLinks>
void BuildChains(std::span<const std::uint8_t> input, std::array<TChainBuild, kChains>& chains,
                 std::vector<std::int32_t>& heads, TLinks* links) {
  const auto size = static_cast<std::int32_t>(input.size());
  std::size_t buckets = 0;
  for (TChainBuild& chain : chains) {
    chain.bits = HashBits(input.size(), chain.window);
    buckets += std::size_t{1} << chain.bits;
  }
  // An empty bucket holds a position so far ahead that its distance exceeds every window.
  heads.assign(buckets, std::numeric_limits<std::int32_t>::max());
  std::size_t first = 0;
  for (int c = 0; c < kChains; ++c) {
    chains[c].heads = heads.data() + first;
    first += std::size_t{1} << chains[c].bits;
    chains[c].mask =
        chains[c].key >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * chains[c].key)) - 1;
  }
  const std::uint8_t* begin = input.data();
  const std::uint8_t* end = begin + size;
  std::int32_t p = size - 1;
  // The last bytes, where keys run out and 8 bytes cannot be loaded at once.
  for (; p >= 0 && size - p < 8; --p) {
    const std::uint64_t bytes = KeyAt(begin + p, end, size - p);
    for (int c = 0; c < kChains; ++c) {
      links[p].next[c] = size - p >= chains[c].key ? chains[c].Link(p, bytes) : 0;
    }
  }
  // Inside a run of one byte every key equals the next position's, so each link is 1 and the
  // buckets need updating only where the run begins; this spares a long run the hashing.
  const bool runs_link_to_next =
      std::all_of(chains.begin(), chains.end(),
                  [](const TChainBuild& chain) { return chain.key <= 7 && chain.window > 1; });
  bool in_run = false;
  for (; p >= 0; --p) {
    const std::uint64_t bytes = KeyAt(begin + p, end, 8);
    TLinks& here = links[static_cast<std::size_t>(p)];
    if (runs_link_to_next && bytes == (bytes & 0xFF) * 0x0101010101010101ull) {
      here.next[0] = here.next[1] = here.next[2] = here.next[3] = 1;
      in_run = true;
      continue;
    }
    if (in_run) {
      const std::uint64_t run = KeyAt(begin + p + 1, end, 8);
      for (TChainBuild& chain : chains) static_cast<void>(chain.Link(p + 1, run));
      in_run = false;
    }
    here.next[0] = chains[0].Link(p, bytes);
    here.next[1] = chains[1].Link(p, bytes);
    here.next[2] = chains[2].Link(p, bytes);
    here.next[3] = chains[3].Link(p, bytes);
  }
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
    links_.reset();
    return;
  }
  links_ = std::make_unique_for_overwrite<TLinks[]>(input.size());
  std::array<TChainBuild, kChains> chains = {{
      {long_key_, limits_.LongWindow, nullptr, 0, 0},
      {2, limits_.Copy2Window, nullptr, 0, 0},
      {3, limits_.Copy3Window, nullptr, 0, 0},
      {4, limits_.Copy4Window, nullptr, 0, 0},
  }};
  std::vector<std::int32_t> heads;
  BuildChains(input, chains, heads, links_.get());
}

}  // namespace dat
