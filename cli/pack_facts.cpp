// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/pack_facts.h"

#include "document/title_text.h"

namespace dat {

TSectionFacts SectionFactsOf(int row, TSectionKind kind, std::string title, std::int64_t size) {
  TSectionFacts section;
  section.row = row;
  section.kind = kind;
  section.title = std::move(title);
  // A level's title bytes become their characters in the line, as the window shows them.
  section.line = SectionLine(row, kind, TitleToUtf8(section.title), size);
  section.size = size;
  return section;
}

TSectionFacts SectionFactsOf(int row, std::span<const std::uint8_t> bytes) {
  return SectionFactsOf(row, IdentifySection(bytes), SectionTitle(bytes),
                        static_cast<std::int64_t>(bytes.size()));
}

TSectionFacts SectionFactsOf(int row, std::span<const std::uint8_t> bytes,
                             const TStoredSection& stored) {
  TSectionFacts section = SectionFactsOf(row, bytes);
  section.compressedSize = stored.compressedSize;
  section.checksum = stored.checksum;
  return section;
}

}  // namespace dat
