// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/section_kind.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/support/level_fixtures.h"

namespace dat {
namespace {

using test_support::FenlowLevel;
using test_support::Format4Level;
using test_support::PutBytes;
using test_support::SectionOf;
using test_support::TarnwickLevel;
using test_support::TBytes;
using namespace std::string_view_literals;

// The level is taken by value, so the caller's bytes stay as they were. An offset past the end
// throws from at() instead of writing outside the buffer.
TBytes WithByte(TBytes bytes, std::size_t offset, std::uint8_t value) {
  bytes.at(offset) = value;
  return bytes;
}

// The spaces fill the whole title region and leave no zero to end the title, so reading has to
// stop at the region's length and trimming has to cope with nothing being left.
TBytes TitleRegionOfSpaces() {
  TBytes level = FenlowLevel("");
  PutBytes(level, test_support::kFenlowTitleOffset, std::string(test_support::kTitleLength, ' '));
  return level;
}

// A tagged level one byte short of its title region, every byte it has being text: the missing
// byte must not count as a text byte.
TBytes Format4OneByteShort() {
  // That makes 111 bytes, numbered 0 to 110, while the tagged title region runs from 80 to 111.
  TBytes bytes(test_support::kFormat4MinSize - 1, 'x');
  // Without the tag the section would be turned down for its first byte, and its length would not
  // be put to the test.
  bytes[0] = 4;
  return bytes;
}

// At 10240 bytes a first byte 4 whose 80..111 fail (a 255 at 100) and whose 64..95 pass.
TBytes Format4FailingFixedPassing() {
  TBytes level = TarnwickLevel("Fixed title", 4);
  // Offset 100 lies in the part of 80..111 that 64..95 does not share. A 255 between 80 and 95
  // would fail both regions and leave the section unknown.
  level[100] = 255;
  return level;
}

struct TIdentifyCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores.
  const char* name;
  TBytes bytes;
  TSectionKind kind;
  std::string line;  // as the first row of the list
};

// The fixture has no state of its own. It lets each case run and fail as a test under its own
// name.
class IdentifySectionTest : public ::testing::TestWithParam<TIdentifyCase> {};

TEST_P(IdentifySectionTest, GivesKindAndListLine) {
  const TIdentifyCase& row = GetParam();
  const auto section = SectionOf(row.bytes);
  EXPECT_EQ(IdentifySection(*section), row.kind);
  // The title is compared as the raw bytes of the section, so bytes such as 0x80 and 0xFE must
  // come through without being converted.
  EXPECT_EQ(SectionLine(0, *section), row.line);
}

// The lines expected when a level of the usual size has one byte that rules it out: the size then
// stands where the title would be.
const std::string k2048 = "#01: Unknown File Type (Size: 2048)";
const std::string k10240 = "#01: Unknown File Type (Size: 10240)";

// The cases mostly start from a valid level and spoil one thing, so a failure points at one rule.
// Together they fix the text bytes of a title region: 128, 223 and 254 pass, while 129, 200, 222
// and 255 fail, also behind the zero that ends the title.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdentifySectionTest,
    ::testing::Values(
        TIdentifyCase{"Empty", {}, skUnknown, "#01: Unknown File Type (Size: 0)"},
        TIdentifyCase{"Fenlow", FenlowLevel("Level one"), skFenlowLevel,
                      "#01: Fenlow Level (Level one)"},
        // Bytes after the title's zero still belong to the region that must be text.
        TIdentifyCase{"FenlowWith200AfterTitle", WithByte(FenlowLevel("Level one"), 2030, 200),
                      skUnknown, k2048},
        TIdentifyCase{"FenlowWith255AtLastByte", WithByte(FenlowLevel("Level one"), 2047, 255),
                      skUnknown, k2048},
        TIdentifyCase{"FenlowWith129", WithByte(FenlowLevel("Level one"), 2016, 129), skUnknown,
                      k2048},
        TIdentifyCase{"FenlowWith222", WithByte(FenlowLevel("Level one"), 2016, 222), skUnknown,
                      k2048},
        // 128, 223 and 254 are the edges of the text bytes; they are kept as bytes.
        TIdentifyCase{"FenlowEdgeTextBytes", FenlowLevel("A\x80\xDF\xFE"), skFenlowLevel,
                      "#01: Fenlow Level (A\x80\xDF\xFE)"},
        TIdentifyCase{"FenlowFirstByteNotZero", WithByte(FenlowLevel("Level one"), 0, 1), skUnknown,
                      k2048},
        TIdentifyCase{"FenlowOneByteLonger",
                      [] {
                        TBytes level = FenlowLevel("Level one");
                        // The first byte and the title stay valid, so only the size, 2049 instead
                        // of 2048, can rule the section out.
                        level.push_back(0);
                        return level;
                      }(),
                      skUnknown, "#01: Unknown File Type (Size: 2049)"},
        TIdentifyCase{"TitleOfSpacesIsEmpty", TitleRegionOfSpaces(), skFenlowLevel,
                      "#01: Fenlow Level ()"},
        // Codes up to 32 go at both ends, inner ones stay; the title ends at its first zero.
        TIdentifyCase{"TitleTrimmedAndCutAtZero", FenlowLevel(" \t\x01My  Level\x1F \0Rest"sv),
                      skFenlowLevel, "#01: Fenlow Level (My  Level)"},
        TIdentifyCase{"TitleOfThirtyTwoBytes", FenlowLevel("0123456789ABCDEFGHIJKLMNOPQRSTUV"),
                      skFenlowLevel, "#01: Fenlow Level (0123456789ABCDEFGHIJKLMNOPQRSTUV)"},
        TIdentifyCase{"Tarnwick", TarnwickLevel("Tarnwick one"), skTarnwickFixedLevel,
                      "#01: Tarnwick Level (Tarnwick one)"},
        TIdentifyCase{"TarnwickFirstByte255", TarnwickLevel("Tarnwick one", 255),
                      skTarnwickFixedLevel, "#01: Tarnwick Level (Tarnwick one)"},
        TIdentifyCase{"TarnwickFirstByte252", TarnwickLevel("Tarnwick one", 252), skUnknown,
                      k10240},
        TIdentifyCase{"TarnwickFirstByte253", TarnwickLevel("Tarnwick one", 253), skUnknown,
                      k10240},
        TIdentifyCase{"TarnwickFirstByte254", TarnwickLevel("Tarnwick one", 254), skUnknown,
                      k10240},
        TIdentifyCase{"TarnwickTitleWith255", WithByte(TarnwickLevel("Tarnwick one"), 95, 255),
                      skUnknown, k10240},
        // The tagged test comes first: 64..95 would pass too, but the title is read at 80.
        TIdentifyCase{"Format4At10240", Format4Level("Tagged"), skTarnwickFormat4Level,
                      "#01: Tarnwick Level (Tagged)"},
        TIdentifyCase{"Format4FailsFixedPasses", Format4FailingFixedPassing(), skTarnwickFixedLevel,
                      "#01: Tarnwick Level (Fixed title)"},
        TIdentifyCase{"Format4At2048", Format4Level("Tagged", 2048), skTarnwickFormat4Level,
                      "#01: Tarnwick Level (Tagged)"},
        // A failing tagged level of 2048 bytes is no Fenlow level: that needs a first byte 0.
        TIdentifyCase{"Format4FailingAt2048",
                      [] {
                        TBytes level = Format4Level("Tagged", 2048);
                        // Offset 90 lies within 80..111, so the tagged test fails although the
                        // first byte is 4.
                        level[90] = 255;
                        // With a proper title at the Fenlow offset and the Fenlow size, the first
                        // byte is what still keeps this from being a Fenlow level.
                        PutBytes(level, test_support::kFenlowTitleOffset, "Fenlow title");
                        return level;
                      }(),
                      skUnknown, k2048},
        TIdentifyCase{"Format4AtAnySize", Format4Level("Tagged", 500), skTarnwickFormat4Level,
                      "#01: Tarnwick Level (Tagged)"},
        TIdentifyCase{"Format4Smallest", Format4Level("Tagged", test_support::kFormat4MinSize),
                      skTarnwickFormat4Level, "#01: Tarnwick Level (Tagged)"},
        TIdentifyCase{"Format4OneByteShort", Format4OneByteShort(), skUnknown,
                      "#01: Unknown File Type (Size: 111)"},
        TIdentifyCase{"Format4TagOnly", TBytes{4}, skUnknown, "#01: Unknown File Type (Size: 1)"}),
    [](const ::testing::TestParamInfo<TIdentifyCase>& info) { return info.param.name; });

