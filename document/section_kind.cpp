// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/section_kind.h"

#include <algorithm>
#include <optional>

#include "document/document_texts.h"

namespace dat {

namespace {

// The three level layouts: where the 32-byte title sits, and what marks the layout.
constexpr std::size_t kTitleLength = 32;
constexpr std::uint8_t kFormat4Tag = 4;
constexpr std::size_t kFormat4TitleOffset = 80;
constexpr std::uint32_t kFenlowSize = 2048;
constexpr std::size_t kFenlowTitleOffset = 2016;
constexpr std::uint8_t kFenlowFirstByte = 0;
constexpr std::uint32_t kTarnwickFixedSize = 10240;
constexpr std::size_t kTarnwickFixedTitleOffset = 64;
static_assert(kFenlowTitleOffset + kTitleLength == kFenlowSize);
static_assert(kTarnwickFixedTitleOffset + kTitleLength <= kTarnwickFixedSize);

using TByteView = std::span<const std::uint8_t>;

// Title text is single-byte; 255 and the block 129..222 do not occur in titles, so a region
// holding any of them is not a title.
bool IsTextByte(std::uint8_t byte) {
  return byte <= 128 || (byte >= 223 && byte <= 254);
}

// The title region at `offset`, or nothing when the section ends inside it: a region that is
// not all there does not count as text, and nothing past the end takes part in the decision.
std::optional<TByteView> TitleRegion(TByteView section, std::size_t offset) {
  if (offset > section.size() || section.size() - offset < kTitleLength) return std::nullopt;
  return section.subspan(offset, kTitleLength);
}

bool TitleRegionIsText(TByteView section, std::size_t offset) {
  const std::optional<TByteView> region = TitleRegion(section, offset);
  return region && std::all_of(region->begin(), region->end(), IsTextByte);
}

// Where a level kind keeps its title; nothing for a section that is not a level.
std::optional<std::size_t> TitleOffset(TSectionKind kind) {
  switch (kind) {
    case skFenlowLevel:
      return kFenlowTitleOffset;
    case skTarnwickFixedLevel:
      return kTarnwickFixedTitleOffset;
    case skTarnwickFormat4Level:
      return kFormat4TitleOffset;
    default:
      return std::nullopt;
  }
}

std::string TitleOf(TByteView section, TSectionKind kind) {
  const std::optional<std::size_t> offset = TitleOffset(kind);
  if (!offset) return {};
  const std::optional<TByteView> region = TitleRegion(section, *offset);
  if (!region) return {};
  auto first = region->begin();
  auto last = std::find(region->begin(), region->end(), std::uint8_t{0});
  const auto is_blank = [](std::uint8_t byte) { return byte <= 32; };
  while (first != last && is_blank(*first)) ++first;
  while (last != first && is_blank(*(last - 1))) --last;
  return std::string(first, last);
}

}  // namespace

std::string_view SectionKindLabel(TSectionKind kind) {
  switch (kind) {
    case skFenlowLevel:
      return texts::kFenlowLevel;
    case skTarnwickFixedLevel:
    case skTarnwickFormat4Level:
      return texts::kTarnwickLevel;
    default:
      return texts::kUnknownFileType;
  }
}

bool IsLevel(TSectionKind kind) {
  return kind == skFenlowLevel || kind == skTarnwickFixedLevel || kind == skTarnwickFormat4Level;
}

TSectionKind IdentifySection(TByteView section) {
  // An empty section has no first byte to test.
  if (section.empty()) return skUnknown;
  const std::uint8_t b = section[0];

  // The tagged layout is tried first and wins whatever the size.
  if (b == kFormat4Tag && TitleRegionIsText(section, kFormat4TitleOffset)) {
    return skTarnwickFormat4Level;
  }
  // The sizes are compared as the layouts store them, in 32 bits.
  const auto size = static_cast<std::uint32_t>(section.size());
  if (size == kFenlowSize) {
    if (b != kFenlowFirstByte) return skUnknown;
    return TitleRegionIsText(section, kFenlowTitleOffset) ? skFenlowLevel : skUnknown;
  }
  if (size == kTarnwickFixedSize) {
    if (b == 252 || b == 253 || b == 254) return skUnknown;
    return TitleRegionIsText(section, kTarnwickFixedTitleOffset) ? skTarnwickFixedLevel : skUnknown;
  }
  return skUnknown;
}

std::string SectionTitle(TByteView section) {
  return TitleOf(section, IdentifySection(section));
}

std::string SectionLine(int index, TByteView section) {
  const TSectionKind kind = IdentifySection(section);
  return SectionLine(index, kind, TitleOf(section, kind),
                     static_cast<std::int64_t>(section.size()));
}

std::string SectionLine(int index, TSectionKind kind, std::string_view title, std::int64_t size) {
  std::string line;
  line += texts::kLinePrefix;
  line += ZeroPad(index + 1, 2);
  line += texts::kLineAfterNumber;
  line += SectionKindLabel(kind);
  if (IsLevel(kind)) {
    line += texts::kLineTitleOpen;
    line += title;
  } else {
    line += texts::kLineSizeOpen;
    line += std::to_string(size);
  }
  line += texts::kLineClose;
  return line;
}

std::string ZeroPad(std::int32_t value, int width) {
  // Widened first so that the most negative value has an absolute value.
  const std::int64_t wide = value;
  std::string text = std::to_string(wide < 0 ? -wide : wide);
  if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  }
  if (value < 0) text.insert(0, 1, '-');
  return text;
}

}  // namespace dat
