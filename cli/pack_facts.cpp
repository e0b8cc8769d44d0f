// SPDX-License-Identifier: MIT
#include "cli/pack_facts.h"

#include "document/title_text.h"

namespace dat {

TSectionFacts SectionFactsOf(int row, std::span<const std::uint8_t> bytes) {
  TSectionFacts section;
  section.row = row;
  section.kind = IdentifySection(bytes);
  section.line = SectionLine(row, bytes);
  if (IsLevel(section.kind)) {
    section.title = SectionTitle(bytes);
    // A level's line ends with its title in parentheses: the title's bytes become their
    // characters there, as the window shows them.
    section.line.resize(section.line.size() - section.title.size() - 1);
    section.line += TitleToUtf8(section.title);
    section.line += ')';
  }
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

}  // namespace dat
