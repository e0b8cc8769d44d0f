// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "codec/internal/chain_match_finder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>

#include "platform/uninitialized_array.h"

namespace dat {
namespace {

[[maybe_unused]] constexpr std::int32_t kMaxChainWindow =
    std::numeric_limits<std::uint16_t>::max() + 1;

using bytes::Load64;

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

// Asks for the cache line at `address` ahead of its update, where the compiler can.
void PrefetchForWrite(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address, 1);
#else
  static_cast<void>(address);
#endif
}

// Enough buckets that unequal keys rarely share one within the window (a shared bucket costs
// a wasted step on the walk, and on incompressible input a position searched in vain), few
// enough that the tables stay in cache and a small input does not pay for a large table. The
// short chains get 32 buckets per position of their window (their tables are small: 80 KiB
// together for a large input), the long chain 16 (256 KiB).
[[nodiscard]] int HashBits(std::size_t size, std::int32_t window, int per_window_bits) {
  const int for_window = std::bit_width(static_cast<std::uint32_t>(window)) + per_window_bits;
  return std::clamp(static_cast<int>(std::bit_width(size)), 8, std::clamp(for_window, 8, 16));
}

// The 2-byte chain has a bucket for every key (65536 of 4 bytes, so that it links exact
// repeats only) on inputs large enough that the table costs at most a quarter byte per input
// byte.
constexpr std::size_t kExactPairsFrom = std::size_t{1} << 20;

// The deep chains' key of the `key` bytes at `p` (1 to 16, all before `end`), mixed into 64
// bits.
[[nodiscard]] std::uint64_t DeepKey(const std::uint8_t* p, const std::uint8_t* end,
                                    std::int32_t key) {
  constexpr std::uint64_t kMix = 0xC2B2AE3D27D4EB4Full;
  // The program's key in two plain loads: the room checks of KeyAt cost 3 to 4 % of the
  // time on repeated records.
  if (key == 16) return Load64(p) ^ std::rotl(Load64(p + 8) * kMix, 31);
  const std::uint64_t low = KeyAt(p, end, std::min(key, 8));
  const std::uint64_t high = key > 8 ? KeyAt(p + 8, end, key - 8) : 0;
  return low ^ std::rotl(high * kMix, 31);
}

// The deep chain is built for a block when, in the block before, more steps than input bytes
// were taken with the best already at the deep key, and kept while more than one in kKeepDeep.
// Building a position's deep link costs about one step, and the deep chain spares a part of
// those steps only: of 16 MiB of cells drawn from 8 records it spares 85 % (2.5 such steps a
// byte), from 2 records 41 % (2.6 a byte), from 64 records 12 % (0.2 a byte, where building
// it made the whole a third slower). The deeper chain is built by the same rule, counting the
// steps taken with the best at its key.
constexpr std::int64_t kBuildDeep = 1;
constexpr std::int64_t kKeepDeep = 4;

}  // namespace

template <bool kExact>
std::uint32_t TChainMatchFinder::TChain::Link(std::int32_t p, std::uint64_t bytes) {
  const std::uint64_t key_bytes = bytes & mask;
  std::int32_t& head =
      heads[kExact ? static_cast<std::uint32_t>(key_bytes) : HashKey(key_bytes, bits)];
  // A head below p is left from an earlier block's scan: as unsigned, its distance is huge.
  const auto distance = static_cast<std::uint32_t>(head - p);
  head = p;
  return distance < static_cast<std::uint32_t>(window) ? distance : 0;
}

TChainMatchFinder::TChainMatchFinder(const TMatchLimits& limits, std::int32_t block_size,
                                     TDeepChain deep, std::int32_t deep_key, TLinkLayout layout,
                                     TShortChains shorts)
    : limits_(limits),
      block_size_(block_size),
      reach_(std::max(
          {limits.longWindow, limits.copy2Window, limits.copy3Window, limits.copy4Window})),
      short_mode_(shorts),
      deep_mode_(deep),
      deep_key_(std::clamp(deep_key, 1, 16)) {
  assert(limits.longWindow <= kMaxChainWindow && limits.copy2Window <= kMaxChainWindow &&
         limits.copy3Window <= kMaxChainWindow && limits.copy4Window <= kMaxChainWindow);
  assert(block_size > 0);
  long_key_ = std::clamp(limits.minLongLength, 1, 8);
  repeat_wins_ =
      limits.longWindow > 1 && limits.maxLength >= limits.minLongLength && limits.maxLength >= 1;
  // A repeat of 4 bytes repeats 3, so the 3-byte chain, over the larger of the two windows,
  // holds the candidates of both.
  chains_ = {{{long_key_, limits.longWindow},
              {2, limits.copy2Window},
              {3, std::max(limits.copy3Window, limits.copy4Window)}}};
  for (TChain& chain : chains_) {
    chain.mask = chain.key >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * chain.key)) - 1;
  }
  static_assert(TNarrowLinks::Fits({format::kLongCopyWindow, format::kCopy2Window,
                                    std::max(format::kCopy3Window, format::kCopy4Window)}),
                "the program's windows fit the narrow links");
  wide_ = layout == TLinkLayout::Wide ||
          !TNarrowLinks::Fits({chains_[0].window, chains_[1].window, chains_[2].window});
  zero_links_exclude_repeat_ =
      !wide_ && (!repeat_wins_ || (limits.maxLength >= 2 && chains_[1].window > 1));
}