TEST(SectionTitle, IsTheTrimmedTitleOfEachLevelLayout) {
  EXPECT_EQ(SectionTitle(*SectionOf(FenlowLevel("  Fen  "))), "Fen");
  // The sv suffix keeps the zero inside the literal and the byte after it; a plain C string would
  // end at the zero. The 0xFE counts as text, so the section remains a level and the title is cut
  // before it.
  EXPECT_EQ(SectionTitle(*SectionOf(TarnwickLevel("Fixed\0\xFE"sv))), "Fixed");
  EXPECT_EQ(SectionTitle(*SectionOf(Format4Level("Tagged ", 200))), "Tagged");
}

// The row passed in counts from 0 and the number shown from 1: 0 gives #01, 11 gives #12, and 99
// gives #100, as two digits are a minimum and not a limit.
TEST(SectionLine, NumbersRowsFromOneWithTwoDigitsAtLeast) {
  const auto level = SectionOf(FenlowLevel("My Level"));
  // The size is that of no fixed layout and the first byte 7 is no tag, so the section is unknown.
  const auto unknown = SectionOf(TBytes(1536, 7));
  EXPECT_EQ(SectionLine(0, *level), "#01: Fenlow Level (My Level)");
  EXPECT_EQ(SectionLine(11, *unknown), "#12: Unknown File Type (Size: 1536)");
  EXPECT_EQ(SectionLine(99, *unknown), "#100: Unknown File Type (Size: 1536)");
}

