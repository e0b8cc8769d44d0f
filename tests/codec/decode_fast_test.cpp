// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The fast reader against the literal one: the same bytes for valid sections, the same error
// and state for damaged ones; and the bounded output buffer against a whole one.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "codec/compressor.h"
#include "codec/decompressor.h"
#include "codec/internal/payload_reader.h"
#include "codec/section_check.h"
#include "tests/support/corpus.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_bit_writer.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::GenerateSection;
using test_support::kTargetBefore;
using test_support::TBytes;
using test_support::TUnpackOutcome;
using test_support::UnpackForTest;

// Mostly small sections, so that both ends of the payload and of the output are met often,
// and a few long enough for the fast reader's whole-word refills and copies.
std::int32_t PickSize(std::mt19937& random) {
  const int shape = static_cast<int>(random() % 10);
  if (shape < 6) return 1 + static_cast<std::int32_t>(random() % 40);
  if (shape < 9) return 1 + static_cast<std::int32_t>(random() % 1000);
  return 1 + static_cast<std::int32_t>(random() % 20000);
}

int PickAlphabet(std::mt19937& random) {
  constexpr int kAlphabets[] = {1, 2, 3, 16, 256};
  return kAlphabets[random() % 5];
}

TEST(DecodeFast, ValidSectionsGiveTheirBytesOnBothReaders) {
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    const auto generated = GenerateSection(random, PickSize(random), PickAlphabet(random));
    TBytes expected = BytesOf(kTargetBefore);
    expected.insert(expected.end(), generated.data.begin(), generated.data.end());
    const TUnpackOutcome literal = UnpackForTest(generated.section, TDecodePath::Literal);
    ASSERT_EQ(literal.error, "") << "section " << i;
    ASSERT_EQ(literal.target, expected) << "section " << i;
    ASSERT_EQ(UnpackForTest(generated.section, TDecodePath::Fast), literal) << "section " << i;
  }
}

// The ways a section gets damaged: a flipped payload bit, another bit count, another size,
// a payload cut short with the header made to agree, junk appended.
TBytes Damage(std::mt19937& random, TBytes section) {
  const std::size_t payload = section.size() - 10;
  const auto set_compressed_size = [&] {
    const auto size = static_cast<std::uint32_t>(section.size());
    for (int k = 0; k < 4; ++k) section[6 + k] = static_cast<std::uint8_t>(size >> (24 - 8 * k));
  };
  switch (random() % 6) {
    case 0:
    case 1: {
      const std::size_t flips = 1 + random() % 3;
      for (std::size_t k = 0; k < flips; ++k) {
        section[10 + random() % payload] ^= static_cast<std::uint8_t>(1u << (random() % 8));
      }
      break;
    }
    case 2:
      section[0] = static_cast<std::uint8_t>(random() % 3 == 0 ? random() % 256 : random() % 10);
      break;
    case 3:
      // Any byte of the decompressed size, so that sizes far beyond the payload turn up.
      section[2 + random() % 4] = static_cast<std::uint8_t>(random() % (random() % 2 ? 256 : 128));
      break;
    case 4:
      if (payload > 1) {
        section.resize(section.size() - 1 - random() % (payload - 1));
        set_compressed_size();
      }
      break;
    default:
      for (std::size_t k = 1 + random() % 8; k > 0; --k) {
        section.push_back(static_cast<std::uint8_t>(random()));
      }
      set_compressed_size();
      break;
  }
  return section;
}

TEST(DecodeFast, DamagedSectionsFailTheSameWayOnBothReaders) {
  std::mt19937 random(11);
  int failures = 0;
  for (int i = 0; i < 4000; ++i) {
    const auto generated = GenerateSection(random, PickSize(random), PickAlphabet(random));
    const TBytes damaged = Damage(random, generated.section);
    const TUnpackOutcome literal = UnpackForTest(damaged, TDecodePath::Literal);
    ASSERT_EQ(UnpackForTest(damaged, TDecodePath::Fast), literal) << "section " << i;
    if (!literal.error.empty()) {
      ++failures;
      ASSERT_TRUE(test_support::IsKnownDecodeError(literal.error)) << literal.error;
    }
  }
  // Most damage must be caught, or the comparison above says little about errors.
  EXPECT_GT(failures, 2000);
}

