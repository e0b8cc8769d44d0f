// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The payload's worst case: token mixes that cost more bits than their input bytes, built on
// purpose at the run-length boundaries, come out as the exhaustive search's bytes, decode
// back, and stay within the bound the bit writer is sized from; and the bit writer stays
// exact when a payload outgrows the room it was given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codec/bit_format.h"
#include "codec/compressor.h"
#include "codec/decompressor.h"
#include "codec/internal/bit_writer.h"
#include "platform/memory_stream.h"
#include "tests/support/bytes.h"
#include "tests/support/corpus.h"
#include "tests/support/literal_match_finder.h"
#include "tests/support/test_bit_writer.h"
#include "tests/support/token_mix.h"

namespace dat {
namespace {

using test_support::TBytes;

TBytes Pack(TDosDatCompressor& compressor, const TBytes& input) {
  TMemoryStream source;
  source.Write(input);
  source.Seek(0);
  TMemoryStream target;
  static_cast<void>(compressor.PackSection(source, target));
  return TBytes(target.Bytes().begin(), target.Bytes().end());
}

TBytes Unpack(const TBytes& section) {
  TMemoryStream source;
  source.Write(section);
  source.Seek(0);
  TMemoryStream target;
  UnpackNextSection(source, target);
  return TBytes(target.Bytes().begin(), target.Bytes().end());
}

std::int64_t PayloadSize(const TBytes& section) {
  return static_cast<std::int64_t>(section.size()) - format::kHeaderSize;
}

// Room for literals alone: the input, an 11-bit header per 264 literals, and a little slack.
// Mixes of short runs and copies of two cost more than this, so a buffer sized from it would
// be short; the test below holds sizes where it is.
std::int64_t LiteralsOnlyRoom(std::int64_t size) {
  return size + size / 192 + 16;
}

// The fast compressor against the exhaustive search, the round trip, and the bound.
void ExpectSoundSection(const TBytes& input, const std::string& name) {
  TDosDatCompressor fast;
  TDosDatCompressor literal(std::make_unique<test_support::TLiteralMatchFinder>());
  const TBytes section = Pack(fast, input);
  ASSERT_EQ(section, Pack(literal, input)) << name;
  ASSERT_EQ(Unpack(section), input) << name;
  EXPECT_LE(PayloadSize(section), PayloadBound(static_cast<std::int64_t>(input.size()))) << name;
}

struct TMixCase {
  int literals;
  int copyLength;
  std::size_t size;
};

std::string MixName(const TMixCase& c) {
  return std::to_string(c.literals) + "_literals_then_copy_of_" + std::to_string(c.copyLength) +
         "_in_" + std::to_string(c.size) + "_bytes";
}

std::vector<TMixCase> MixCases() {
  std::vector<TMixCase> cases;
  for (const int literals : {1, 7, 8, 9, 10, 16, 63, 64, 65, 263, 264, 265}) {
    for (const int copy : {2, 3, 4}) {
      for (const std::size_t size : {400u, 4000u, 24000u}) cases.push_back({literals, copy, size});
    }
  }
  return cases;
}

class TokenMixTest : public ::testing::TestWithParam<TMixCase> {};

TEST_P(TokenMixTest, ComesOutAsTheExhaustiveSearchsSectionWithinTheBound) {
  const TMixCase& c = GetParam();
  const test_support::TTokenStep recipe[] = {{.literals = c.literals, .copyLength = c.copyLength}};
  ExpectSoundSection(test_support::TokenMix(recipe, c.size, c.size + 17), MixName(c));
}

INSTANTIATE_TEST_SUITE_P(RunLengthsAtTheirBoundaries, TokenMixTest, ::testing::ValuesIn(MixCases()),
                         [](const auto& info) { return MixName(info.param); });

TEST(PayloadBoundTest, TextOfFewLettersStaysWithinTheBound) {
  const std::vector<test_support::TCorpusCase> inputs = {
      {"base64", test_support::Base64Text(10240, 1)},
      {"hex_dump", test_support::HexDump(10240, 2)},
      {"four_letters", test_support::RandomBytes(10240, 3, 4)},
      {"seven_bit_random", test_support::RandomBytes(10240, 4, 128)},
      {"mixed_recipe",
       [] {
         const test_support::TTokenStep recipe[] = {
             {.literals = 9, .copyLength = 2},  {.literals = 264, .copyLength = 3},
             {.literals = 12, .copyLength = 2}, {.literals = 0, .copyLength = 40},
             {.literals = 9, .copyLength = 4},  {.literals = 300, .copyLength = 0}};
         return test_support::TokenMix(recipe, 20000, 5);
       }()},
  };
  for (const auto& [name, input] : inputs) ExpectSoundSection(input, name);
}

// Nine literals and a copy of two cost 93 bits for 11 bytes, 5.7 % over the input, more than
// literals alone. Every size from below the first one that needs more than LiteralsOnlyRoom to
// well past it (short by one byte, and by a whole 4-byte store), then a large input far beyond
// it: each stays within the bound, and the bound is tight for this mix.
TEST(PayloadBoundTest, TheWorstMixOutgrowsLiteralsOnlyRoomAndStaysWithinTheBound) {
  const test_support::TTokenStep worst[] = {{.literals = 9, .copyLength = 2}};
  std::int64_t largest_overrun = 0;
  bool over_by_one_byte = false;
  bool over_by_one_store = false;
  for (std::size_t size = 280; size <= 440; ++size) {
    const TBytes input = test_support::TokenMix(worst, size, 7);
    ExpectSoundSection(input, "worst_mix_" + std::to_string(size));
    const TBytes section = Pack(*std::make_unique<TDosDatCompressor>(), input);
    const std::int64_t overrun = PayloadSize(section) - LiteralsOnlyRoom(std::int64_t(size));
    over_by_one_byte |= overrun == 1;
    over_by_one_store |= overrun == 4;
    largest_overrun = std::max(largest_overrun, overrun);
  }
  EXPECT_TRUE(over_by_one_byte && over_by_one_store)
      << "the sizes must pass the room of literals alone";

  const TBytes large = test_support::TokenMix(worst, 200000, 8);
  ExpectSoundSection(large, "worst_mix_200000");
  TDosDatCompressor fast;
  const std::int64_t payload = PayloadSize(Pack(fast, large));
  EXPECT_GT(payload - LiteralsOnlyRoom(200000), 10000) << "far past the room of literals alone";
  // The bound is tight for this mix: within a few bytes.
  EXPECT_GE(payload, PayloadBound(200000) - 4);
}

// On several threads each chunk writes its bits into a buffer sized from the bound of a whole
// chunk and its last step: the worst mix fills every such buffer to its bound, at chunk sizes
// that put the mix's groups across every chunk edge, and gives the bytes of one thread.
TEST(PayloadBoundTest, TheWorstMixFillsEveryChunksBufferAndGivesTheBytesOfOneThread) {
  const test_support::TTokenStep worst[] = {{.literals = 9, .copyLength = 2}};
  const TBytes input = test_support::TokenMix(worst, 300000, 9);
  TDosDatCompressor one;
  const TBytes want = Pack(one, input);
  for (const std::int32_t chunk : {4096, 4099, 16384}) {
    TDosDatCompressor threaded({.threads = 4, .chunkSize = chunk});
    ASSERT_EQ(Pack(threaded, input), want) << chunk << "-byte chunks";
  }
}

// Every size and every alphabet of the worst mix, as a recipe draws them.
TEST(PayloadBoundTest, TheBoundHoldsForRecipesOfEveryRunAndCopy) {
  TDosDatCompressor fast;
  for (int literals = 0; literals <= 266; literals += 7) {
    for (const int copy : {0, 2, 3, 4, 6, 7, 100, 256}) {
      const test_support::TTokenStep recipe[] = {{.literals = literals, .copyLength = copy},
                                                 {.literals = 9, .copyLength = 2}};
      const std::size_t size = 500 + std::size_t(literals) * 13 + std::size_t(copy);
      const TBytes input = test_support::TokenMix(
          recipe, size, std::uint64_t(literals) * 1000 + std::uint64_t(copy));
      const TBytes section = Pack(fast, input);
      ASSERT_EQ(Unpack(section), input) << literals << " literals, copy of " << copy;
      ASSERT_LE(PayloadSize(section), PayloadBound(std::int64_t(size)));
    }
  }
}

// Given far too little room, the writer grows and still writes exactly the bits it was given,
// as the bit-by-bit reference packs them.
TEST(BitWriterTest, GrowsPastTooSmallARoomAndKeepsEveryBit) {
  for (const std::size_t room : {0u, 1u, 3u, 4u, 5u, 64u}) {
    TBitWriter writer;
    writer.Reset(room);
    test_support::TTestBitWriter reference;
    test_support::TRandom random(room);
    for (int k = 0; k < 3000; ++k) {
      const int count = 1 + int(random.Below(16));
      const auto value = static_cast<std::uint32_t>(random.Below(1u << count));
      writer.PutBits(count, value);
      reference.Put(count, value);
    }
    writer.Finish();
    const auto payload = writer.Payload();
    EXPECT_EQ(TBytes(payload.begin(), payload.end()), reference.Payload()) << room;
    EXPECT_EQ(8 - writer.FreeBits(), reference.BitCount()) << room;
  }
}

// Literals put a stretch at a time (PutBytes) are the bits of PutBits(8) for each byte: at
// every bit offset the stream stands at, for stretches shorter than a word, of exactly a word
// and with bytes over, and with the room short so that the writer grows on the way.
TEST(BitWriterTest, PutsAStretchOfBytesAsEightBitsEachAtEveryOffset) {
  test_support::TRandom random(47);
  for (int head = 0; head <= 40; ++head) {
    for (const int count : {0, 1, 7, 8, 9, 15, 16, 17, 64, 263}) {
      TBytes data(std::size_t(count) + 8);
      for (std::uint8_t& byte : data) byte = static_cast<std::uint8_t>(random.Below(256));
      TBitWriter writer;
      writer.Reset(2);
      test_support::TTestBitWriter reference;
      for (int bit = 0; bit < head; ++bit) {
        writer.PutBits(1, bit & 1);
        reference.Put(1, bit & 1);
      }
      writer.PutBytes(data.data() + 3, count);
      for (int k = 0; k < count; ++k) reference.Put(8, data[std::size_t(k) + 3]);
      writer.PutBits(5, 0x15);
      reference.Put(5, 0x15);
      writer.Finish();
      const auto payload = writer.Payload();
      ASSERT_EQ(TBytes(payload.begin(), payload.end()), reference.Payload())
          << head << " bits, then " << count << " bytes";
      ASSERT_EQ(8 - writer.FreeBits(), reference.BitCount()) << head << " bits, then " << count;
    }
  }
}

// A stream written in pieces on several threads is joined by appending: whatever number of
// bits the first piece leaves waiting in its last word (every offset 0 to 31, and past a whole
// word), and however long the appended piece (none, a few bits, whole 8-byte words with a few
// bytes and bits over), the joined stream has exactly the bits in order, as one writer gives.
TEST(BitWriterTest, AppendsAnotherStreamAtEveryBitOffset) {
  test_support::TRandom random(31);
  const auto put_random = [&](int bits, TBitWriter& writer, test_support::TTestBitWriter& ref) {
    while (bits > 0) {
      const int count = std::min(bits, 1 + int(random.Below(16)));
      const auto value = static_cast<std::uint32_t>(random.Below(1u << count));
      writer.PutBits(count, value);
      ref.Put(count, value);
      bits -= count;
    }
  };
  for (int head = 0; head <= 70; ++head) {
    for (const int tail : {0, 1, 7, 8, 31, 32, 63, 64, 65, 127, 200, 517}) {
      TBitWriter joined;
      joined.Reset(4);
      TBitWriter piece;
      piece.Reset(4);
      test_support::TTestBitWriter reference;
      put_random(head, joined, reference);
      put_random(tail, piece, reference);
      joined.Append(piece);
      // Bits put after the join land after the appended ones.
      put_random(13, joined, reference);
      joined.Finish();
      const auto payload = joined.Payload();
      ASSERT_EQ(TBytes(payload.begin(), payload.end()), reference.Payload())
          << head << " bits, then " << tail;
      ASSERT_EQ(8 - joined.FreeBits(), reference.BitCount()) << head << " bits, then " << tail;
    }
  }
}

}  // namespace
}  // namespace dat