TEST(SectionLine, IdentifiesTheSectionFromItsBytesAlone) {
  TBytes bytes = FenlowLevel("Before");
  EXPECT_EQ(SectionLine(0, *SectionOf(bytes)), "#01: Fenlow Level (Before)");
  // The title is still in place, but the new section must not be named by it: nothing may carry
  // over from the line made before.
  bytes[0] = 1;
  EXPECT_EQ(SectionLine(0, *SectionOf(bytes)), "#01: Unknown File Type (Size: 2048)");
}

// The width counts digits and leaves out the sign: -5 at width 2 becomes "-05", three characters
// long.
struct TZeroPadCase {
  std::int32_t value;
  int width;
  const char* text;
};

// INT32_MIN is among the cases because its digits, 2147483648, do not fit a 32-bit signed integer,
// so simply negating the value would overflow. A width of 0 still gives the digit of 7.
TEST(ZeroPad, PadsWithZerosAfterTheSignAndNeverCuts) {
  const TZeroPadCase cases[] = {
      {9, 2, "09"},
      {0, 2, "00"},
      {123, 2, "123"},
      {-5, 2, "-05"},
      {100, 2, "100"},
      {42, 6, "000042"},
      {-42, 6, "-000042"},
      {7, 0, "7"},
      {-123, 2, "-123"},
      {INT32_MAX, 2, "2147483647"},
      {INT32_MIN, 2, "-2147483648"},
  };
  for (const TZeroPadCase& row : cases) {
    EXPECT_EQ(ZeroPad(row.value, row.width), row.text) << row.value << " width " << row.width;
  }
}

}  // namespace
}  // namespace dat
