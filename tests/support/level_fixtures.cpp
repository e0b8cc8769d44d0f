// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "tests/support/level_fixtures.h"

#include <algorithm>
#include <stdexcept>

#include "tests/support/reference_sections.h"

namespace dat::test_support {

namespace {

// Makes level files, sections and section lists from plain bytes. The three level functions pass
// their layout's size, first byte and title offset to LevelWithTitle, which starts from zeros and
// places the title through PutBytes. Titles and offsets that do not fit throw, so a wrong fixture
// fails where it is made.
TBytes LevelWithTitle(std::size_t size, std::uint8_t first_byte, std::size_t title_offset,
                      std::string_view title) {
  if (title.size() > kTitleLength) throw std::invalid_argument("a level title has 32 bytes");
  TBytes level(size, 0);
  level[0] = first_byte;
  PutBytes(level, title_offset, title);
  return level;
}

}  // namespace

TBytes FenlowLevel(std::string_view title) {
  return LevelWithTitle(kFenlowLevelSize, 0, kFenlowTitleOffset, title);
}

TBytes TarnwickLevel(std::string_view title, std::uint8_t first_byte) {
  return LevelWithTitle(kTarnwickLevelSize, first_byte, kTarnwickTitleOffset, title);
}

TBytes Format4Level(std::string_view title, std::size_t size) {
  // Below 112 bytes the title region, bytes 80 to 111, would not fit.
  if (size < kFormat4MinSize) throw std::invalid_argument("a tagged level has 112 bytes or more");
  return LevelWithTitle(size, 4, kFormat4TitleOffset, title);
}

void PutBytes(TBytes& target, std::size_t offset, std::string_view bytes) {
  // Testing the offset first keeps the subtraction from wrapping, and no sum is formed that could
  // overflow.
  if (offset > target.size() || bytes.size() > target.size() - offset) {
    throw std::out_of_range("PutBytes past the end");
  }
  std::copy(bytes.begin(), bytes.end(), target.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::unique_ptr<TDatSection> SectionOf(std::span<const std::uint8_t> bytes) {
  // Copies the bytes, so the section does not depend on the caller's span.
  return std::make_unique<TDatSection>(TByteBuffer(bytes.begin(), bytes.end()));
}

TSections SectionsOf(const std::vector<TBytes>& contents) {
  TSections sections;
  for (const TBytes& content : contents) sections.Add(SectionOf(content));
  return sections;
}

TBytes BytesOfSection(const TDatSection& section) {
  return TBytes(section.Bytes().begin(), section.Bytes().end());
}

TBytes BytesOfSection(const TMemoryStream& section) {
  return TBytes(section.Bytes().begin(), section.Bytes().end());
}

TBytes AbcSection() {
  return SectionOf(kAbc);
}

TBytes SingleASection() {
  return SectionOf(kSingleA);
}

TBytes BadChecksumSection() {
  TBytes bad = SingleASection();
  // Flipping a bit always gives a different value, whatever the byte was.
  bad[1] ^= 0x01;
  return bad;
}

}  // namespace dat::test_support
