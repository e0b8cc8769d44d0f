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
// Here one backward scan over the input links every position to the next position whose
// leading bytes hash alike, once for a key of the long match's minimum length (6 bytes) and
// once for a 2-byte key. A link holds the distance to that next position, or 0 when it lies
// outside the window (then every later one does too), so a link fits in 16 bits and the two
// chains cost 4 bytes per input byte. Walking a chain from a position visits, in increasing
// distance, a superset of the positions whose leading bytes equal the position's own:
// every candidate that can match at least the key length is on it, and a hash collision only
// adds a candidate that the byte comparison then rejects.
//
// Long match: walk the long chain nearest first and keep the longest match seen, replacing it
// only by a strictly longer one, which is exactly the exhaustive search's tie-break (the
// nearest of the longest). Three rules skip work without changing the answer:
//  - a candidate is first tested at the byte just past the current best length; if that byte
//    differs it cannot be longer and is passed over after one comparison;
//  - candidates further along have less room before the end of the input, so the walk stops
//    as soon as a candidate's room (capped at the length limit) is no more than the best;
//  - the walk stops at once when a match reaches the length limit (256): nothing can beat it.
// Surviving candidates are compared 8 bytes at a time. On a run of one byte or a short
// periodic pattern the first candidate already reaches 256; on random bytes the chains are
// nearly empty; on many near-equal records the byte-at-best test throws out the also-rans.
// Candidates whose key differs can never reach the minimum length, so leaving them out
// changes nothing either.
//
// Short match: walk the 2-byte chain nearest first and return the first exact repeat of the
// asked length; the walk ends at the window's edge or when a candidate would reach either of
// the last two input bytes, because every later candidate would then too. This is the
// exhaustive search's "first match in increasing distance", so the distance is the same.
#include <cstdint>
#include <span>
#include <vector>

#include "codec/match_finder.h"

namespace dat {

class TChainMatchFinder final : public TMatchFinder {
 public:
  // Windows up to 65536 (the chains store distances in 16 bits) and any lengths.
  explicit TChainMatchFinder(const TMatchLimits& limits = {});

  [[nodiscard]] const TMatchLimits& Limits() const override { return limits_; }
  void Reset(std::span<const std::uint8_t> input) override;
  [[nodiscard]] TLongMatch FindLongMatch(std::int32_t position) override;
  [[nodiscard]] std::int32_t FindShortMatch(std::int32_t position, std::int32_t length) override;

 private:
  TMatchLimits limits_;
  // Bytes hashed for the long chain: the minimum long length, at most 8.
  std::int32_t long_key_ = 0;
  std::span<const std::uint8_t> input_;
  std::int32_t last_index_ = -1;
  std::vector<std::uint16_t> long_next_;
  std::vector<std::uint16_t> pair_next_;
};

}  // namespace dat