// The read-back of a save compares as it decodes, without an output buffer: it must say yes
// exactly when a full decode gives the expected bytes, for damaged sections and for expected
// bytes that differ anywhere (in the first byte decoded, the last, inside a copy or a run).
TEST(DecodeFast, ReadBackSaysYesExactlyWhenTheSectionDecodesToTheBytes) {
  std::mt19937 random(13);
  int differing = 0;
  for (int i = 0; i < 4000; ++i) {
    const auto generated = GenerateSection(random, PickSize(random), PickAlphabet(random));
    TBytes section = generated.section;
    TBytes expected = generated.data;
    if (i % 2 == 0) {
      section = Damage(random, section);
    } else if (!expected.empty()) {
      const std::size_t at = i % 6 == 1   ? 0
                             : i % 6 == 3 ? expected.size() - 1
                                          : random() % expected.size();
      expected[at] ^= static_cast<std::uint8_t>(1 + random() % 255);
    }
    const TUnpackOutcome literal = UnpackForTest(section, TDecodePath::Literal);
    TBytes decoded = BytesOf(kTargetBefore);
    decoded.insert(decoded.end(), expected.begin(), expected.end());
    const bool decodes = literal.error.empty() && literal.target == decoded;
    if (!decodes) ++differing;
    ASSERT_EQ(SectionDecodesTo(section, expected), decodes) << "section " << i;
  }
  EXPECT_GT(differing, 2500);
}

// The read-back compares a copy's bytes a word at a time: a byte that differs must be found
// wherever it lies in a copy (its top, its bottom, under the overlap of its last two words) and
// wherever the copy lies (within eight bytes of the output's bottom too), for copies of every
// length from 2 to 256 bytes.
TEST(DecodeFast, ReadBackFindsAByteThatDiffersAtEveryPlaceOfEveryCopy) {
  std::mt19937 random(29);
  TBytes input;
  for (const int length : {2, 3, 4, 5, 6, 7, 8, 9, 12, 15, 16, 17, 23, 24, 25, 63, 100, 255, 256}) {
    // A few odd bytes, then a repeat of `length` bytes from a little way back.
    for (int k = 0; k < 3; ++k) input.push_back(static_cast<std::uint8_t>(random()));
    const std::size_t distance = std::min<std::size_t>(input.size(), 1 + random() % 40);
    for (int k = 0; k < length; ++k) input.push_back(input[input.size() - distance]);
  }
  TDosDatCompressor compressor;
  const TByteBuffer packed = compressor.PackSectionBytes(input);
  const TBytes section(packed.begin(), packed.end());
  ASSERT_TRUE(SectionDecodesTo(section, input));
  for (std::size_t at = 0; at < input.size(); ++at) {
    TBytes expected = input;
    expected[at] ^= 0x40;
    ASSERT_FALSE(SectionDecodesTo(section, expected)) << "byte " << at;
  }
}

