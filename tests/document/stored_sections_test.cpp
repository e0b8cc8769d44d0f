// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/stored_sections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory_stream.h"
#include "tests/support/level_fixtures.h"

namespace dat {
namespace {

using test_support::AbcSection;
using test_support::SingleASection;
using test_support::TBytes;

using test_support::Concat;

// The walk as "offset compressed-size size checksum" per section, joined by "|".
std::string Walk(const TBytes& file) {
  TMemoryStream stream;
  stream.Write(file);
  stream.Seek(0);
  std::string text;
  for (const TStoredSection& s : ReadStoredSections(stream)) {
    if (!text.empty()) text += '|';
    text += std::to_string(s.offset) + " " + std::to_string(s.compressedSize) + " " +
            std::to_string(s.size) + " " + std::to_string(s.checksum);
  }
  return text;
}

TEST(ReadStoredSections, ReadsEachHeaderAndStopsWhereNoSectionCanBe) {
  // "abc": 14 bytes, 3 out, checksum 0x0E; "a": 12 bytes, 1 out, checksum 0x86.
  const std::string both = "0 14 3 14|14 12 1 134|26 14 3 14";
  const TBytes sections = Concat({AbcSection(), SingleASection(), AbcSection()});
  EXPECT_EQ(Walk(sections), both);
  EXPECT_EQ(Walk({}), "");
  // A fragment too short for a header is no section.
  EXPECT_EQ(Walk(Concat({sections, {0x05, 0x0E, 0x00, 0x00, 0x00}})), both);
  // A header that leaves no payload, or claims more bytes than there are: the walk ends there.
  TBytes no_payload = AbcSection();
  no_payload[9] = 10;
  EXPECT_EQ(Walk(Concat({sections, no_payload})), both);
  TBytes cut = AbcSection();
  cut.pop_back();
  EXPECT_EQ(Walk(Concat({sections, cut})), both);
  // A damaged payload is not the walk's business: its header still tells where it lies.
  TBytes bad_checksum = AbcSection();
  bad_checksum[1] ^= 0x01;
  EXPECT_EQ(Walk(bad_checksum), "0 14 3 15");
}

}  // namespace
}  // namespace dat