void TChainMatchFinder::Reset(std::span<const std::uint8_t> input) {
  input_ = input;
  last_index_ = static_cast<std::int32_t>(input.size()) - 1;
  block_start_ = 0;
  block_end_ = 0;
  checked_ = -1;
  // The first block has no walks before it to tell: it has the short links, unless never.
  short_uses_ = std::numeric_limits<std::int64_t>::max() / 2;
  deep_built_ = false;
  deep_steps_ = 0;
  deeper_built_ = false;
  deeper_steps_ = 0;
  // The deeper chain's memory is taken when a block first builds it (most inputs never do).
  deeper_links_.reset();
  deeper_heads_ = {};
  if (input.empty()) {
    narrow_links_.reset();
    wide_links_.reset();
    heads_ = {};
    deep_links_.reset();
    deep_heads_ = {};
    return;
  }
  const auto size = static_cast<std::int32_t>(input.size());
  const std::int64_t span = std::int64_t{block_size_} + 2 * std::int64_t{reach_};
  const auto entries = static_cast<std::size_t>(std::min<std::int64_t>(size, span));
  if (wide_) {
    wide_links_ = MakeUninitializedArray<TWideLinks>(entries);
  } else {
    narrow_links_ = MakeUninitializedArray<TNarrowLinks>(entries);
  }
  std::size_t buckets = 0;
  for (TChain& chain : chains_) {
    chain.bits = HashBits(input.size(), chain.window, &chain == &chains_[0] ? 3 : 4);
  }
  exact_pairs_ = input.size() >= kExactPairsFrom;
  if (exact_pairs_) chains_[1].bits = 8 * chains_[1].key;
  for (const TChain& chain : chains_) {
    buckets += std::size_t{1} << chain.bits;
  }
  heads_.assign(buckets, 0);
  if (deep_mode_ != TDeepChain::Never) {
    deep_links_ = MakeUninitializedArray<std::uint16_t>(
        static_cast<std::size_t>(std::min<std::int64_t>(size, span)));
    deep_bits_ = HashBits(input.size(), limits_.longWindow, 2);
    deep_heads_.assign(std::size_t{1} << deep_bits_, 0);
  }
  std::size_t first = 0;
  for (TChain& chain : chains_) {
    chain.heads = heads_.data() + first;
    first += std::size_t{1} << chain.bits;
  }
  ClearHeads();
}

TLongMatch TChainMatchFinder::FindLongMatchWide(std::int32_t position) {
  return FindLongMatchIn<TWideLinks>(position);
}

std::int32_t TChainMatchFinder::FindShortMatchWide(std::int32_t position, std::int32_t length) {
  return FindShortMatchIn<TWideLinks>(position, length);
}

bool TChainMatchFinder::NoCandidateWide(std::int32_t position) const {
  return LinksOf<TWideLinks>()[position - block_start_].None();
}

void TChainMatchFinder::ClearHeads() {
  // An empty bucket holds a position so far ahead that its distance exceeds every window.
  std::fill(heads_.begin(), heads_.end(), std::numeric_limits<std::int32_t>::max());
  std::fill(deep_heads_.begin(), deep_heads_.end(), std::numeric_limits<std::int32_t>::max());
  std::fill(deeper_heads_.begin(), deeper_heads_.end(), std::numeric_limits<std::int32_t>::max());
}