// A section compressed on several threads is read back a part of its stream per thread.
// Every part of a sound section gives its bytes on its own, and the read-back in parts says
// yes exactly when a full decode gives the expected bytes: for damaged sections, for expected
// bytes that differ, and for parts whose edges are off (they are a hint and must not decide).
TEST(DecodeFast, ReadBackInPartsSaysYesExactlyWhenTheSectionDecodesToTheBytes) {
  std::mt19937 random(17);
  int differing = 0;
  int parted = 0;
  for (int i = 0; i < 1500; ++i) {
    const std::size_t size = 40 + random() % 3000;
    const TBytes input = i % 2 == 0 ? test_support::RandomBytes(size, i, PickAlphabet(random))
                                    : test_support::LevelLike(size, 2048, i);
    TDosDatCompressor compressor({.threads = 2 + static_cast<int>(random() % 3),
                                  .chunkSize = 11 + static_cast<std::int32_t>(random() % 300)});
    const TByteBuffer packed = compressor.PackSectionBytes(input);
    TBytes section(packed.begin(), packed.end());
    std::vector<TStreamPart> parts = compressor.StreamParts();
    const std::span<const std::uint8_t> payload = std::span(section).subspan(10);
    for (const TStreamPart& part : parts) {
      ASSERT_TRUE(PayloadPartGives(payload, section[0], input, part))
          << "section " << i << ", bytes " << part.begin << " to " << part.end;
      // A part must end exactly at its first bit and byte.
      for (const std::int64_t off : {-1, 1}) {
        TStreamPart moved = part;
        moved.beginBit += off;
        ASSERT_FALSE(PayloadPartGives(payload, section[0], input, moved)) << "section " << i;
        moved = part;
        moved.begin += off;
        ASSERT_FALSE(PayloadPartGives(payload, section[0], input, moved)) << "section " << i;
      }
    }
    if (parts.size() > 1) ++parted;
    TBytes expected = input;
    switch (i % 4) {
      case 0:
        section = Damage(random, section);
        break;
      case 1:
        expected[random() % expected.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
        break;
      case 2:
        if (parts.size() > 1) {
          TStreamPart& part = parts[1 + random() % (parts.size() - 1)];
          (random() % 2 == 0 ? part.beginBit : part.begin) += random() % 2 == 0 ? 1 : -1;
        }
        break;
      default:
        break;
    }
    const TUnpackOutcome literal = UnpackForTest(section, TDecodePath::Literal);
    TBytes decoded = BytesOf(kTargetBefore);
    decoded.insert(decoded.end(), expected.begin(), expected.end());
    const bool decodes = literal.error.empty() && literal.target == decoded;
    if (!decodes) ++differing;
    ASSERT_EQ(SectionDecodesTo(section, expected, parts, 3), decodes) << "section " << i;
  }
  EXPECT_GT(parted, 1200);
  EXPECT_GT(differing, 600);
}

// A header claiming more bytes than the payload can produce: decoding in the buffer for the
// top part of the output gives the message of decoding in a buffer for the whole of it.
TEST(DecodeFast, BoundedBufferFailsExactlyLikeAWholeOne) {
  std::mt19937 random(5);
  for (int i = 0; i < 300; ++i) {
    const auto generated = GenerateSection(random, 1 + static_cast<std::int32_t>(random() % 300),
                                           PickAlphabet(random));
    const std::span<const std::uint8_t> payload =
        std::span<const std::uint8_t>(generated.section).subspan(10);
    const auto bit_count =
        static_cast<std::uint8_t>(i % 4 == 0 ? random() % 256 : generated.section[0]);
    const auto payload_size = static_cast<std::int32_t>(payload.size());
    const auto claimed = static_cast<std::int32_t>(DecodeOutputBound(payload_size, bit_count) + 1 +
                                                   random() % 50000);
    const std::int32_t window = DecodeWindowSize(payload_size, bit_count, claimed);
    ASSERT_LT(window, claimed) << "section " << i;

    const auto message_of = [&](std::int32_t buffer_size, bool fast) {
      TBytes buffer(static_cast<std::size_t>(buffer_size));
      try {
        static_cast<void>(fast ? DecodePayloadFast(payload, buffer, bit_count, claimed)
                               : DecodePayload(payload, buffer, bit_count, claimed));
      } catch (const EDecompressError& error) {
        return error.Message();
      }
      return std::string("decoded");
    };
    const std::string whole = message_of(claimed, false);
    ASSERT_TRUE(whole.starts_with("Decompress error. ")) << whole;
    ASSERT_EQ(message_of(window, false), whole) << "section " << i;
    ASSERT_EQ(message_of(window, true), whole) << "section " << i;
    ASSERT_EQ(message_of(claimed, true), whole) << "section " << i;
  }
}

// The densest section the format allows, one literal and then long copies of 256 bytes, each
// 23 bits: its whole output fits the buffer that the bound gives its payload, at every count.
TEST(DecodeBound, TheDensestSectionFitsItsBoundedBuffer) {
  for (const int copies : {0, 1, 2, 7, 8, 9, 100, 1000}) {
    test_support::TTestBitWriter writer;
    for (int k = 0; k < copies; ++k) writer.Copy(256, 1);
    writer.Literals("a");
    const auto payload_size = static_cast<std::int32_t>(writer.Payload().size());
    const std::int32_t size = 1 + 256 * copies;
    ASSERT_EQ(DecodeWindowSize(payload_size, writer.BitCount(), size), size) << copies;
    TBytes output(static_cast<std::size_t>(size));
    static_cast<void>(DecodePayload(writer.Payload(), output, writer.BitCount(), size));
    EXPECT_EQ(output, TBytes(output.size(), 'a')) << copies;
  }
}

// Given a buffer shorter than the bound, the reader stops at the buffer's bottom rather than
// write below it (the sanitizers watch the buffer's edges).
TEST(DecodeBound, ABufferShorterThanTheBoundIsNeverWrittenOutside) {
  std::mt19937 random(11);
  for (int i = 0; i < 100; ++i) {
    const auto generated = GenerateSection(random, 200 + static_cast<std::int32_t>(random() % 800),
                                           PickAlphabet(random));
    const std::span<const std::uint8_t> payload =
        std::span<const std::uint8_t>(generated.section).subspan(10);
    const auto size = static_cast<std::int32_t>(generated.data.size());
    TBytes too_small(16);
    EXPECT_THROW(static_cast<void>(DecodePayload(payload, too_small, generated.section[0], size)),
                 std::logic_error);
    EXPECT_THROW(
        static_cast<void>(DecodePayloadFast(payload, too_small, generated.section[0], size)),
        std::logic_error);
  }
}

}  // namespace
}  // namespace dat
