// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The fast match finder against the exhaustive search, position by position. Tiny windows
// and a short length cap on strings over 1 to 3 letters put every boundary (window edges,
// the length cap, the minimum length, the last two bytes, ties between equal lengths) within
// a few bytes of each other, so short inputs meet all of them many times.
#include "codec/internal/chain_match_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/corpus.h"
#include "tests/support/literal_match_finder.h"

namespace dat {
namespace {

struct TLimitsCase {
  std::string name;
  TMatchLimits limits;
};

// Every position of `input`: the long match and the three short matches agree, for the links
// in one word (where the limits allow it) and in three 16-bit links alike. At every other
// position the compressor's first question, whether any candidate exists, comes first: it must
// not say none where there is a match, and the long match asked after it must not change.
void ExpectSameAnswersAt(
    const TMatchLimits& limits, std::span<const std::uint8_t> input, const std::string& name,
    std::span<const std::int32_t> positions,
    std::int32_t block_size = TChainMatchFinder::kBlockSize,
    TChainMatchFinder::TDeepChain deep = TChainMatchFinder::TDeepChain::WherePays,
    std::int32_t deep_key = TChainMatchFinder::kDeepKey,
    TChainMatchFinder::TShortChains shorts = TChainMatchFinder::TShortChains::WherePays) {
  using enum TChainMatchFinder::TLinkLayout;
  TChainMatchFinder narrowest(limits, block_size, deep, deep_key, Narrowest, shorts);
  TChainMatchFinder wide(limits, block_size, deep, deep_key, Wide, shorts);
  test_support::TLiteralMatchFinder literal(limits);
  narrowest.Reset(input);
  wide.Reset(input);
  literal.Reset(input);
  for (const std::int32_t p : positions) {
    const TLongMatch want = literal.FindLongMatch(p);
    const std::int32_t want_short[] = {literal.FindShortMatch(p, 2), literal.FindShortMatch(p, 3),
                                       literal.FindShortMatch(p, 4)};
    for (TChainMatchFinder* fast : {&narrowest, &wide}) {
      const std::string layout = fast == &wide ? ", wide links" : "";
      if (p % 2 == 0 && fast->NoCandidateAt(p)) {
        ASSERT_TRUE(want == TLongMatch{})
            << name << layout << " no candidate, but a long match at " << p;
        for (const std::int32_t length : {4, 3, 2}) {
          ASSERT_EQ(want_short[length - 2], 0)
              << name << layout << " no candidate, but a short match of " << length << " at " << p;
        }
      }
      const TLongMatch got = fast->FindLongMatch(p);
      ASSERT_TRUE(got == want) << name << layout << " long match at " << p << ": got ("
                               << got.distance << ", " << got.length << "), want (" << want.distance
                               << ", " << want.length << ")";
      for (const std::int32_t length : {4, 3, 2}) {
        ASSERT_EQ(fast->FindShortMatch(p, length), want_short[length - 2])
            << name << layout << " short match of " << length << " at " << p;
      }
    }
  }
}

// The same at every position of `input`, in order.
void ExpectSameAnswers(
    const TMatchLimits& limits, std::span<const std::uint8_t> input, const std::string& name,
    std::int32_t block_size = TChainMatchFinder::kBlockSize,
    TChainMatchFinder::TDeepChain deep = TChainMatchFinder::TDeepChain::WherePays,
    std::int32_t deep_key = TChainMatchFinder::kDeepKey,
    TChainMatchFinder::TShortChains shorts = TChainMatchFinder::TShortChains::WherePays) {
  std::vector<std::int32_t> positions(input.size());
  for (std::size_t p = 0; p < positions.size(); ++p) positions[p] = static_cast<std::int32_t>(p);
  ExpectSameAnswersAt(limits, input, name, positions, block_size, deep, deep_key, shorts);
}

TEST(MatchFinderTest, AgreesWithTheExhaustiveSearchUnderTinyLimits) {
  const std::vector<TLimitsCase> cases = {
      {"windows 5/9/13/25, cap 10, min 6", {5, 9, 13, 25, 10, 6}},
      {"equal windows, cap 6, min 6", {7, 7, 7, 7, 6, 6}},
      {"short windows past the long one, cap 9, min 3", {11, 17, 30, 12, 9, 3}},
      {"min 2, cap 40, window 64", {3, 4, 5, 64, 40, 2}},
      {"cap below the minimum", {5, 9, 13, 25, 5, 6}},
      // 3- and 4-byte repeats share one chain, over the larger of their windows.
      {"3-byte window past the 4-byte one, min 4", {5, 20, 9, 25, 10, 4}},
  };
  for (const TLimitsCase& c : cases) {
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
      const int letters = 1 + static_cast<int>(seed % 3);
      const std::size_t size = 1 + (seed * 7) % 160;
      // The links are built a block at a time; small blocks put block edges everywhere.
      const std::int32_t block =
          seed % 4 == 0 ? TChainMatchFinder::kBlockSize : static_cast<std::int32_t>(1 + seed % 37);
      // Every fifth input without the short links: each short search then visits every
      // position of its window.
      const auto shorts = seed % 5 == 0 ? TChainMatchFinder::TShortChains::Never
                                        : TChainMatchFinder::TShortChains::WherePays;
      ExpectSameAnswers(c.limits, test_support::RandomBytes(size, seed, letters),
                        c.name + ", seed " + std::to_string(seed) + ", block " +
                            std::to_string(block) + (seed % 5 == 0 ? ", no short links" : ""),
                        block, TChainMatchFinder::TDeepChain::WherePays,
                        TChainMatchFinder::kDeepKey, shorts);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(MatchFinderTest, AgreesWithTheExhaustiveSearchUnderTheFormatsLimits) {
  // Every position, not just those the greedy walk visits; kept to inputs where the
  // exhaustive search is quick.
  const std::vector<test_support::TCorpusCase> inputs = {
      {"text", test_support::TextLike(6000, 8)},
      {"level", test_support::Level2048(3)},
      {"four letters", test_support::RandomBytes(5000, 4, 4)},
      {"periodic 300", test_support::Periodic(5000, 300, 1)},
      {"random", test_support::RandomBytes(5000, 5)},
  };
  for (const auto& [name, bytes] : inputs) {
    ExpectSameAnswers(TMatchLimits{}, bytes, name);
    if (HasFatalFailure()) return;
  }
}

// Runs of two byte values, of lengths drawn up to `longest`, now and then broken by a random
// byte: runs that are shorter, as long as, and longer than the one at the position, runs that
// reach the window's edge, the length cap or the input's end.
test_support::TCorpusBytes RunsOfTwoBytes(std::size_t size, std::int32_t longest,
                                          std::uint64_t seed) {
  test_support::TRandom random(seed);
  test_support::TCorpusBytes bytes;
  while (bytes.size() < size) {
    const auto value = static_cast<std::uint8_t>(random.Below(2));
    const std::size_t length = 1 + random.Below(static_cast<std::uint32_t>(longest));
    bytes.insert(bytes.end(), std::min(length, size - bytes.size()), value);
    if (random.Below(4) == 0 && bytes.size() < size) {
      bytes.push_back(static_cast<std::uint8_t>(random.Below(256)));
    }
  }
  return bytes;
}

TEST(MatchFinderTest, AgreesWithTheExhaustiveSearchUnderWindowsPastOneWordOfLinks) {
  // Each case widens one window by one past what the links in one word hold (the format's
  // windows fill the word exactly), and each input repeats at the widened window's farthest
  // distance: a link that did not fit would be cut or spill into its neighbour.
  const std::vector<TLimitsCase> cases = {
      {"2-byte window 257", {257, 512, 1024, 4096, 256, 6}},
      {"3-byte window 1025", {256, 1025, 1024, 4096, 256, 6}},
      {"4-byte window 1025", {256, 512, 1025, 4096, 256, 6}},
      {"long window 4097", {256, 512, 1024, 4097, 256, 6}},
  };
  for (const TLimitsCase& c : cases) {
    for (const std::size_t period : {256u, 1024u, 4096u}) {
      ExpectSameAnswers(c.limits, test_support::Periodic(3 * period + 50, period, period),
                        c.name + ", period " + std::to_string(period));
      if (HasFatalFailure()) return;
    }
  }
}

TEST(MatchFinderTest, AgreesWithTheExhaustiveSearchOnInputsLargeEnoughForExactPairs) {
  // From a megabyte on, the 2-byte chain has a bucket for every pair of bytes. Pairs of 16
  // letters recur about every 256 bytes, at the 2-byte window's edge; pairs of 256 letters
  // seldom recur at all, where a hash would have put unequal pairs on one chain. Every
  // position around each block edge, and the input's end, is asked.
  const std::size_t size = (std::size_t{1} << 20) + 3000;
  const std::vector<test_support::TCorpusCase> inputs = {
      {"16 letters", test_support::RandomBytes(size, 31, 16)},
      {"random", test_support::RandomBytes(size, 32)},
      {"text", test_support::TextLike(size, 33)},
  };
  std::vector<std::int32_t> positions;
  for (std::int32_t edge = 0; edge <= static_cast<std::int32_t>(size);
       edge += TChainMatchFinder::kBlockSize) {
    for (std::int32_t p = std::max(0, edge - 300); p < edge + 300; ++p) positions.push_back(p);
  }
  for (auto p = static_cast<std::int32_t>(size) - 300; p < static_cast<std::int32_t>(size); ++p) {
    positions.push_back(p);
  }
  for (const auto& [name, bytes] : inputs) {
    ExpectSameAnswersAt(TMatchLimits{}, bytes, name, positions);
    if (HasFatalFailure()) return;
  }
}

TEST(MatchFinderTest, AgreesWithTheExhaustiveSearchOnRunsOfOneByte) {
  const std::vector<TLimitsCase> tiny = {
      {"windows 5/9/13/25, cap 10, min 6", {5, 9, 13, 25, 10, 6}},
      {"min 2, cap 40, window 64", {3, 4, 5, 64, 40, 2}},
      {"min 9, cap 30, window 50", {5, 9, 13, 50, 30, 9}},
  };
  for (const TLimitsCase& c : tiny) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
      const auto longest = static_cast<std::int32_t>(2 + seed % 60);
      const std::int32_t block = seed % 3 == 0 ? TChainMatchFinder::kBlockSize : 17;
      ExpectSameAnswers(c.limits, RunsOfTwoBytes(40 + seed % 300, longest, seed),
                        c.name + ", seed " + std::to_string(seed), block);
      if (HasFatalFailure()) return;
    }
  }
  for (const std::int32_t longest : {12, 300, 5000}) {
    ExpectSameAnswers(TMatchLimits{}, RunsOfTwoBytes(3000, longest, 9),
                      "format's limits, runs up to " + std::to_string(longest));
    if (HasFatalFailure()) return;
  }
}

// The inputs that put the most candidates on one chain: a few 8-byte records in every order
// (thousands of equal keys in the window), every small period (each candidate of the phase
// matching to the length cap or to the period's break), and runs of one byte ending just
// before, at and after the length cap.
std::vector<test_support::TCorpusCase> ManyEqualKeys() {
  std::vector<test_support::TCorpusCase> inputs = {
      {"2 records", test_support::RepeatedRecords(2000, 2, 1)},
      {"8 records", test_support::RepeatedRecords(2000, 8, 2)},
  };
  for (std::size_t period = 1; period <= 12; ++period) {
    inputs.push_back(
        {"period " + std::to_string(period), test_support::Periodic(600, period, period)});
  }
  test_support::TCorpusBytes runs;
  for (const std::size_t length : {255u, 256u, 257u, 512u}) {
    runs.insert(runs.end(), length, 0);
    runs.push_back(7);
  }
  inputs.push_back({"runs around the cap", runs});
  return inputs;
}

TEST(MatchFinderTest, AgreesWithTheExhaustiveSearchWhereKeysRecurMost) {
  using enum TChainMatchFinder::TDeepChain;
  for (const auto& [name, bytes] : ManyEqualKeys()) {
    for (const auto deep : {Never, Always}) {
      ExpectSameAnswers(TMatchLimits{}, bytes, name + (deep == Always ? ", deep chain" : ""),
                        TChainMatchFinder::kBlockSize, deep);
      if (HasFatalFailure()) return;
    }
    ExpectSameAnswers(TMatchLimits{}, bytes, name + ", no short links",
                      TChainMatchFinder::kBlockSize, WherePays, TChainMatchFinder::kDeepKey,
                      TChainMatchFinder::TShortChains::Never);
    if (HasFatalFailure()) return;
  }
}

TEST(MatchFinderTest, TheDeepChainGivesTheSameAnswersUnderTinyLimits) {
  // A deep key of 3 to 9 bytes against caps of 6 to 40: the walk switches chains at every
  // length, inside runs and across block edges.
  const std::vector<TLimitsCase> cases = {
      {"windows 5/9/13/25, cap 10, min 6", {5, 9, 13, 25, 10, 6}},
      {"min 2, cap 40, window 64", {3, 4, 5, 64, 40, 2}},
      {"min 9, cap 30, window 50", {5, 9, 13, 50, 30, 9}},
  };
  for (const TLimitsCase& c : cases) {
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
      const auto deep_key = static_cast<std::int32_t>(3 + seed % 7);
      const std::int32_t block = seed % 3 == 0 ? TChainMatchFinder::kBlockSize : 23;
      const test_support::TCorpusBytes input =
          seed % 2 == 0
              ? test_support::RandomBytes(1 + (seed * 7) % 200, seed, 1 + seed % 3)
              : RunsOfTwoBytes(40 + seed % 200, static_cast<std::int32_t>(2 + seed % 40), seed);
      ExpectSameAnswers(
          c.limits, input,
          c.name + ", seed " + std::to_string(seed) + ", deep key " + std::to_string(deep_key),
          block, TChainMatchFinder::TDeepChain::Always, deep_key);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(MatchFinderTest, AnswersDoNotDependOnTheOrderOfQuestions) {
  // Going back to an earlier block rebuilds it from scratch.
  const TMatchLimits tiny = {5, 9, 13, 25, 10, 6};
  const test_support::TCorpusBytes input = test_support::RandomBytes(400, 77, 2);
  TChainMatchFinder fast(tiny, 16);
  test_support::TLiteralMatchFinder literal(tiny);
  fast.Reset(input);
  literal.Reset(input);
  for (std::int32_t k = 0; k < 400; ++k) {
    const std::int32_t p = (k * 151) % 400;
    ASSERT_TRUE(fast.FindLongMatch(p) == literal.FindLongMatch(p)) << p;
    ASSERT_EQ(fast.FindShortMatch(p, 3), literal.FindShortMatch(p, 3)) << p;
  }
}

TEST(MatchFinderTest, TheLongMatchAfterACandidateCheckSurvivesARebuiltBlock) {
  // The compressor asks whether any candidate exists and then for the long match; a question
  // about another block in between moves the links away from the first position.
  const TMatchLimits tiny = {5, 9, 13, 25, 10, 6};
  const test_support::TCorpusBytes input = test_support::RandomBytes(400, 78, 2);
  TChainMatchFinder fast(tiny, 16);
  test_support::TLiteralMatchFinder literal(tiny);
  fast.Reset(input);
  literal.Reset(input);
  for (std::int32_t k = 0; k < 400; ++k) {
    const std::int32_t p = (k * 151) % 400;
    const std::int32_t elsewhere = (p + 200) % 400;
    static_cast<void>(fast.NoCandidateAt(p));
    ASSERT_EQ(fast.FindShortMatch(elsewhere, 3), literal.FindShortMatch(elsewhere, 3)) << elsewhere;
    ASSERT_TRUE(fast.FindLongMatch(p) == literal.FindLongMatch(p)) << p;
  }
}

TEST(MatchFinderTest, AReusedFinderForgetsThePreviousInput) {
  TChainMatchFinder finder;
  const test_support::TCorpusBytes zeros = test_support::Run(600, 0);
  finder.Reset(zeros);
  EXPECT_TRUE((finder.FindLongMatch(0) == TLongMatch{1, 256}));
  const test_support::TCorpusBytes short_input = {1, 2, 3, 1, 2, 3, 1, 2};
  finder.Reset(short_input);
  EXPECT_TRUE((finder.FindLongMatch(0) == TLongMatch{}));
  EXPECT_EQ(finder.FindShortMatch(0, 3), 3);
  EXPECT_EQ(finder.FindShortMatch(1, 3), 0) << "the repeat would reach the last two bytes";
}

}  // namespace
}  // namespace dat
