// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The program's match finder: next-occurrence chains walked nearest first.
//
// The compressor looks for repeats of the current bytes later in the input, because the
// reader rebuilds a section from its end. Its answers are defined by an exhaustive search:
// the long match is the nearest of the longest repeats among the 4095 following positions
// (capped at 256 bytes, at least 6), a short match is the nearest exact repeat of 2, 3 or 4
// bytes within 255, 511 or 1023 bytes that ends before the last two input bytes. Done
// literally that costs up to 4095 x 256 byte comparisons per step.
//
// Here a backward scan links every position to the next position whose leading bytes hash
// alike, once for each key: the long match's minimum length (6 bytes) and the short matches'
// 2 and 3 bytes (a repeat of 4 bytes is one of 3 bytes, so the 3-byte chain, over the 4-byte
// match's larger window, serves both). A link holds the distance to that next position, or 0
// when it lies outside the key's window (then every later one does too). The program's windows
// (4096, 256 and 1024) put a link below 2^12, 2^8 and 2^10, so a position's three links share
// one 32-bit word; other limits (tests go up to windows of 65536) take three 16-bit links, a
// layout chosen once for the finder's limits, with the same answers. (A fourth chain for 4-byte
// keys cost a fifth of the time on random bytes and a tenth on text, and spared no walk as much.)
// Walking a chain from a position visits, in increasing distance, a superset of the positions whose
// leading bytes equal the position's own: every candidate that can match at least the key length is
// on it, and a hash collision only adds a candidate that the byte comparison then rejects. On
// inputs of a megabyte and more the 2-byte chain has a bucket for each of the 65536 pairs (256
// KiB): its links then join exact repeats only, and the 2-byte search and the check for any
// candidate meet no collisions there (whole-process timings of alternating runs: 1.1 to 1.6 %
// less time on random bytes, levels, text and repeated records).
//
// A link depends only on the positions up to a window ahead. So the links are built for a
// block of 64 Ki positions at a time, as the compressor reaches it: the scan starts two
// windows past the block, keeps the links of the block and of the window after it (where
// walks from inside the block can go) and lets the last window only fill the hash buckets.
// The links then stay in cache, and their memory is fixed (for the program's limits about 290
// KiB, or 1 MiB for the compressor's own finder, which builds 256 Ki positions at a time)
// whatever the input.
// In a run of one byte every key equals the next position's, so the scan links each such
// position to the next without hashing it.
//
// Long match: walk the long chain nearest first and keep the longest match seen, replacing it
// only by a strictly longer one, which is exactly the exhaustive search's tie-break (the
// nearest of the longest). Three rules skip work without changing the answer:
//  - a candidate is first tested at the byte just past the current best length, together
//    with the three before it once there are three, and the 23 before it once there are 23;
//    if one differs it cannot be longer and is passed over after one comparison (on level
//    data, four bytes rather than one leave a fifth fewer mispredicted branches; where a few
//    records repeat, most candidates share the first bytes, and 24 leave a sixth less time);
//  - candidates further along have less room before the end of the input, so the walk stops
//    as soon as a candidate's room (capped at the length limit) is no more than the best;
//  - the walk stops at once when a match reaches the length limit (256): nothing can beat it.
// Runs of one byte (a level's zero padding) would put hundreds of candidates on a chain, one
// per byte of every run in the window. When a candidate lies inside a run of here's first
// byte, and here starts with a run of R bytes (capped at the length limit), every candidate of
// that run whose run is longer than R matches exactly R bytes, so the nearest of them wins
// over the others; the one whose run is exactly R long may match further; the rest match
// less than R. So the walk tests the run's first candidate and that one, and goes on along
// the chain from the run's last position with the key. Surviving candidates are compared 8
// bytes at a time. On a run of one byte or a short
// periodic pattern the first candidate already reaches 256; on random bytes the chains are
// nearly empty; on many near-equal records the byte-at-best test throws out the also-rans.
// Candidates whose key differs can never reach the minimum length, so leaving them out
// changes nothing either.
//
// Records of a few kinds in every order (a level's empty cells and walls) put hundreds of
// candidates on one long chain, most of them sharing far more than the key with here, and the
// walk visits each. So a block whose walks took many steps with the best already at 16 bytes
// gets a deep chain too: links, as the long chain's, between positions whose first 16 bytes
// hash alike. Once the best reaches 16 bytes at a candidate c, every later candidate that can
// still win matches more than the best, so its first 16 bytes are here's, which are c's (c
// matches here for at least the best); so it lies on c's deep chain, after c, and that chain
// visits in increasing distance a superset of them. The walk goes on along it from c with
// the same rules (the runs' rule with the deep key in place of the long one: the positions of
// a run on the deep chain are those whose 16 bytes lie inside the run), and leaves out only
// candidates that cannot win: the answer is the one the long chain gives. Whether a block has
// the deep chain changes only the time, never the answer.
// Cells of two kinds still put a hundred candidates on the deep chain, most of them sharing 30
// bytes and more with here. So a block whose walks took many steps with the best already at 32
// bytes gets a deeper chain as well, of positions whose first 32 bytes hash alike, and the
// walk goes on along it once its best reaches 32 bytes at a candidate: by the same argument,
// with 32 for 16, every later candidate that can still win lies on that candidate's deeper
// chain. (On 16 MiB of cells drawn from 2 records this took a seventh off the whole time; on
// 8 records, whose walks seldom reach 32 bytes, the blocks do not build it.)
//
// Records of a few kinds cover a file with long copies: on 16 MiB drawn from 2, 8 or 64 records
// the walk asks for a short match 0, 0 and 322 times, and never finds a position without a
// candidate, so the 2- and 3-byte links, a good part of each block's scan, go unused. So a
// block whose walks used them fewer than one time in kShortUsesPer positions (short searches,
// and stretches of positions found to have no candidate) leaves them out of the next block's
// scan and sets every short link to 1: each position is then a candidate for the one before,
// so a short search visits every position in its window, nearest first, as the exhaustive
// search does, and no position is said to have no candidate. Should such a block's walks ask
// more often than that after all, the block is built again from there with the short links (so
// a block's searches without them stay few). Whether a block has the short links changes only
// the time, never the answer.
//
// Short match: walk the chain of the asked length (for 4 bytes the 3-byte chain: every
// 4-byte repeat lies on it) nearest first and return the first exact repeat of the asked
// length (usually the first candidate); the walk ends at the asked length's window edge or
// when a candidate would reach either of the last two input bytes, because every later
// candidate would then too. This is the exhaustive search's "first match in increasing
// distance", so the distance is the same.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

