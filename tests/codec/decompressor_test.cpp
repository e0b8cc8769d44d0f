// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The section reader against the format's worked examples, every error it reports, and a
// sweep of damaged fixtures.
#include "codec/decompressor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "codec/internal/payload_reader.h"
#include "platform/memory_stream.h"
#include "tests/support/reference_sections.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_bit_writer.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::kTargetBefore;
using test_support::SectionBytes;
using test_support::TBytes;
using test_support::TTestBitWriter;
using test_support::TUnpackOutcome;
using test_support::UnpackForTest;

constexpr TDecodePath kPaths[] = {TDecodePath::Literal, TDecodePath::Fast};

using test_support::Concat;

// Outcome of a section that decoded to `data`, appended after the target's earlier bytes.
TUnpackOutcome Decoded(std::string_view data, std::int64_t section_size) {
  return {static_cast<std::int32_t>(data.size()), Concat({BytesOf(kTargetBefore), BytesOf(data)}),
          section_size, ""};
}

// Outcome of a section that failed: the target untouched.
TUnpackOutcome Failed(std::string error, std::int64_t source_position) {
  return {0, BytesOf(kTargetBefore), source_position, std::move(error)};
}

struct TCase {
  const char* name;
  TBytes file;
  TUnpackOutcome expected;
};

void ExpectBothPaths(const TCase& c) {
  for (const TDecodePath path : kPaths) {
    EXPECT_EQ(UnpackForTest(c.file, path), c.expected)
        << c.name << (path == TDecodePath::Fast ? " (fast)" : " (literal)");
  }
}

// The worked examples of the format, byte for byte.
TEST(DecompressorExamples, DecodeToTheirInputs) {
  std::vector<TCase> cases = {
      {"zero-byte file", {}, Failed("", 0)},
  };
  for (const test_support::TReferenceSection& reference : test_support::kReferenceSections) {
    const TBytes section = test_support::SectionOf(reference);
    cases.push_back({reference.name.data(), section,
                     Decoded(reference.input, static_cast<std::int64_t>(section.size()))});
  }
  for (const TCase& c : cases) ExpectBothPaths(c);
}

TEST(DecompressorExamples, TwoSectionsBackToBackReadOneAfterTheOther) {
  TMemoryStream source;
  source.Write(test_support::SectionOf(test_support::kAbc));
  source.Write(test_support::SectionOf(test_support::kSingleA));
  source.Seek(0);
  TMemoryStream first;
  TMemoryStream second;
  TDosDatDecompressor decompressor;
  EXPECT_EQ(decompressor.UnpackSection(source, first), 3);
  EXPECT_EQ(decompressor.UnpackSection(source, second), 1);
  EXPECT_EQ(decompressor.UnpackSection(source, second), 0);
  EXPECT_EQ(TBytes(first.Bytes().begin(), first.Bytes().end()), BytesOf("abc"));
  EXPECT_EQ(TBytes(second.Bytes().begin(), second.Bytes().end()), BytesOf("a"));
}

TEST(DecompressorExamples, WritesAtTheTargetPosition) {
  TMemoryStream source;
  source.Write(TBytes{0x05, 0x0E, 0, 0, 0, 3, 0, 0, 0, 0x0E, 0x86, 0x46, 0xC6, 0x08});
  source.Seek(0);
  TMemoryStream target;
  target.Write(BytesOf("12345"));
  target.Seek(1);
  UnpackNextSection(source, target);
  EXPECT_EQ(TBytes(target.Bytes().begin(), target.Bytes().end()), BytesOf("1abc5"));
  EXPECT_EQ(target.Position(), 4);
}

std::string SourceError(std::string_view state) {
  return "EDecompressError: Decompress error. Attempt to read or write source data at index " +
         std::string(state);
}
std::string DestinationError(std::string_view state) {
  return "EDecompressError: Decompress error. Attempt to read or write destination data at "
         "index " +
         std::string(state);
}
const std::string kChecksum = "Exception: Checksum error occurred during decompression";
const std::string kReadError = "EReadError: Stream read error";

TBytes WithChecksum(TBytes section, std::uint8_t checksum) {
  section[1] = checksum;
  return section;
}