// Links every position of the block, and of the reach after it, to the next position with the
// same key hash, as a distance below the chain's window, or 0; all chains in one backward
// scan. The scan starts a further reach beyond, so that every link it keeps has seen all the
// positions that it could point to. Heads left from the previous block need no clearing when
// the blocks go forward: a head below the position is rejected by Link, and a head above it
// lies within this scan, which has then already overwritten it.
void TChainMatchFinder::BuildBlock(std::int32_t start, bool for_short_matches) {
  if (start < block_start_) ClearHeads();
  // The position NoCandidateAt covered is covered no longer.
  checked_ = -1;
  const auto size = static_cast<std::int32_t>(input_.size());
  const std::int64_t walked = block_end_ - block_start_;
  const bool short_chains = short_mode_ == TShortChains::WherePays &&
                            (for_short_matches || short_uses_ > ShortUsesWorthChains());
  short_uses_ = 0;
  short_budget_ = short_chains || short_mode_ == TShortChains::Never
                      ? std::numeric_limits<std::int64_t>::max()
                      : ShortUsesWorthChains();
  deep_built_ = deep_mode_ == TDeepChain::Always ||
                (deep_mode_ == TDeepChain::WherePays &&
                 deep_steps_ * (deep_built_ ? kKeepDeep : kBuildDeep) > walked);
  deeper_built_ =
      deep_mode_ == TDeepChain::Always ||
      (deep_built_ && deeper_steps_ * (deeper_built_ ? kKeepDeep : kBuildDeep) > walked);
  deep_steps_ = 0;
  deeper_steps_ = 0;
  if (deeper_built_ && !deeper_links_) {
    deeper_links_ = MakeUninitializedArray<std::uint16_t>(static_cast<std::size_t>(
        std::min<std::int64_t>(size, std::int64_t{block_size_} + 2 * std::int64_t{reach_})));
    deeper_heads_.assign(std::size_t{1} << deep_bits_, std::numeric_limits<std::int32_t>::max());
  }
  block_start_ = start;
  block_end_ =
      static_cast<std::int32_t>(std::min<std::int64_t>(size, std::int64_t{start} + block_size_));
  const auto scan_end = static_cast<std::int32_t>(
      std::min<std::int64_t>(size, std::int64_t{block_end_} + 2 * std::int64_t{reach_}));
  if (deep_built_) BuildDeepLinks(scan_end);
  if (wide_) {
    BuildLinksOfLayout<TWideLinks>(scan_end, short_chains);
  } else {
    BuildLinksOfLayout<TNarrowLinks>(scan_end, short_chains);
  }
}

template <typename TLinks>
void TChainMatchFinder::BuildLinksOfLayout(std::int32_t scan_end, bool short_chains) {
  if (!short_chains) {
    BuildLinks<TLinks, false, false>(scan_end);
  } else if (exact_pairs_) {
    BuildLinks<TLinks, true, true>(scan_end);
  } else {
    BuildLinks<TLinks, false, true>(scan_end);
  }
}

