#include "cli/pack_facts.h"

namespace dat {

TPackFacts PackFactsOf(const std::string& path, const TDatDocument& document,
                       const TOpenResult& opened, const std::vector<TStoredSection>& stored) {
  TPackFacts facts;
  facts.path = path;
  facts.tailBytes = opened.tailBytes;
  if (opened.damage) facts.damage = TPackDamage{opened.damage->row, opened.damage->message};
  // The document holds a short tail as an empty last section; the facts name it as a tail.
  const int count = document.Count() - (opened.tailBytes > 0 ? 1 : 0);
  for (int row = 0; row < count; ++row) {
    const std::span<const std::uint8_t> bytes = document.Bytes(row);
    TSectionFacts& section = facts.sections.emplace_back();
    section.row = row;
    section.kind = IdentifySection(bytes);
    if (IsLevel(section.kind)) section.title = SectionTitle(bytes);
    section.line = document.Line(row);
    section.size = static_cast<std::int64_t>(bytes.size());
    // The header walk read the file a second time; a header that does not claim this
    // section's size belongs to another file and says nothing about this one.
    if (static_cast<std::size_t>(row) < stored.size() &&
        stored[static_cast<std::size_t>(row)].size == section.size) {
      section.compressedSize = stored[static_cast<std::size_t>(row)].compressedSize;
      section.checksum = stored[static_cast<std::size_t>(row)].checksum;
    }
  }
  return facts;
}

}  // namespace dat
