// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The compressor's output bytes: the reference sections, the literal-run boundary, growth
// past the input's size, the failures, and the fast search against the exhaustive one.
#include "codec/compressor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "codec/internal/chain_match_finder.h"
#include "platform/bytes.h"
#include "platform/errors.h"
#include "platform/memory_stream.h"
#include "tests/support/bytes.h"
#include "tests/support/corpus.h"
#include "tests/support/expect_message.h"
#include "tests/support/literal_match_finder.h"
#include "tests/support/reference_sections.h"

namespace dat {
namespace {

using test_support::Hex;
using test_support::TBytes;

TBytes Text(std::string_view text) {
  return test_support::BytesOf(text);
}

// One field of the payload in writing order: `width` bits of `value`, bit 0 first.
struct TField {
  int width;
  std::uint32_t value;
};

// The section that the format makes of these fields, packed one bit at a time: each bit
// enters its byte at the bottom, the last byte keeps its bits low.
TBytes SectionOf(std::uint32_t decompressed_size, const std::vector<TField>& fields) {
  TBytes payload(1, 0);
  int used = 0;
  for (const TField& field : fields) {
    for (int k = 0; k < field.width; ++k) {
      if (used == 8) {
        payload.push_back(0);
        used = 0;
      }
      payload.back() = static_cast<std::uint8_t>((payload.back() << 1) | ((field.value >> k) & 1));
      ++used;
    }
  }
  std::uint8_t checksum = 0;
  for (const std::uint8_t b : payload) checksum ^= b;
  const auto total = static_cast<std::uint32_t>(payload.size() + 10);
  TBytes section = {static_cast<std::uint8_t>(used), checksum};
  for (const std::uint32_t v : {decompressed_size, total}) {
    section.resize(section.size() + 4);
    bytes::StoreBigEndian32(&section[section.size() - 4], v);
  }
  section.insert(section.end(), payload.begin(), payload.end());
  return section;
}

std::vector<TField> Literals(std::span<const std::uint8_t> bytes) {
  std::vector<TField> fields;
  for (const std::uint8_t b : bytes) fields.push_back({8, b});
  return fields;
}

std::vector<TField> operator+(std::vector<TField> a, const std::vector<TField>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// TBytes in which no two adjacent bytes occur twice as a pair, so nothing can be copied.
TBytes WithoutRepeats(std::size_t size) {
  std::vector<bool> used(65536, false);
  TBytes bytes = {0};
  while (bytes.size() < size) {
    int next = 0;
    while (used[bytes.back() * 256 + next]) ++next;
    used[bytes.back() * 256 + next] = true;
    bytes.push_back(static_cast<std::uint8_t>(next));
  }
  return bytes;
}

TBytes Pack(TDosDatCompressor& compressor, const TBytes& input, std::int32_t* returned = nullptr) {
  TMemoryStream source;
  source.Write(input);
  source.Seek(0);
  TMemoryStream target;
  const std::int32_t size = compressor.PackSection(source, target);
  if (returned != nullptr) *returned = size;
  const auto bytes = target.Bytes();
  return TBytes(bytes.begin(), bytes.end());
}

TBytes Pack(const TBytes& input) {
  TDosDatCompressor compressor;
  return Pack(compressor, input);
}

TBytes PackLiterally(const TBytes& input) {
  TDosDatCompressor compressor(std::make_unique<test_support::TLiteralMatchFinder>());
  return Pack(compressor, input);
}

struct TExample {
  std::string name;
  TBytes input;
  TBytes section;
};

TEST(CompressorTest, ReferenceSectionsComeOutByteForByte) {
  const TBytes no_repeats_264 = WithoutRepeats(264);
  const TBytes no_repeats_265 = WithoutRepeats(265);
  std::vector<TExample> examples = {
      // The shortest long copy (6 at distance 6), then the last 8 bytes as one short run.
      {"abcdefabcdef!!", Text("abcdefabcdef!!"),
       SectionOf(14, std::vector<TField>{{12, 5}, {8, 5}, {3, 6}} + Literals(Text("abcdef!!")) +
                         std::vector<TField>{{3, 7}, {2, 0}})},
      // No long match under 6 bytes, and every short candidate touches the last two bytes.
      {"aaaa", Text("aaaa"),
       SectionOf(4, Literals(Text("aaaa")) + std::vector<TField>{{3, 3}, {2, 0}})},
      // 264 literals fill one long run (count field 255); the 265th starts a new run.
      {"264 literals", no_repeats_264,
       SectionOf(264, Literals(no_repeats_264) + std::vector<TField>{{8, 255}, {3, 7}})},
      {"265 literals", no_repeats_265,
       SectionOf(265, Literals(std::span(no_repeats_265).first(264)) +
                          std::vector<TField>{
                              {8, 255}, {3, 7}, {8, no_repeats_265[264]}, {3, 0}, {2, 0}})},
  };
  for (const test_support::TReferenceSection& reference : test_support::kReferenceSections) {
    examples.push_back({std::string(reference.name), test_support::InputOf(reference),
                        test_support::SectionOf(reference)});
  }
  for (const TExample& example : examples) {
    SCOPED_TRACE(example.name);
    std::int32_t returned = 0;
    TDosDatCompressor compressor;
    EXPECT_EQ(Pack(compressor, example.input, &returned), example.section);
    EXPECT_EQ(returned, static_cast<std::int32_t>(example.section.size()));
    EXPECT_EQ(PackLiterally(example.input), example.section);
  }
}

TEST(CompressorTest, IncompressibleInputGrowsThePayloadPastTheInputSize) {
  const TBytes input = test_support::RandomBytes(5000, 1);
  const TBytes section = Pack(input);
  const std::size_t payload = section.size() - 10;
  EXPECT_GT(payload, input.size());
  EXPECT_LE(payload, input.size() + input.size() / 192 + 2);
  const int bit_count = section[0];
  ASSERT_GE(bit_count, 1);
  ASSERT_LE(bit_count, 8);
  EXPECT_EQ(section.back() >> bit_count, 0) << "bits without data in the last byte must be 0";
  EXPECT_EQ(section, PackLiterally(input));
}

TEST(CompressorTest, OneCompressorGivesTheSameSectionEveryTime) {
  const TBytes text = test_support::TextLike(3000, 2);
  const TBytes level = test_support::Level2048(4);
  TDosDatCompressor compressor;
  const TBytes first = Pack(compressor, text);
  EXPECT_EQ(Pack(compressor, level), Pack(level));
  EXPECT_EQ(Pack(compressor, text), first);
  EXPECT_EQ(Pack(text), first);
}

TEST(CompressorTest, PacksFromTheSourcePositionAndAppendsAtTheTargetPosition) {
  TMemoryStream source;
  source.Write(Text("xxabc"));
  source.Seek(2);
  TMemoryStream target;
  target.Write(Text("head"));
  TDosDatCompressor compressor;
  EXPECT_EQ(compressor.PackSection(source, target), 14);
  TBytes expected = Text("head");
  const TBytes abc = test_support::SectionOf(test_support::kAbc);
  expected.insert(expected.end(), abc.begin(), abc.end());
  EXPECT_EQ(TBytes(target.Bytes().begin(), target.Bytes().end()), expected);
  EXPECT_EQ(source.Position(), 5);

  TMemoryStream at_end;
  at_end.Write(Text("abc"));
  TMemoryStream empty_target;
  PackSectionTo(at_end, empty_target);
  EXPECT_EQ(TBytes(empty_target.Bytes().begin(), empty_target.Bytes().end()),
            Hex("08 00 00 00 00 00 00 00 00 0B 00"));
}

// A stream that claims `size` bytes but delivers only `delivered` of them, and writes
// nowhere.
class TClaimingStream final : public TStream {
 public:
  TClaimingStream(std::int64_t size, std::int64_t delivered) : size_(size), delivered_(delivered) {}
  [[nodiscard]] std::int64_t Size() const override { return size_; }
  [[nodiscard]] std::int64_t Position() const override { return position_; }
  void Seek(std::int64_t offset) override { position_ = offset; }
  [[nodiscard]] std::size_t Read(std::span<std::uint8_t> buffer) override {
    const auto n = static_cast<std::size_t>(
        std::max<std::int64_t>(0, std::min<std::int64_t>(buffer.size(), delivered_ - position_)));
    std::fill_n(buffer.begin(), n, std::uint8_t{'z'});
    position_ += static_cast<std::int64_t>(n);
    reads_ += 1;
    return n;
  }
  void Write(std::span<const std::uint8_t>) override { throw EWriteError(); }
  [[nodiscard]] int Reads() const { return reads_; }

 private:
  std::int64_t size_;
  std::int64_t delivered_;
  std::int64_t position_ = 0;
  int reads_ = 0;
};

TEST(CompressorTest, FailuresWriteNothingAndSayWhy) {
  TDosDatCompressor compressor;
  {
    SCOPED_TRACE("source shorter than its size");
    TClaimingStream source(100, 60);
    TMemoryStream target;
    EXPECT_THROW_MESSAGE(static_cast<void>(compressor.PackSection(source, target)), EReadError,
                         "Stream read error");
    EXPECT_EQ(target.Size(), 0);
  }
  {
    SCOPED_TRACE("more bytes than the header can count");
    const std::int64_t too_many = std::int64_t{1} << 31;
    TClaimingStream source(too_many, 0);
    TMemoryStream target;
    EXPECT_THROW_MESSAGE(static_cast<void>(compressor.PackSection(source, target)), ETooLarge,
                         "Cannot compress 2147483648 bytes into one section: neither the bytes "
                         "nor the section may exceed 2147483647 bytes");
    EXPECT_EQ(source.Reads(), 0);
    EXPECT_EQ(target.Size(), 0);
  }
  {
    SCOPED_TRACE("the target's write error passes through");
    TMemoryStream source;
    source.Write(Text("abcabc"));
    source.Seek(0);
    TClaimingStream target(0, 0);
    EXPECT_THROW_MESSAGE(static_cast<void>(compressor.PackSection(source, target)), EWriteError,
                         "Stream write error");
  }
  SCOPED_TRACE("the compressor still works after each failure");
  EXPECT_EQ(Pack(compressor, Text("abc")), test_support::SectionOf(test_support::kAbc));
}

// The production search against the exhaustive one, through the whole compressor: equal
// sections mean equal answers at every position the greedy walk visits.
TEST(CompressorTest, FastSearchGivesTheExhaustiveSearchsBytesOnEveryShape) {
  for (const auto& [name, input] : test_support::ShapeCorpus()) {
    ASSERT_EQ(Pack(input), PackLiterally(input)) << name;
  }
}

TEST(CompressorTest, FastSearchGivesTheExhaustiveSearchsBytesAcrossItsBlocks) {
  // The fast search builds its links a block at a time; this input spans several blocks,
  // each edge falling in a different shape.
  TBytes input;
  for (const TBytes& part :
       {test_support::LevelLike(40000, 2048, 1), test_support::Run(30001, 0),
        test_support::TextLike(30000, 2), test_support::Periodic(20000, 7, 3),
        test_support::RandomBytes(30000, 4), test_support::LevelLike(25000, 10240, 5)}) {
    input.insert(input.end(), part.begin(), part.end());
  }
  ASSERT_GT(input.size(), 2u * TChainMatchFinder::kBlockSize);
  EXPECT_EQ(Pack(input), PackLiterally(input));
}

// Where long copies cover the input (records of two kinds) the finder leaves the short links
// out of a block's scan, searches every position of the window instead, and builds the rest of
// a block again with them when short searches come thick (random bytes, text) after all. The
// bytes must be the exhaustive search's whichever way each block went: for the program's
// blocks, for small ones whose edges fall everywhere, and with the short links never built.
TEST(CompressorTest, FastSearchGivesTheExhaustiveSearchsBytesWithAndWithoutTheShortLinks) {
  TBytes input;
  for (const TBytes& part :
       {test_support::RepeatedRecords(70000, 2, 1), test_support::TextLike(6000, 4),
        test_support::RandomBytes(3000, 2), test_support::RepeatedRecords(20000, 8, 3),
        test_support::RepeatedRecords(140000, 2, 5), test_support::LevelLike(8000, 2048, 6),
        test_support::RepeatedRecords(5000, 64, 7)}) {
    input.insert(input.end(), part.begin(), part.end());
  }
  // With the program's blocks, the second block and the fourth start without the short links
  // (the first and the third are all records) and meet text and level data soon after.
  ASSERT_GT(input.size(), 3u * TChainMatchFinder::kBlockSize);
  const TBytes want = PackLiterally(input);
  using enum TChainMatchFinder::TShortChains;
  struct TCase {
    std::int32_t block;
    TChainMatchFinder::TShortChains shorts;
  };
  for (const TCase& c : {TCase{TChainMatchFinder::kBlockSize, WherePays}, TCase{4096, WherePays},
                         TCase{97, WherePays}, TCase{TChainMatchFinder::kBlockSize, Never}}) {
    TDosDatCompressor compressor(std::make_unique<TChainMatchFinder>(
        TMatchLimits{}, c.block, TChainMatchFinder::TDeepChain::WherePays,
        TChainMatchFinder::kDeepKey, TChainMatchFinder::TLinkLayout::Narrowest, c.shorts));
    EXPECT_EQ(Pack(compressor, input), want)
        << "block " << c.block << (c.shorts == Never ? ", never the short links" : "");
  }
}

TEST(CompressorTest, FastSearchGivesTheExhaustiveSearchsBytesOnTwoThousandInputs) {
  for (const auto& [name, input] : test_support::SizedCorpus(2000, 2026)) {
    ASSERT_EQ(Pack(input), PackLiterally(input)) << name;
  }
}

}  // namespace
}  // namespace dat
