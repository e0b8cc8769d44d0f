// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// A section compressed on several threads is byte for byte the exhaustive search's section.
// Chunks of a few dozen bytes put chunk edges everywhere: inside literal runs (also across
// the run cap of 264), inside copies of every kind, in runs of one byte where the chunk's own
// walk and the true walk never meet again, and within the last bytes, where short copies run
// out of room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "codec/compressor.h"
#include "codec/internal/chain_match_finder.h"
#include "platform/memory_stream.h"
#include "tests/support/bytes.h"
#include "tests/support/corpus.h"
#include "tests/support/literal_match_finder.h"
#include "tests/support/token_mix.h"

namespace dat {
namespace {

using test_support::TBytes;

TBytes Pack(TDosDatCompressor& compressor, const TBytes& input) {
  TMemoryStream target;
  static_cast<void>(compressor.PackSection(input, target));
  return TBytes(target.Bytes().begin(), target.Bytes().end());
}

TBytes PackLiterally(const TBytes& input, const TMatchLimits& limits = {}) {
  TDosDatCompressor compressor(std::make_unique<test_support::TLiteralMatchFinder>(limits));
  return Pack(compressor, input);
}

struct TThreadCase {
  int threads;
  std::int32_t chunk;
};

const TThreadCase kThreadCases[] = {
    {.threads = 2, .chunk = 17}, {.threads = 3, .chunk = 40},  {.threads = 4, .chunk = 64},
    {.threads = 7, .chunk = 97}, {.threads = 2, .chunk = 300}, {.threads = 5, .chunk = 4096},
};

std::string Name(const std::string& input, const TThreadCase& c) {
  return input + ", " + std::to_string(c.threads) + " threads, chunks of " +
         std::to_string(c.chunk);
}

// Every input against every thread count and chunk size.
void ExpectExhaustiveBytes(const std::vector<test_support::TCorpusCase>& inputs) {
  for (const auto& [name, input] : inputs) {
    const TBytes want = PackLiterally(input);
    for (const TThreadCase& c : kThreadCases) {
      TDosDatCompressor compressor({.threads = c.threads, .chunkSize = c.chunk});
      ASSERT_EQ(Pack(compressor, input), want) << Name(name, c);
    }
  }
}

TEST(ThreadedCompressorTest, GivesTheExhaustiveSearchsBytesOnEveryShape) {
  ExpectExhaustiveBytes(test_support::ShapeCorpus());
}

TEST(ThreadedCompressorTest, GivesTheExhaustiveSearchsBytesOnSizedInputs) {
  ExpectExhaustiveBytes(test_support::SizedCorpus(300, 16));
}

TEST(ThreadedCompressorTest, GivesTheExhaustiveSearchsBytesWhereWalksMeetLateOrNever) {
  // Runs and short periods: every step is a copy of the longest length, so a chunk's walk
  // and the true walk stay out of step to the end of the run. Long literal runs cross chunk
  // edges and the run cap; token mixes put every copy kind across them.
  std::vector<test_support::TCorpusCase> inputs = {
      {"zeros", test_support::Run(3000, 0)},
      {"period 3", test_support::Periodic(3000, 3, 1)},
      {"period 255", test_support::Periodic(4000, 255, 2)},
      {"random", test_support::RandomBytes(2000, 3)},
  };
  // Behind one other byte the true walk is one byte out of step with every chunk's walk, so
  // it gives chunks up and walks on alone, and lets the threads try again after a while.
  for (const auto& [name, body] : {std::pair{"zeros", test_support::Run(20000, 0)},
                                   std::pair{"period 3", test_support::Periodic(20000, 3, 5)}}) {
    TBytes input = {0x78};
    input.insert(input.end(), body.begin(), body.end());
    // Then data whose walks meet again.
    const TBytes level = test_support::Level2048(6);
    input.insert(input.end(), level.begin(), level.end());
    inputs.push_back({std::string("one byte, then ") + name + ", then a level", input});
  }
  const std::vector<test_support::TTokenStep> recipe = {{.literals = 9, .copyLength = 2},
                                                        {.literals = 264, .copyLength = 3},
                                                        {.literals = 265, .copyLength = 4},
                                                        {.literals = 1, .copyLength = 256},
                                                        {.literals = 0, .copyLength = 6}};
  inputs.push_back({"token mix", test_support::TokenMix(recipe, 5000, 4)});
  ExpectExhaustiveBytes(inputs);
}

TEST(ThreadedCompressorTest, GivesTheExhaustiveSearchsBytesUnderTinyLimits) {
  // Windows and lengths of a few bytes against chunks of a few bytes: both walks meet every
  // window edge and length limit near every chunk edge.
  const TMatchLimits limits[] = {{5, 9, 13, 25, 10, 6}, {3, 4, 5, 64, 40, 2}, {7, 7, 7, 7, 6, 6}};
  for (const TMatchLimits& limit : limits) {
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
      const TBytes input =
          test_support::RandomBytes(20 + seed * 13, seed, 1 + static_cast<int>(seed % 3));
      const TBytes want = PackLiterally(input, limit);
      const int threads = 2 + static_cast<int>(seed % 4);
      const auto chunk = static_cast<std::int32_t>(3 + seed % 29);
      TDosDatCompressor compressor(
          std::make_unique<TChainMatchFinder>(limit, static_cast<std::int32_t>(1 + seed % 11)),
          {.threads = threads, .chunkSize = chunk});
      ASSERT_EQ(Pack(compressor, input), want)
          << "seed " << seed << ", " << threads << " threads, chunks of " << chunk;
    }
  }
}

TEST(ThreadedCompressorTest, GivesTheExhaustiveSearchsBytesWhereverTheThreadsStart) {
  // The calling thread walks alone first and the threads take the chunks from the one it has
  // reached: at once, inside the first chunk, on a chunk's last byte, inside a long copy that
  // crosses chunk edges, and never (the walk alone reaches the end).
  const TBytes level = test_support::Level2048(3);
  TBytes runs_then_level = test_support::Run(3000, 0);
  runs_then_level.insert(runs_then_level.end(), level.begin(), level.end());
  const std::vector<test_support::TCorpusCase> inputs = {
      {"level", level},
      {"random", test_support::RandomBytes(3000, 5)},
      {"zeros, then a level", runs_then_level},
  };
  for (const auto& [name, input] : inputs) {
    const TBytes want = PackLiterally(input);
    for (const std::int32_t after : {1, 10, 63, 64, 65, 700, 2999, 100000}) {
      for (const TThreadCase& c :
           {TThreadCase{.threads = 2, .chunk = 64}, TThreadCase{.threads = 5, .chunk = 300}}) {
        TDosDatCompressor compressor(
            {.threads = c.threads, .chunkSize = c.chunk, .threadsAfter = after});
        ASSERT_EQ(Pack(compressor, input), want) << Name(name, c) << ", alone for " << after;
      }
    }
  }
}

TEST(ThreadedCompressorTest, OneCompressorGivesTheSameBytesOnAnyThreadCount) {
  // Large enough for chunks of the size the compressor picks itself; the threads start where
  // the walk's speed says they pay, at once on the level-like part and late or never on the
  // run of zeros before it.
  TBytes zeros_then_levels = test_support::Run(1 << 20, 0);
  const TBytes levels = test_support::LevelLike(2 << 20, 2048, 7);
  zeros_then_levels.insert(zeros_then_levels.end(), levels.begin(), levels.end());
  for (const TBytes& input : {test_support::LevelLike(3 << 20, 2048, 7), zeros_then_levels,
                              test_support::Run(1 << 20, 0)}) {
    TDosDatCompressor one;
    const TBytes want = Pack(one, input);
    for (const int threads : {2, 5, 16}) {
      TDosDatCompressor compressor({.threads = threads});
      EXPECT_EQ(Pack(compressor, input), want) << threads << " threads";
      EXPECT_EQ(Pack(compressor, input), want) << threads << " threads, again";
    }
  }
}

// Packs `input` telling the payload so far, and expects each stretch told to be a longer start
// of the finished payload, and the section to be the one packed without being told.
void ExpectPayloadToldSoFarIsTheFinishedPayloadsStart(TDosDatCompressor& compressor,
                                                      const TBytes& input, std::size_t at_least,
                                                      const std::string& name) {
  std::vector<TBytes> told;
  compressor.SetPayloadSoFar([&](std::span<const std::uint8_t> payload) {
    told.emplace_back(payload.begin(), payload.end());
  });
  const TBytes section = Pack(compressor, input);
  compressor.SetPayloadSoFar({});
  EXPECT_EQ(Pack(compressor, input), section) << name;
  const TBytes payload(section.begin() + 10, section.end());
  EXPECT_GE(told.size(), at_least) << name;
  std::size_t before = 0;
  for (const TBytes& stretch : told) {
    ASSERT_GE(stretch.size(), before) << name;
    ASSERT_LE(stretch.size(), payload.size()) << name;
    ASSERT_TRUE(std::equal(stretch.begin(), stretch.end(), payload.begin())) << name;
    before = stretch.size();
  }
}

// The payload's bytes told as final while the chunks are walked are final: each time a longer
// stretch from the payload's first byte, and each one is where the finished section has it,
// whatever the data (chunks that meet at once, runs where the walks never meet, literals).
TEST(ThreadedCompressorTest, ThePayloadToldSoFarIsTheFinishedPayloadsStart) {
  const std::vector<test_support::TCorpusCase> inputs = {
      {"random", test_support::RandomBytes(300000, 1)},
      {"level-like", test_support::LevelLike(300000, 2048, 2)},
      {"zeros", TBytes(300000, 0)}};
  for (const auto& [name, input] : inputs) {
    for (const TThreadCase& c : kThreadCases) {
      TDosDatCompressor compressor({.threads = c.threads, .chunkSize = c.chunk + 5000});
      ExpectPayloadToldSoFarIsTheFinishedPayloadsStart(compressor, input, 1, Name(name, c));
    }
  }
}

// On one thread the walk tells it about every megabyte of input, with the same section.
TEST(ThreadedCompressorTest, OnOneThreadThePayloadToldSoFarIsTheFinishedPayloadsStart) {
  const std::vector<test_support::TCorpusCase> inputs = {
      {"random", test_support::RandomBytes(3500000, 3)},
      {"level-like", test_support::LevelLike(3500000, 2048, 4)}};
  for (const auto& [name, input] : inputs) {
    TDosDatCompressor compressor;
    ExpectPayloadToldSoFarIsTheFinishedPayloadsStart(compressor, input, 3, name);
  }
}

}  // namespace
}  // namespace dat