#include "codec/bit_format.h"
#include "codec/match_finder.h"
#include "platform/bytes.h"

namespace dat {

class TChainMatchFinder final : public TMatchFinder {
 public:
  // Positions whose links are built at a time; with the reach around them they stay in cache.
  static constexpr std::int32_t kBlockSize = 1 << 16;

  // The key of the deep chain, which the long-match walk follows once its best reaches it; the
  // deeper chain's is twice as long.
  static constexpr std::int32_t kDeepKey = 16;
  // When the deep chains are built for a block: each where the previous block's walks made many
  // steps that it would have spared (the program's choice), both always, or never. Tests force
  // each.
  enum class TDeepChain : std::uint8_t { WherePays, Always, Never };
  // How a position's links are stored: in one word where the windows allow (the program's
  // choice), or always in three 16-bit links. Tests force the wide one to hold it to the same
  // answers.
  enum class TLinkLayout : std::uint8_t { Narrowest, Wide };
  // When the 2- and 3-byte links are built for a block: where the previous block's walks used
  // them (the program's choice), or never (a short search then visits every position of its
  // window). Tests force the second.
  enum class TShortChains : std::uint8_t { WherePays, Never };
  // A block's walks must use the short links about once in this many positions for the next
  // block to build them. A search without them visits up to 1,789 positions (the three
  // windows), so that many searches cost about what building them for the block costs (on 16
  // MiB drawn from 64 records, with some 80 searches a block of 256 Ki, leaving them out took
  // 0.93 of the time).
  static constexpr std::int32_t kShortUsesPer = 2048;

