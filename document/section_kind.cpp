#include "document/section_kind.h"

#include <algorithm>
#include <array>

#include "document/document_texts.h"

namespace dat {

namespace {

// The three level layouts: where the 32-byte title sits, and what marks the layout.
constexpr std::size_t kTitleLength = 32;
constexpr std::uint8_t kFormat4Tag = 4;
constexpr std::int64_t kFormat4TitleOffset = 80;
constexpr std::uint32_t kFenlowSize = 2048;
constexpr std::int64_t kFenlowTitleOffset = 2016;
constexpr std::uint8_t kFenlowFirstByte = 0;
constexpr std::uint32_t kTarnwickFixedSize = 10240;
constexpr std::int64_t kTarnwickFixedTitleOffset = 64;
static_assert(kFenlowTitleOffset + kTitleLength == kFenlowSize);
static_assert(kTarnwickFixedTitleOffset + kTitleLength <= kTarnwickFixedSize);

using TTitleBytes = std::array<std::uint8_t, kTitleLength>;

// Title text is single-byte; 255 and the block 129..222 do not occur in titles, so a region
// holding any of them is not a title.
bool IsTextByte(std::uint8_t byte) {
  return byte <= 128 || (byte >= 223 && byte <= 254);
}

// Reads the title region at `offset`. A section that ends inside the region yields fewer
// bytes and the region does not count as text: nothing past the end and nothing left over in
// the buffer from before takes part in the decision.
bool ReadTitleRegion(TDatSection& section, std::int64_t offset, TTitleBytes& region) {
  section.Seek(offset);
  return section.Read(region) == region.size();
}

bool TitleRegionIsText(TDatSection& section, std::int64_t offset) {
  TTitleBytes region{};
  return ReadTitleRegion(section, offset, region) &&
         std::all_of(region.begin(), region.end(), IsTextByte);
}

std::int64_t TitleOffset(TSectionKind kind) {
  switch (kind) {
    case skFenlowLevel:
      return kFenlowTitleOffset;
    case skTarnwickFixedLevel:
      return kTarnwickFixedTitleOffset;
    case skTarnwickFormat4Level:
      return kFormat4TitleOffset;
    default:
      return -1;
  }
}

std::string TitleOf(TDatSection& section, TSectionKind kind) {
  const std::int64_t offset = TitleOffset(kind);
  if (offset < 0) return {};
  TTitleBytes region{};
  section.Seek(offset);
  const std::size_t count = section.Read(region);
  const auto end = std::find(region.begin(), region.begin() + count, std::uint8_t{0});
  auto first = region.begin();
  auto last = end;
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

TSectionKind IdentifySection(TDatSection& section) {
  section.Seek(0);
  std::array<std::uint8_t, 1> first{};
  // An empty section has no first byte to test.
  if (section.Read(first) != first.size()) return skUnknown;
  const std::uint8_t b = first[0];

  // The tagged layout is tried first and wins whatever the size.
  if (b == kFormat4Tag && TitleRegionIsText(section, kFormat4TitleOffset)) {
    return skTarnwickFormat4Level;
  }
  // The sizes are compared as the layouts store them, in 32 bits.
  const auto size = static_cast<std::uint32_t>(section.Size());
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

std::string SectionTitle(TDatSection& section) {
  return TitleOf(section, IdentifySection(section));
}

std::string SectionLine(int index, TDatSection& section) {
  const TSectionKind kind = IdentifySection(section);
  std::string line;
  line += texts::kLinePrefix;
  line += ZeroPad(index + 1, 2);
  line += texts::kLineAfterNumber;
  line += SectionKindLabel(kind);
  if (IsLevel(kind)) {
    line += texts::kLineTitleOpen;
    line += TitleOf(section, kind);
  } else {
    line += texts::kLineSizeOpen;
    line += std::to_string(section.Size());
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