TEST(DecompressorErrors, EachReportsItsStateAndLeavesTheTargetAlone) {
  const TBytes abc = {0x05, 0x0E, 0, 0, 0, 3, 0, 0, 0, 0x0E, 0x86, 0x46, 0xC6, 0x08};

  // Source errors. The last payload byte holds 3 bits, all 0: a short literal run whose count
  // field needs a third bit, and there is no earlier byte. CurBits keeps the byte's unread
  // high bits (E0 >> 3).
  const TBytes count_past_start = SectionBytes({0xE0}, 3, 1);
  // A run of two literals with the bits of one: Dptr moves down before the second byte's bits
  // are taken, so the error reports Dptr 0.
  const TBytes run_past_start = SectionBytes(TTestBitWriter()
                                                 .Put(8, 'a')  // the only literal byte
                                                 .Put(3, 1)    // count - 1: two bytes
                                                 .Put(2, 0),   // short literal run
                                             2);

  // Destination errors. The first token read copies from distance 1, above the output's end.
  const TBytes copy_past_end = SectionBytes(TTestBitWriter()
                                                .Put(8, 0)   // distance - 1 = 0
                                                .Put(2, 1),  // copy of 2
                                            2);
  // "a", then a copy of 2 for the one byte left: its second byte lands at index -1.
  const TBytes copy_past_start = SectionBytes(TTestBitWriter().Copy(2, 1).Literals("a"), 2);
  // Two literals for one byte: the second one's bits are taken before its index is checked.
  const TBytes literal_past_start = SectionBytes(TTestBitWriter().Literals("ab"), 1);
  // The largest output, and a long copy from 4096 bytes above its end: the source index lies
  // past what 32 bits hold and is reported as it is.
  const TBytes copy_past_largest = SectionBytes(TTestBitWriter().Copy(256, 4096), 0x7FFF'FFFFu);

  // Bit count 0: the last byte gives no bits but counts in the checksum. Three unread bits
  // pad "a" to two whole bytes; A5 follows as the last byte.
  TBytes padded = TTestBitWriter().Put(3, 0).Literals("a").Payload();
  padded.push_back(0xA5);
  const TBytes bit_count_zero = SectionBytes(padded, 0, 1);
  const TBytes bit_count_zero_checksum_without_last =
      WithChecksum(bit_count_zero, 0xA5 ^ bit_count_zero[1]);

  // Bit count 9: the last byte's eight bits, then a zero, then byte 0 from its bit 0. Read
  // order: 00 (short run), 000 (one byte), then 'a' = 0110 0001: bits 011 from C0's top, the
  // zero fill, then 0001 from 08's low bits.
  const TBytes bit_count_nine = SectionBytes({0x08, 0xC0}, 9, 1);
  // Bit count 255 keeps BitCnt at 0: the single byte 00 yields 255 zero bits, which decode as
  // one-byte runs of 00, 13 bits each: 19 of them, and the 20th runs out.
  const TBytes zeros19 = SectionBytes({0x00}, 255, 19);
  const TBytes zeros20 = SectionBytes({0x00}, 255, 20);

  // Decompressed size 0: no token is read, only the last payload byte is loaded.
  const TBytes empty = SectionBytes({0x11, 0x5A}, 8, 0, 0x5A);
  const TBytes empty_wrong_checksum = WithChecksum(empty, 0x11 ^ 0x5A);

  const std::vector<TCase> cases = {
      {"source error in a field", count_past_start,
       Failed(SourceError("-1. BitCnt=0, CurBits=28, Cptr=-1, Dptr=1, CSize=1, DSize=1"), 11)},
      {"source error in a literal", run_past_start,
       Failed(SourceError("-1. BitCnt=0, CurBits=0, Cptr=-1, Dptr=0, CSize=2, DSize=2"), 12)},
      {"copy past the end", copy_past_end,
       Failed(DestinationError("2. BitCnt=1, CurBits=0, Cptr=0, Dptr=1, CSize=2, DSize=2"), 12)},
      {"copy past the start", copy_past_start,
       Failed(DestinationError("-1. BitCnt=1, CurBits=0, Cptr=0, Dptr=-1, CSize=3, DSize=2"), 13)},
      {"literal past the start", literal_past_start,
       Failed(DestinationError("-1. BitCnt=1, CurBits=0, Cptr=0, Dptr=-1, CSize=3, DSize=1"), 13)},
      {"copy past the largest output", copy_past_largest,
       Failed(DestinationError("2147487742. BitCnt=1, CurBits=0, Cptr=0, Dptr=2147483646, "
                               "CSize=3, DSize=2147483647"),
              13)},
      {"checksum mismatch", WithChecksum(abc, 0x0F), Failed(kChecksum, 14)},
      {"payload one byte short", TBytes(abc.begin(), abc.end() - 1), Failed(kReadError, 13)},
      {"bit count 0", bit_count_zero, Decoded("a", 13)},
      {"bit count 0, last byte left out of the checksum", bit_count_zero_checksum_without_last,
       Failed(kChecksum, 13)},
      {"bit count 9", bit_count_nine, Decoded("a", 12)},
      {"bit count 255", zeros19, Decoded(std::string(19, '\0'), 11)},
      {"bit count 255, one byte too many", zeros20,
       Failed(SourceError("-1. BitCnt=0, CurBits=0, Cptr=-1, Dptr=0, CSize=1, DSize=20"), 11)},
      {"decompressed size 0", empty, Decoded("", 12)},
      {"decompressed size 0, checksum over the whole payload", empty_wrong_checksum,
       Failed(kChecksum, 12)},
  };
  for (const TCase& c : cases) ExpectBothPaths(c);
}

TEST(DecompressorErrors, FragmentsShorterThanAHeaderAreConsumedQuietly) {
  for (std::size_t size = 1; size <= 9; ++size) {
    const TBytes fragment(size, 0xFF);
    ExpectBothPaths({"fragment", fragment, Failed("", static_cast<std::int64_t>(size))});
  }
}

// Headers that cannot describe a section fail before anything past them is read.
TEST(DecompressorErrors, ImpossibleHeadersNameTheFieldAndItsStoredValue) {
  const auto header = [](std::uint32_t decompressed, std::uint32_t compressed) {
    return SectionBytes({0x00, 0x00, 0x00}, 8, decompressed, {}, compressed);
  };
  const std::string prefix = "EDecompressError: Decompress error. The section header gives a ";
  const std::vector<TCase> cases = {
      {"compressed size 0", header(1, 0),
       Failed(prefix + "compressed size of 0 bytes, below the smallest section of 11 bytes", 10)},
      {"compressed size 10", header(0, 10),
       Failed(prefix + "compressed size of 10 bytes, below the smallest section of 11 bytes", 10)},
      {"compressed size with its top bit", header(1, 0x8000'0000u),
       Failed(prefix + "compressed size of 2147483648 bytes, more than a section can hold", 10)},
      {"compressed size all ones", header(1, 0xFFFF'FFFFu),
       Failed(prefix + "compressed size of 4294967295 bytes, more than a section can hold", 10)},
      {"decompressed size with its top bit", header(0x8000'0000u, 13),
       Failed(prefix + "decompressed size of 2147483648 bytes, more than a section can hold", 10)},
      {"both sizes bad: the compressed size is named", header(0xFFFF'FFFFu, 5),
       Failed(prefix + "compressed size of 5 bytes, below the smallest section of 11 bytes", 10)},
      {"compressed size 11 is the smallest section", header(0, 11), Decoded("", 11)},
  };
  for (const TCase& c : cases) ExpectBothPaths(c);
}

// A compressed size far beyond the file: the read error, the source at its end, and no
// buffer of the claimed size (the fuzz target's allocation limit would catch one).
TEST(DecompressorErrors, PayloadBeyondTheFileIsAReadError) {
  const TBytes file = SectionBytes({1, 2, 3, 4}, 8, 100, {}, 0x7FFF'FFFFu);
  ExpectBothPaths({"huge compressed size", file, Failed(kReadError, 14)});
}

// A payload that runs out is told apart from other damage, on both paths: whoever decodes
// only the end of a payload learns from it that the part was too short to decide.
TEST(DecompressorErrors, APayloadThatRunsOutIsItsOwnKindOfDamage) {
  const auto outcome = [](const TBytes& file, TDecodePath path) {
    TMemoryStream source;
    source.Write(file);
    source.Seek(0);
    TMemoryStream target;
    try {
      static_cast<void>(TDosDatDecompressor(path).UnpackSection(source, target));
    } catch (const EPayloadExhausted&) {
      return std::string("ran out");
    } catch (const EDecompressError&) {
      return std::string("other");
    }
    return std::string("decoded");
  };
  // "abc" (payload 86 46 C6 08) without its first payload byte: the third literal needs it.
  const TBytes cut = test_support::Hex("05 0E 00 00 00 03 00 00 00 0D 46 C6 08");
  // "abc" claiming two bytes: its third literal lands before the output's start.
  const TBytes short_output = test_support::Hex("05 0E 00 00 00 02 00 00 00 0E 86 46 C6 08");
  for (const TDecodePath path : kPaths) {
    EXPECT_EQ(outcome(cut, path), "ran out");
    EXPECT_EQ(outcome(short_output, path), "other");
  }
}

// A 20-byte file claiming 2,000,000,000 bytes. Ten zero payload bytes with bit count 8 give
// 80 zero bits, read as one-byte runs of 00 (13 bits each): six bytes use 78 bits, the
// seventh run's two code bits take the last two, and its count field needs a byte before
// byte 0. Dptr has gone down by six. The buffer holds only what 80 bits can produce.
TEST(DecompressorErrors, LyingHeaderFailsLikeTheLiteralReaderWithinAFewKilobytes) {
  const TBytes file = SectionBytes(TBytes(10, 0x00), 8, 2'000'000'000u);
  ASSERT_EQ(file.size(), 20u);
  // 80 bits hold three long copies and part of a fourth: a buffer of 4 x 256 bytes.
  EXPECT_EQ(DecodeWindowSize(10, 8, 2'000'000'000), 1024);
  ExpectBothPaths({"lying header", file,
                   Failed(SourceError("-1. BitCnt=0, CurBits=0, Cptr=-1, Dptr=1999999994, "
                                      "CSize=10, DSize=2000000000"),
                          20)});
}

// Every truncation and every single-byte change of a few small sections either decodes or
// raises one of the reader's own errors, the same one on both paths.
TEST(DecompressorDamage, EveryTruncationAndByteChangeFailsCleanly) {
  std::mt19937 random(2);
  std::vector<TBytes> fixtures = {
      {0x05, 0x0E, 0, 0, 0, 3, 0, 0, 0, 0x0E, 0x86, 0x46, 0xC6, 0x08},
      {0x04, 0x43, 0, 0, 0, 0x0C, 0, 0, 0, 0x11, 0x40, 0x01, 0x07, 0x0C, 0x8D, 0x8C, 0x08},
      {0x03, 0x57, 0,    0,    0,    0x0A, 0,    0,    0,    0x16, 0x86,
       0x46, 0xC6, 0x26, 0xA6, 0x66, 0xE6, 0x16, 0x96, 0x56, 0x80, 0x07},
  };
  for (const std::int32_t size : {24, 40, 60}) {
    fixtures.push_back(test_support::GenerateSection(random, size, 3).section);
  }
  int decoded = 0;
  int failed = 0;
  const auto check = [&](const TBytes& file, const std::string& what) {
    const TUnpackOutcome literal = UnpackForTest(file, TDecodePath::Literal);
    EXPECT_EQ(UnpackForTest(file, TDecodePath::Fast), literal) << what;
    if (literal.error.empty()) {
      ++decoded;
    } else {
      ++failed;
      EXPECT_TRUE(test_support::IsKnownDecodeError(literal.error)) << what << ": " << literal.error;
      EXPECT_EQ(literal.target, BytesOf(kTargetBefore)) << what;
    }
  };
  for (std::size_t f = 0; f < fixtures.size(); ++f) {
    const TBytes& fixture = fixtures[f];
    for (std::size_t length = 0; length < fixture.size(); ++length) {
      check(TBytes(fixture.begin(), fixture.begin() + static_cast<std::ptrdiff_t>(length)),
            "fixture " + std::to_string(f) + " cut to " + std::to_string(length));
    }
    for (std::size_t at = 0; at < fixture.size(); ++at) {
      for (int value = 0; value < 256; ++value) {
        if (value == fixture[at]) continue;
        TBytes changed = fixture;
        changed[at] = static_cast<std::uint8_t>(value);
        check(changed, "fixture " + std::to_string(f) + " byte " + std::to_string(at) + " = " +
                           std::to_string(value));
      }
    }
  }
  // The sweep must reach both ends: changes that still decode and changes that fail.
  EXPECT_GT(decoded, 0);
  EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace dat