  // Windows up to 65536 (the wide layout stores distances in 16 bits) and any lengths. Tests
  // pass small blocks to cross block edges often, and a short deep key to meet it under tiny
  // limits.
  explicit TChainMatchFinder(const TMatchLimits& limits = {}, std::int32_t block_size = kBlockSize,
                             TDeepChain deep = TDeepChain::WherePays,
                             std::int32_t deep_key = kDeepKey,
                             TLinkLayout layout = TLinkLayout::Narrowest,
                             TShortChains shorts = TShortChains::WherePays);

  [[nodiscard]] const TMatchLimits& Limits() const override { return limits_; }
  void Reset(std::span<const std::uint8_t> input) override;
  // Defined here so that the compressor, which calls them for every step, can inline them. The
  // wide layout's searches stay out of line: inlined too, they made the walk too large for the
  // compiler to inline the token writer's literal into it (8 % more time on random bytes).
  [[nodiscard]] TLongMatch FindLongMatch(std::int32_t position) override {
    if (wide_) [[unlikely]]
      return FindLongMatchWide(position);
    return FindLongMatchIn<TNarrowLinks>(position);
  }
  [[nodiscard]] std::int32_t FindShortMatch(std::int32_t position, std::int32_t length) override {
    if (wide_) [[unlikely]]
      return FindShortMatchWide(position, length);
    return FindShortMatchIn<TNarrowLinks>(position, length);
  }

  // True when no chain goes on from `position`: then there is no long match and no short one.
  // Never true in a block without the short links, whose links are all 1.
  [[nodiscard]] bool NoCandidateAt(std::int32_t position) {
    if (RepeatsNextAt(position)) return false;
    Cover(position);
    checked_ = position;
    if (wide_) [[unlikely]]
      return NoCandidateWide(position);
    return LinksOf<TNarrowLinks>()[position - block_start_].None();
  }
  // After NoCandidateAt(position) was true: how many positions from it, before `stop`, have no
  // candidate, looked at in one pass over the links (at least 1). Where the links are in one
  // word, a position repeating the next one has a link of 1 (see zero_links_exclude_repeat_),
  // so a word of 0 says all that NoCandidateAt says. The links are looked at within the block
  // built.
  [[nodiscard]] std::int32_t NoCandidateRun(std::int32_t position, std::int32_t stop) {
    // The stretch is a use of the short links, which said no candidate.
    ++short_uses_;
    if (!zero_links_exclude_repeat_) return 1;
    const TNarrowLinks* links = LinksOf<TNarrowLinks>() - block_start_;
    const std::int32_t end = std::min(stop, block_end_);
    std::int32_t next = position + 1;
    while (next < end && links[next].None()) ++next;
    return next - position;
  }

