// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "codec/section_salvage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "codec/codec_texts.h"
#include "codec/decompressor.h"
#include "platform/format.h"
#include "platform/memory_stream.h"
#include "tests/support/corpus.h"
#include "tests/support/damaged_pack.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/test_bit_writer.h"

namespace dat {
namespace {

using test_support::CleanPack;
using test_support::TBytes;
using test_support::TDamagedFile;
using test_support::TTestBitWriter;
using TState = TSalvageEntry::TState;

struct TSalvaged {
  TSalvageReport report;
  std::vector<TBytes> bytes;  // what each kept section decoded to
};

TSalvaged Salvage(const TBytes& file, const TSalvageOptions& options = {}) {
  TSalvaged salvaged;
  salvaged.report = SalvageSections(
      file,
      [&](int, const TSalvageEntry&, std::span<const std::uint8_t> bytes) {
        salvaged.bytes.emplace_back(bytes.begin(), bytes.end());
      },
      options);
  return salvaged;
}

std::vector<std::int64_t> KeptOffsets(const TSalvageReport& report) {
  std::vector<std::int64_t> offsets;
  for (const TSalvageEntry& entry : report.entries) {
    if (entry.state == TState::Kept) offsets.push_back(entry.offset);
  }
  return offsets;
}

// The entries lie back to back from the file's first byte to its last, none empty.
void ExpectTiles(const TSalvageReport& report, std::size_t file_size) {
  std::int64_t at = 0;
  for (const TSalvageEntry& entry : report.entries) {
    EXPECT_EQ(entry.offset, at);
    EXPECT_GT(entry.size, 0);
    at = entry.offset + entry.size;
  }
  EXPECT_EQ(at, static_cast<std::int64_t>(file_size));
}

// What the program's reader says when it reads a section at `offset`: its error message, or
// "" when it reads one.
std::string ReaderSays(const TBytes& file, std::int64_t offset) {
  TMemoryStream source;
  source.Write(std::span(file).subspan(static_cast<std::size_t>(offset)));
  source.Seek(0);
  TMemoryStream target;
  try {
    static_cast<void>(TDosDatDecompressor().UnpackSection(source, target));
  } catch (const Exception& error) {
    return error.Message();
  }
  return {};
}

// Every kind of damage at once, each on a section of its own: a flipped payload bit (2), a
// header of random bytes (3), junk between 4 and 5, a compressed size that runs into the middle
// of the next section (5), a cut-off end (7).
TDamagedFile EveryDamage() {
  const auto& pack = CleanPack();
  TDamagedFile file;
  file.Section(pack, 0);
  file.Section(pack, 1);
  file.Changed(pack, 2, [](TBytes& s) { test_support::FlipPayloadBit(s, 40, 3); });
  file.Changed(pack, 3, [](TBytes& s) { test_support::RandomHeader(s, 5); });
  file.Section(pack, 4);
  file.Junk(test_support::RandomBytes(37, 6));
  file.Changed(pack, 5, [&](TBytes& s) {
    test_support::StretchCompressedSize(s, static_cast<std::uint32_t>(pack.stored[6].size() / 2));
  });
  file.Section(pack, 6);
  file.Changed(pack, 7, [](TBytes& s) { test_support::CutTo(s, s.size() / 2); });
  return file;
}

TEST(SalvageSections, KeepsEverySparedSectionWhereItLiesAndTheBytesItHolds) {
  const auto& pack = CleanPack();
  const TDamagedFile file = EveryDamage();
  ASSERT_EQ(file.Spared(), (std::vector<int>{0, 1, 4, 6}));
  const TSalvaged salvaged = Salvage(file.Bytes());
  ExpectTiles(salvaged.report, file.Bytes().size());
  EXPECT_EQ(KeptOffsets(salvaged.report), file.SparedOffsets());
  ASSERT_EQ(salvaged.bytes.size(), file.Spared().size());
  for (std::size_t k = 0; k < file.Spared().size(); ++k) {
    EXPECT_EQ(salvaged.bytes[k], pack.contents[static_cast<std::size_t>(file.Spared()[k])]) << k;
  }
  EXPECT_FALSE(salvaged.report.Complete());
}

// Each lost stretch starts where the reader fails, says what the reader says there, and ends
// where its sound header says the section ends, or where the next kept one begins.
TEST(SalvageSections, SaysWhyEachStretchWasLostInTheReadersWords) {
  const TDamagedFile file = EveryDamage();
  const TSalvageReport report = Salvage(file.Bytes()).report;
  int lost = 0;
  for (const TSalvageEntry& entry : report.entries) {
    if (entry.state != TState::Lost) continue;
    ++lost;
    const std::uint8_t bit_count = file.Bytes()[static_cast<std::size_t>(entry.offset)];
    if (bit_count >= 1 && bit_count <= 8) {
      EXPECT_EQ(entry.message, ReaderSays(file.Bytes(), entry.offset)) << entry.offset;
      EXPECT_FALSE(entry.message.empty());
    } else {
      const std::string own = Format(texts::kSalvageBitCount, std::int64_t{bit_count});
      const std::string reader = ReaderSays(file.Bytes(), entry.offset);
      EXPECT_TRUE(entry.message == own || entry.message == reader) << entry.message;
    }
  }
  // Section 2's bad payload, section 3 to the next sound section, the junk, section 5 up to
  // the section 6 it runs into, section 7's cut-off end.
  EXPECT_EQ(lost, 4);
  EXPECT_EQ(report.entries.back().message, EReadError().Message());
}

TEST(SalvageSections, KeepsAWholeFileAsItIs) {
  const auto& pack = CleanPack();
  const TSalvaged salvaged = Salvage(pack.File());
  EXPECT_TRUE(salvaged.report.Complete());
  EXPECT_EQ(salvaged.report.KeptCount(), static_cast<int>(pack.stored.size()));
  EXPECT_EQ(salvaged.bytes, pack.contents);
  EXPECT_TRUE(Salvage({}).report.entries.empty());
}

TEST(SalvageSections, FindsNothingInRandomBytes) {
  const TBytes noise = test_support::RandomBytes(1 << 20, 21);
  const TSalvageReport report = Salvage(noise).report;
  ExpectTiles(report, noise.size());
  EXPECT_EQ(report.KeptCount(), 0);
  EXPECT_EQ(report.LostBytes(), static_cast<std::int64_t>(noise.size()));
}

// A section found by trying every offset is decoded on growing parts of its payload: one far
// longer than the first part still comes back whole.
TEST(SalvageSections, FindsALargeSectionBehindJunk) {
  const TBytes content = test_support::LevelLike(300 * 1024, 10240, 31);
  const TBytes section = test_support::DatFileOf({content});
  ASSERT_GT(section.size(), 64u * 1024);
  const TBytes file = test_support::Concat({test_support::RandomBytes(5, 32), section});
  const TSalvaged salvaged = Salvage(file);
  EXPECT_EQ(KeptOffsets(salvaged.report), std::vector<std::int64_t>{5});
  ASSERT_EQ(salvaged.bytes.size(), 1u);
  EXPECT_EQ(salvaged.bytes[0], content);
}

// The reader stops once it has every byte, so a section may carry payload bytes it never
// reads. Read from the file's start that is the reader's section; found by trying every
// offset it must also have the checksum of its whole payload, as every writer's has.
TEST(SalvageSections, TakesASectionWithUnreadBytesOnlyWhereTheReaderWouldReadIt) {
  // "abc" with a byte before its payload that the reader never reaches; checksum still 0E.
  const TBytes padded = test_support::Hex("05 0E 00 00 00 03 00 00 00 0F 5A 86 46 C6 08");
  const TSalvaged first = Salvage(padded);
  EXPECT_TRUE(first.report.Complete());
  EXPECT_EQ(first.bytes, std::vector<TBytes>{test_support::BytesOf("abc")});

  const TBytes behind = test_support::Concat({test_support::Hex("00 00 00"), padded});
  const TSalvageReport report = Salvage(behind).report;
  EXPECT_EQ(report.KeptCount(), 0);
  ExpectTiles(report, behind.size());
}

// With no work left to spend nothing more is decoded, and what was not searched says so;
// nothing before it is lost for that.
TEST(SalvageSections, ReportsWhatItHadNoWorkLeftFor) {
  const auto& pack = CleanPack();
  const std::string not_searched = Format(texts::kSalvageNotSearched, std::int64_t{0});
  const TSalvageReport none = Salvage(pack.File(), {.budget = 0}).report;
  ASSERT_EQ(none.entries.size(), 1u);
  EXPECT_EQ(none.entries[0].message, not_searched);
  EXPECT_EQ(none.entries[0].size, static_cast<std::int64_t>(pack.File().size()));

  // Enough for the first sections, read in turn, but not to decide on a damaged one larger
  // than what is left: it and what follows are not searched.
  ASSERT_GT(pack.stored[6].size(), 8192u);
  TDamagedFile file;
  file.Section(pack, 0);
  file.Section(pack, 1);
  file.Changed(pack, 6, [](TBytes& s) { test_support::FlipPayloadBit(s, 40, 0); });
  file.Section(pack, 2);
  const TSalvageReport report = Salvage(file.Bytes(), {.budget = 4096}).report;
  ExpectTiles(report, file.Bytes().size());
  EXPECT_EQ(KeptOffsets(report),
            (std::vector<std::int64_t>{file.SparedOffsets()[0], file.SparedOffsets()[1]}));
  EXPECT_EQ(report.entries.back().message, Format(texts::kSalvageNotSearched, std::int64_t{4096}));
}

// A header in junk whose payload reaches a few bytes into the next section, its checksum
// right for that payload and its sizes such that the reader stops after those bytes: it
// decodes, but not down to its payload's first byte, as no writer's section does. The
// section behind it is kept where it lies, not the header in its place.
TEST(SalvageSections, TakesNoHeaderInJunkWhoseReadingStopsInsideTheNextSection) {
  const auto& pack = CleanPack();
  const TBytes& next = pack.stored[0];
  // The next section's bit count, its checksum, then the top byte of its decompressed size.
  ASSERT_EQ(next[2], 0);
  struct TCase {
    const char* name;
    std::size_t reaches;  // bytes of the next section in the fake payload
    std::uint32_t claims;
    std::uint8_t checksum;  // of the bytes the reader loads
  };
  const TCase cases[] = {
      // Nothing to produce: the reader loads the last byte only.
      {"one byte, nothing claimed", 1, 0, next[0]},
      // 00 read from its low bit: a run of one literal, whose last five bits come from the
      // byte before.
      {"two bytes, one literal", 3, 1, static_cast<std::uint8_t>(next[1] ^ next[2])},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Filler that XORs with the next section's unread bytes to nothing, so the checksum
    // covers the whole payload; its first byte is no sound header.
    TBytes filler(20, 0);
    for (std::size_t k = 0; k + 2 < c.reaches; ++k) filler[0] ^= next[k];
    const auto payload_size = static_cast<std::uint32_t>(filler.size() + c.reaches);
    const TBytes fake = test_support::SectionBytes({}, 8, c.claims, c.checksum, payload_size + 10);
    const TBytes file = test_support::Concat({test_support::Hex("00"), fake, filler, pack.File()});
    ASSERT_EQ(ReaderSays(test_support::Concat({fake, filler, pack.File()}), 0), "");

    const TSalvaged salvaged = Salvage(file);
    ExpectTiles(salvaged.report, file.size());
    const auto first = static_cast<std::int64_t>(1 + fake.size() + filler.size());
    ASSERT_EQ(salvaged.report.KeptCount(), static_cast<int>(pack.stored.size()));
    EXPECT_EQ(KeptOffsets(salvaged.report)[0], first);
    EXPECT_EQ(salvaged.bytes, pack.contents);
  }
}

// Alternate intact and damaged empty sections (11 bytes each, the damage in the one payload
// byte): each damaged one fails where the reader meets it, reading one byte and writing
// none, and costs the search only that; the intact one after it is kept, every one of them.
TEST(SalvageSections, KeepsEveryIntactSectionBetweenDamagedEmptyOnes) {
  const TBytes intact = test_support::Hex("08 00 00 00 00 00 00 00 00 0B 00");
  const TBytes damaged = test_support::Hex("08 00 00 00 00 00 00 00 00 0B 01");
  constexpr int kPairs = 100'000;
  TBytes file;
  for (int k = 0; k < kPairs; ++k) {
    file.insert(file.end(), intact.begin(), intact.end());
    file.insert(file.end(), damaged.begin(), damaged.end());
  }
  const TSalvageReport report = SalvageSections(file);
  EXPECT_EQ(report.KeptCount(), kPairs);
  EXPECT_EQ(report.LostBytes(), std::int64_t{kPairs} * 11);
  EXPECT_EQ(report.entries.back().message, std::string(texts::kChecksumError));
}

// Headers every 10 bytes behind a junk byte, each with the right checksum for a payload that
// runs to the file's end, which ends in 355 long copies of 256 bytes: the densest stream
// there is, read first. Each claims a little less than the copies give, so each fails only
// once its copies have written about 91 KB from a payload part of 1 KiB. The search pays for
// what each part may write before it decodes it, so the candidates it tries, times what
// each of them wrote, stay within the work limit.
TEST(SalvageSections, PaysForTheBytesEachAttemptMayWrite) {
  TTestBitWriter writer;
  constexpr int kCopies = 355;
  for (int k = 0; k < kCopies; ++k) writer.Copy(256, 1);
  writer.Literals("A");
  const TBytes& stream = writer.Payload();
  ASSERT_LT(stream.size(), 1024u);
  constexpr std::uint32_t kClaims = 1 + (kCopies - 1) * 256 + 100;
  constexpr std::size_t kCandidates = 2000;
  constexpr std::size_t kFirst = 1;
  TBytes file(kFirst + kCandidates * 10, 0);
  file.insert(file.end(), stream.begin(), stream.end());
  std::uint8_t after = test_support::XorOfBytes(stream);
  for (std::size_t k = kCandidates; k-- > 0;) {
    const std::size_t at = kFirst + k * 10;
    const TBytes header = test_support::SectionBytes({}, writer.BitCount(), kClaims, after,
                                                     static_cast<std::uint32_t>(file.size() - at));
    std::copy(header.begin(), header.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
    after ^= test_support::XorOfBytes(header);
  }
  ASSERT_NE(ReaderSays(file, kFirst), "");

  constexpr std::int64_t kBudget = 4 << 20;
  const TSalvageReport report = Salvage(file, {.budget = kBudget}).report;
  ExpectTiles(report, file.size());
  ASSERT_EQ(report.KeptCount(), 0);
  const TSalvageEntry& rest = report.entries.back();
  EXPECT_EQ(rest.message, Format(texts::kSalvageNotSearched, kBudget));
  const std::int64_t tried = (rest.offset - std::int64_t{kFirst}) / 10;
  EXPECT_GT(tried, 0);
  EXPECT_LE(tried * std::int64_t{kClaims}, kBudget);
}

// Random damage to random sections, and junk between them: every section left as it was comes
// back, where it now lies, and every kept section is one the reader reads.
TEST(SalvageSections, EverySectionThatDamageSparedComesBack) {
  const auto& pack = CleanPack();
  const int sections = static_cast<int>(pack.stored.size());
  test_support::TRandom random(2024);
  for (int trial = 0; trial < 300; ++trial) {
    TDamagedFile file;
    for (int row = 0; row < sections; ++row) {
      const std::size_t size = pack.stored[static_cast<std::size_t>(row)].size();
      const auto at = [&](std::size_t below) {
        return random.Below(static_cast<std::uint32_t>(below));
      };
      switch (random.Below(8)) {
        case 0:
          file.Changed(pack, row, [&](TBytes& s) {
            test_support::FlipPayloadBit(s, at(size - 10), static_cast<int>(at(8)));
          });
          break;
        case 1:
          file.Changed(pack, row, [&](TBytes& s) { test_support::RandomHeader(s, random.Next()); });
          break;
        case 2:
          file.Changed(pack, row, [&](TBytes& s) { test_support::CutTo(s, at(size)); });
          break;
        case 3:
          file.Changed(pack, row,
                       [&](TBytes& s) { test_support::StretchCompressedSize(s, 1 + at(4000)); });
          break;
        case 4: {
          // A stretch of random bytes written over the section.
          file.Changed(pack, row, [&](TBytes& s) {
            const std::size_t from = at(size);
            const TBytes noise = test_support::RandomBytes(1 + at(64), random.Next());
            for (std::size_t i = 0; i < noise.size() && from + i < s.size(); ++i)
              s[from + i] ^= noise[i] | 1;
          });
          break;
        }
        default:
          file.Section(pack, row);
          break;
      }
      if (random.Below(5) == 0)
        file.Junk(test_support::RandomBytes(1 + random.Below(40), random.Next()));
    }
    const TSalvageReport report = Salvage(file.Bytes()).report;
    ExpectTiles(report, file.Bytes().size());
    const std::vector<std::int64_t> kept = KeptOffsets(report);
    for (const std::int64_t offset : file.SparedOffsets()) {
      EXPECT_NE(std::find(kept.begin(), kept.end(), offset), kept.end())
          << "trial " << trial << ": the section at " << offset << " was lost";
    }
    for (const TSalvageEntry& entry : report.entries) {
      if (entry.state == TState::Kept) {
        EXPECT_EQ(ReaderSays(file.Bytes(), entry.offset), "");
      }
    }
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace dat