// BuildBlock's scan of the three chains (or of the long one alone, without kShortChains) over
// the block and the reach after it, into the links of the finder's layout.
template <typename TLinks, bool kExactPairs, bool kShortChains>
void TChainMatchFinder::BuildLinks(std::int32_t scan_end) {
  const std::int32_t start = block_start_;
  const auto size = static_cast<std::int32_t>(input_.size());
  TLinks* links = LinksOf<TLinks>() - start;
  const std::uint8_t* begin = input_.data();
  const std::uint8_t* end = begin + size;
  std::int32_t p = scan_end - 1;
  // The last bytes, where keys run out and 8 bytes cannot be loaded at once.
  for (; p >= start && size - p < 8; --p) {
    const std::uint64_t bytes = KeyAt(begin + p, end, size - p);
    std::array<std::uint32_t, kChains> next{};
    if (size - p >= chains_[0].key) next[0] = chains_[0].Link(p, bytes);
    if constexpr (kShortChains) {
      if (size - p >= chains_[1].key) next[1] = chains_[1].Link<kExactPairs>(p, bytes);
      if (size - p >= chains_[2].key) next[2] = chains_[2].Link(p, bytes);
    } else {
      next[1] = next[2] = 1;
    }
    links[p].Set(next[0], next[1], next[2]);
  }
  // Inside a run of one byte every key equals the next position's, so each link is 1 and the
  // buckets need updating only where the run begins; this spares a long run the hashing.
  const bool runs_link_to_next =
      std::all_of(chains_.begin(), chains_.end(),
                  [](const TChain& chain) { return chain.key <= 7 && chain.window > 1; });
  bool in_run = false;
  std::array<TChain, kChains> chains = chains_;
  const TChain& long_chain = chains[0];
  // The long chain's buckets and the exact pairs' are the largest tables (256 KiB each for a
  // large input) and miss the cache on most updates: the buckets of a position this far ahead
  // in the scan are fetched early, so that the misses overlap the work on the positions before
  // it. (On random bytes the pairs' bucket took a third of the scan's samples; fetched early,
  // the whole took 2 to 3 % less time. The 3-byte chain's smaller table fetched early too, or
  // all of them 32 positions ahead, gained nothing.)
  constexpr std::int32_t kPrefetchAhead = 16;
  for (; p >= start; --p) {
    const std::uint64_t bytes = KeyAt(begin + p, end, 8);
    TLinks& here = links[p];
    if (runs_link_to_next && bytes == (bytes & 0xFF) * 0x0101010101010101ull) {
      here.Set(1, 1, 1);
      in_run = true;
      continue;
    }
    if (p >= kPrefetchAhead) {
      const std::uint64_t ahead = KeyAt(begin + p - kPrefetchAhead, end, 8);
      PrefetchForWrite(&long_chain.heads[HashKey(ahead & long_chain.mask, long_chain.bits)]);
      if constexpr (kExactPairs && kShortChains) {
        PrefetchForWrite(&chains[1].heads[static_cast<std::uint32_t>(ahead & 0xFFFF)]);
      }
    }
    if (in_run) {
      const std::uint64_t run = KeyAt(begin + p + 1, end, 8);
      static_cast<void>(chains[0].Link(p + 1, run));
      if constexpr (kShortChains) {
        static_cast<void>(chains[1].Link<kExactPairs>(p + 1, run));
        static_cast<void>(chains[2].Link(p + 1, run));
      }
      in_run = false;
    }
    const std::uint32_t long_link = chains[0].Link(p, bytes);
    if constexpr (kShortChains) {
      const std::uint32_t link2 = chains[1].Link<kExactPairs>(p, bytes);
      here.Set(long_link, link2, chains[2].Link(p, bytes));
    } else {
      here.Set(long_link, 1, 1);
    }
  }
}

// The deep chains' links over the block's scan, as the long chain's are built (see
// BuildBlock): positions too near the end to hold a key are on no chain of it. The deeper
// chain's key hash mixes the deep key of the position with that of the position a key later.
void TChainMatchFinder::BuildDeepLinks(std::int32_t scan_end) {
  const auto size = static_cast<std::int32_t>(input_.size());
  const std::uint8_t* begin = input_.data();
  const std::uint8_t* end = begin + size;
  std::uint16_t* links = deep_links_.get() - block_start_;
  std::uint16_t* deeper = deeper_built_ ? deeper_links_.get() - block_start_ : nullptr;
  const auto window = static_cast<std::uint32_t>(limits_.longWindow);
  constexpr std::uint64_t kMix = 0x9FB21C651E98DF25ull;
  // The deep keys of the last positions scanned, by position modulo their number: the deeper
  // key of p is made of p's and that of p + deep_key_, scanned deep_key_ steps before (loading
  // and mixing those 16 bytes again cost records of two kinds a tenth of the time).
  std::array<std::uint64_t, 32> recent{};
  static_assert(recent.size() > 16);
  for (std::int32_t p = scan_end - 1; p >= block_start_; --p) {
    if (size - p < deep_key_) {
      links[p] = 0;
      if (deeper_built_) deeper[p] = 0;
      continue;
    }
    const std::uint64_t key = DeepKey(begin + p, end, deep_key_);
    recent[static_cast<std::size_t>(p) % recent.size()] = key;
    std::int32_t& head = deep_heads_[HashKey(key, deep_bits_)];
    const auto distance = static_cast<std::uint32_t>(head - p);
    head = p;
    links[p] = distance < window ? static_cast<std::uint16_t>(distance) : 0;
    if (!deeper_built_) continue;
    if (size - p < 2 * deep_key_) {
      deeper[p] = 0;
      continue;
    }
    // The first deep_key_ positions of the scan have no such key scanned yet.
    const std::uint64_t later =
        p + deep_key_ < scan_end ? recent[static_cast<std::size_t>(p + deep_key_) % recent.size()]
                                 : DeepKey(begin + p + deep_key_, end, deep_key_);
    const std::uint64_t key2 = key ^ std::rotl(later * kMix, 17);
    std::int32_t& head2 = deeper_heads_[HashKey(key2, deep_bits_)];
    const auto distance2 = static_cast<std::uint32_t>(head2 - p);
    head2 = p;
    deeper[p] = distance2 < window ? static_cast<std::uint16_t>(distance2) : 0;
  }
}

}  // namespace dat