 private:
  // The chains: the long one, then the 2- and the 3-byte one (which serves 4 bytes too).
  static constexpr std::size_t kChains = 3;
  // The links of one position, side by side so that a step reads one cache line. Under the
  // program's windows the three fit one word: the long link in its low 12 bits, the 2-byte
  // link in the next 8, the 3-byte link in the 10 above them (the top two bits stay 0).
  struct TNarrowLinks {
    static constexpr std::array<int, kChains> kShift = {0, 12, 20};
    static constexpr std::array<std::uint32_t, kChains> kMask = {0xFFF, 0xFF, 0x3FF};
    std::uint32_t word;
    // True when windows of these sizes put every link below its field's limit: a window
    // counts distances 1 to window - 1.
    [[nodiscard]] static constexpr bool Fits(const std::array<std::int32_t, kChains>& windows) {
      for (std::size_t c = 0; c < kChains; ++c) {
        if (windows[c] - 1 > static_cast<std::int32_t>(kMask[c])) return false;
      }
      return true;
    }
    [[nodiscard]] std::uint32_t Next(int chain) const {
      return (word >> kShift[chain]) & kMask[chain];
    }
    [[nodiscard]] bool None() const { return word == 0; }
    void Set(std::uint32_t long_link, std::uint32_t link2, std::uint32_t link3) {
      word = long_link | (link2 << kShift[1]) | (link3 << kShift[2]);
    }
  };
  static_assert(sizeof(TNarrowLinks) == 4);
  struct TWideLinks {
    std::uint16_t next[kChains];
    [[nodiscard]] std::uint32_t Next(int chain) const { return next[chain]; }
    [[nodiscard]] bool None() const { return (next[0] | next[1] | next[2]) == 0; }
    void Set(std::uint32_t long_link, std::uint32_t link2, std::uint32_t link3) {
      next[0] = static_cast<std::uint16_t>(long_link);
      next[1] = static_cast<std::uint16_t>(link2);
      next[2] = static_cast<std::uint16_t>(link3);
    }
  };
  static_assert(sizeof(TWideLinks) == kChains * sizeof(std::uint16_t));

  template <typename TLinks>
  [[nodiscard]] TLongMatch FindLongMatchIn(std::int32_t position) {
    // NoCandidateAt, asked first at most steps, has already looked at the repeat and covered
    // the position.
    if (position != checked_) {
      if (RepeatsNextAt(position)) return {1, limits_.maxLength};
      Cover(position);
    }
    // Most positions of level-like data have short repeats only: their long chain is empty.
    if (Next<TLinks>(position, 0) == 0) return {};
    return WalkLongChain<TLinks>(position);
  }
  template <typename TLinks>
  [[nodiscard]] std::int32_t FindShortMatchIn(std::int32_t position, std::int32_t length);
  [[gnu::noinline]] [[nodiscard]] TLongMatch FindLongMatchWide(std::int32_t position);
  [[gnu::noinline]] [[nodiscard]] std::int32_t FindShortMatchWide(std::int32_t position,
                                                                  std::int32_t length);
  [[gnu::noinline]] [[nodiscard]] bool NoCandidateWide(std::int32_t position) const;

  // True when the bytes from `position` + 1 repeat those at `position` for the whole length
  // limit: the nearest candidate then has the longest length, so it is the long match. In a
  // run of one byte the walk so takes its steps without the links being built at all.
  [[nodiscard]] bool RepeatsNextAt(std::int32_t position) const {
    const std::uint8_t* here = input_.data() + position;
    return repeat_wins_ && last_index_ - position >= limits_.maxLength &&
           MatchLength(here, here + 1, limits_.maxLength) == limits_.maxLength;
  }

  // How many bytes from `a` and `b` agree, up to `limit`; both ranges hold `limit` bytes.
  [[nodiscard]] static std::int32_t MatchLength(const std::uint8_t* a, const std::uint8_t* b,
                                                std::int32_t limit) {
    std::int32_t k = 0;
    if constexpr (std::endian::native == std::endian::little) {
      for (; k + 8 <= limit; k += 8) {
        const std::uint64_t diff = bytes::Load64(a + k) ^ bytes::Load64(b + k);
        if (diff != 0) return k + std::countr_zero(diff) / 8;
      }
    }
    while (k < limit && a[k] == b[k]) ++k;
    return k;
  }

  // The 4 bytes at `p`, the first in the lowest 8 bits.
  [[nodiscard]] static std::uint32_t Load32LittleEndian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
  }

