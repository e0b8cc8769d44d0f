// SPDX-License-Identifier: MIT
#include "cli/pack_facts.h"

namespace dat {

TSectionFacts SectionFactsOf(int row, std::span<const std::uint8_t> bytes) {
  TSectionFacts section;
  section.row = row;
  section.kind = IdentifySection(bytes);
  if (IsLevel(section.kind)) section.title = SectionTitle(bytes);
  section.line = SectionLine(row, bytes);
  section.size = static_cast<std::int64_t>(bytes.size());
  return section;
}

TPackFacts PackFactsOf(const std::string& path, std::vector<TSectionFacts> sections,
                       const TOpenResult& opened, const std::vector<TStoredSection>& stored) {
  TPackFacts facts;
  facts.path = path;
  facts.tailBytes = opened.tailBytes;
  if (opened.damage) facts.damage = TPackDamage{opened.damage->row, opened.damage->message};
  // The reader gives a short tail as an empty last section; the facts name it as a tail.
  if (opened.tailBytes > 0 && !sections.empty()) sections.pop_back();
  facts.sections = std::move(sections);
  for (TSectionFacts& section : facts.sections) {
    const auto row = static_cast<std::size_t>(section.row);
    // The header walk read the file a second time; a header that does not claim this
    // section's size belongs to another file and says nothing about this one.
    if (row < stored.size() && stored[row].size == section.size) {
      section.compressedSize = stored[row].compressedSize;
      section.checksum = stored[row].checksum;
    }
  }
  return facts;
}

TPackFacts PackFactsOf(const std::string& path, const TDatDocument& document,
                       const TOpenResult& opened, const std::vector<TStoredSection>& stored) {
  std::vector<TSectionFacts> sections;
  for (int row = 0; row < document.Count(); ++row) {
    sections.push_back(SectionFactsOf(row, document.Bytes(row)));
  }
  return PackFactsOf(path, std::move(sections), opened, stored);
}

}  // namespace dat