  // True when the 8 bytes at `p` are one byte repeated.
  [[nodiscard]] static bool IsRun8(const std::uint8_t* p) {
    const std::uint64_t v = bytes::Load64(p);
    return v == (v & 0xFF) * 0x0101010101010101ull;
  }
  // How many of the `limit` bytes from `p` equal p[0] in a row (at least 1; limit >= 1).
  [[nodiscard]] static std::int32_t RunLength(const std::uint8_t* p, std::int32_t limit) {
    return 1 + MatchLength(p, p + 1, limit - 1);
  }

  // One chain's build state: its key and window, and its hash buckets, each holding the
  // nearest position scanned so far.
  struct TChain {
    std::int32_t key = 0;
    std::int32_t window = 0;
    std::uint64_t mask = 0;
    int bits = 0;
    std::int32_t* heads = nullptr;
    // Makes p the bucket's nearest position; returns the distance to the one before, or 0
    // when that lies outside the window. An exact chain (8 bits per key byte) takes the key
    // itself for its bucket: its links join exact repeats only.
    template <bool kExact = false>
    [[nodiscard]] std::uint32_t Link(std::int32_t p, std::uint64_t bytes);
  };
  // The chain that holds the candidates of a short match of `length` bytes.
  [[nodiscard]] static int ShortChain(std::int32_t length) { return length == 2 ? 1 : 2; }

  // The links of a block cover the positions from its start to a reach past its end, where
  // walks from inside the block can go.
  void Cover(std::int32_t position) {
    if (position < block_start_ || position >= block_end_) BuildBlock(position);
  }
  // Builds the links from `start`, the short ones too when `for_short_matches` (the block's
  // walks ask for them more than it was built for).
  void BuildBlock(std::int32_t start, bool for_short_matches = false);
  template <typename TLinks, bool kExactPairs, bool kShortChains>
  void BuildLinks(std::int32_t scan_end);
  template <typename TLinks>
  void BuildLinksOfLayout(std::int32_t scan_end, bool short_chains);
  // The short links' uses that pay for building them in a block of `block_size_` positions.
  [[nodiscard]] std::int64_t ShortUsesWorthChains() const {
    return std::max<std::int64_t>(1, block_size_ / kShortUsesPer);
  }
  // FindLongMatch's walk along the chains, for a position whose long chain goes on. Kept out of
  // the greedy walk, which it would make too large for the compiler to inline the rest.
  template <typename TLinks>
  [[gnu::noinline]] [[nodiscard]] TLongMatch WalkLongChain(std::int32_t position);
  void BuildDeepLinks(std::int32_t scan_end);
  void ClearHeads();
  // The links of the block's first position, in the finder's layout.
  template <typename TLinks>
  [[nodiscard]] TLinks* LinksOf() const {
    if constexpr (std::is_same_v<TLinks, TWideLinks>) {
      return wide_links_.get();
    } else {
      return narrow_links_.get();
    }
  }
  template <typename TLinks>
  [[nodiscard]] std::int32_t Next(std::int32_t i, int chain) const {
    return static_cast<std::int32_t>(LinksOf<TLinks>()[i - block_start_].Next(chain));
  }
  // The deep chain's link at `level` 1, the deeper chain's at 2.
  [[nodiscard]] std::uint16_t NextDeep(std::int32_t i, int level) const {
    return level == 1 ? deep_links_[i - block_start_] : deeper_links_[i - block_start_];
  }

  TMatchLimits limits_;
  std::int32_t block_size_;
  // The farthest any walk goes from its position: the largest window.
  std::int32_t reach_;
  std::array<TChain, kChains> chains_;
  // The long chain's key length: every position of a run at least this far from its end is
  // on one chain.
  std::int32_t long_key_ = 0;
  // The 2-byte chain has a bucket for every key.
  bool exact_pairs_ = false;
  // Distance 1 lies in the long window and a match of the length limit is long enough.
  bool repeat_wins_ = false;
  std::span<const std::uint8_t> input_;
  std::int32_t last_index_ = -1;
  std::vector<std::int32_t> heads_;
  // The layout of the links, chosen once by the limits; only its array is taken. Every entry
  // in use is written by the build, so the array is not cleared first.
  bool wide_ = false;
  std::unique_ptr<TNarrowLinks[]> narrow_links_;
  std::unique_ptr<TWideLinks[]> wide_links_;
  std::int32_t block_start_ = 0;
  std::int32_t block_end_ = 0;
  // True when a position whose links are all 0 does not repeat the next one (RepeatsNextAt is
  // false there): in the one-word layout, with a length limit of 2 or more and a 2-byte window
  // past distance 1, or where repeats do not win at all. A position that repeats the next one
  // for the length limit has 3 equal bytes and more from it, so the next position has its pair:
  // its 2-byte link is 1 (in a run of one byte the scan sets it so directly).
  bool zero_links_exclude_repeat_ = false;
  // The position NoCandidateAt last found covered and not repeating the next one, while its
  // block's links stay; -1 none.
  std::int32_t checked_ = -1;

  // How often the block's walks used the 2- and 3-byte links (short searches and stretches
  // without a candidate): that decides for the next block whether it builds them.
  TShortChains short_mode_;
  std::int64_t short_uses_ = 0;
  // The uses past which a block without the short links is built again with them; no limit in
  // a block that has them.
  std::int64_t short_budget_ = std::numeric_limits<std::int64_t>::max();

  // The deep chain: the next position whose first deep_key_ bytes hash alike, as the long
  // chain's links are, built for a block only where it pays (deep_built_).
  TDeepChain deep_mode_;
  std::int32_t deep_key_;
  int deep_bits_ = 0;
  bool deep_built_ = false;
  std::vector<std::int32_t> deep_heads_;
  std::unique_ptr<std::uint16_t[]> deep_links_;
  // Long-chain steps taken in this block while the best already reached the deep key: the
  // steps the deep chain spares. They decide whether the next block builds it.
  std::int64_t deep_steps_ = 0;
  // The deeper chain, of 2 * deep_key_ bytes, the same way; built only with the deep chain.
  bool deeper_built_ = false;
  std::vector<std::int32_t> deeper_heads_;
  std::unique_ptr<std::uint16_t[]> deeper_links_;
  std::int64_t deeper_steps_ = 0;
};

template <typename TLinks>
TLongMatch TChainMatchFinder::WalkLongChain(std::int32_t position) {
  const std::uint8_t* in = input_.data();
  const std::uint8_t* here = in + position;
  std::int32_t best = 0;
  std::int32_t distance = 0;
  // The length of the run of one byte that starts here, capped at the length limit; -1 until
  // a candidate inside a run asks for it.
  std::int32_t here_run = -1;
  // Tests candidate i; false when the walk is over: neither it nor any later one can win.
  const auto try_candidate = [&](std::int32_t i) {
    const std::int32_t limit = std::min(last_index_ - i + 1, limits_.maxLength);
    if (limit <= best) return false;
    if (best >= 23) {
      // The 24 bytes up to the one past the best, all within the candidate's room since
      // limit > best: where records repeat, most candidates share the first ones.
      const std::uint64_t diff =
          (bytes::Load64(in + i + best - 7) ^ bytes::Load64(here + best - 7)) |
          (bytes::Load64(in + i + best - 15) ^ bytes::Load64(here + best - 15)) |
          (bytes::Load64(in + i + best - 23) ^ bytes::Load64(here + best - 23));
      if (diff != 0) return true;
    } else if (best >= 4) {
      std::uint32_t theirs;
      std::uint32_t ours;
      std::memcpy(&theirs, in + i + best - 3, sizeof theirs);
      std::memcpy(&ours, here + best - 3, sizeof ours);
      if (theirs != ours) return true;
    } else if (in[i + best] != here[best]) {
      return true;
    }
    const std::int32_t length = MatchLength(here, in + i, limit);
    if (length > best) {
      best = length;
      distance = i - position;
      if (best == limits_.maxLength) return false;
    }
    return true;
  };
  std::int32_t i = position;
  // The chain walked (0 the long one, 1 the deep one, 2 the deeper one) and its key: the long
  // chain's, then a deep chain's once the best reaches its key at a candidate, from which that
  // chain goes on (see the header).
  int deep = 0;
  std::int32_t key = long_key_;
  std::int32_t steps_at_deep_key = 0;
  std::int32_t steps_at_deeper_key = 0;
  for (std::int32_t step = Next<TLinks>(position, 0); step != 0;
       step = deep != 0 ? NextDeep(i, deep) : Next<TLinks>(i, 0)) {
    i += step;
    steps_at_deep_key += best >= deep_key_ ? 1 : 0;
    steps_at_deeper_key += best >= 2 * deep_key_ ? 1 : 0;
    if (i - position >= limits_.longWindow || !try_candidate(i)) break;
    if (deep_built_ && deep < (deeper_built_ ? 2 : 1) && best >= (deep + 1) * deep_key_ &&
        distance == i - position) {
      deep = deeper_built_ && best >= 2 * deep_key_ ? 2 : 1;
      key = deep * deep_key_;
    }
    if (last_index_ - i < 7 || in[i] != here[0] || !IsRun8(in + i)) continue;
    // Inside a run of here's first byte, see the header: of the run's candidates only the
    // first and the one whose run is as long as here's can win.
    if (here_run < 0) {
      here_run = RunLength(here, std::min(last_index_ - position + 1, limits_.maxLength));
    }
    if (here_run < key) continue;
    // The run's end, looked for no further than where it could still matter.
    const std::int32_t scan_end = static_cast<std::int32_t>(std::min<std::int64_t>(
        std::int64_t{last_index_} + 1, std::int64_t{position} + limits_.longWindow + here_run));
    const std::int32_t run_end = i + RunLength(in + i, scan_end - i);
    if (const std::int32_t equal_run = run_end - here_run; equal_run > i) {
      i = equal_run;
      if (i - position >= limits_.longWindow || !try_candidate(i)) break;
    }
    // The last of the run's positions on this chain; the chain goes on from there.
    if (const std::int32_t last = run_end - key; last > i) {
      if (last - position >= limits_.longWindow) break;
      i = last;
    }
  }
  deep_steps_ += steps_at_deep_key;
  deeper_steps_ += steps_at_deeper_key;
  if (best < limits_.minLongLength) return {};
  return {distance, best};
}

template <typename TLinks>
inline std::int32_t TChainMatchFinder::FindShortMatchIn(std::int32_t position,
                                                        std::int32_t length) {
  const std::int32_t window = limits_.ShortWindow(length);
  const int chain = ShortChain(length);
  const std::uint8_t* in = input_.data();
  std::int32_t i = position;
  // The first `length` bytes of a 4-byte load: one comparison in place of a loop over bytes
  // whose exit the branch predictor missed (that loop held a fifth of the greedy walk's samples
  // on levels; the one load took about 1 % off the whole time on levels and text).
  const std::uint32_t mask =
      length >= 4 ? ~std::uint32_t{0} : (std::uint32_t{1} << (8 * length)) - 1;
  Cover(position);
  // The walk asks for 4 bytes first, and for 3 and 2 only after it: a search is counted once.
  // In a block without the short links, after enough searches the rest of the block is built
  // again with them.
  if (length == 4 && ++short_uses_ > short_budget_) [[unlikely]]
    BuildBlock(position, true);
  for (std::int32_t step = Next<TLinks>(position, chain); step != 0;
       step = Next<TLinks>(i, chain)) {
    i += step;
    if (i - position >= window || i + length >= last_index_) return 0;
    // Here i + length + 1 <= last_index_ and length >= 2: the 4 bytes from i, and from
    // position < i, lie inside the input.
    if (((Load32LittleEndian(in + position) ^ Load32LittleEndian(in + i)) & mask) == 0) {
      return i - position;
    }
  }
  return 0;
}

}  // namespace dat
