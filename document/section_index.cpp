// SPDX-License-Identifier: MIT
#include "document/section_index.h"

#include <array>
#include <exception>

#include "codec/bit_format.h"
#include "codec/decompressor.h"

namespace dat {

TSectionIndex IndexSections(TStream& source) {
  TSectionIndex index;
  source.Seek(0);
  std::array<std::uint8_t, format::kHeaderSize> bytes{};
  while (!source.AtEnd()) {
    const std::int64_t offset = source.Position();
    source.ReadAhead(format::kHeaderSize);
    const std::int64_t left = source.Remaining();
    // The reader takes such a tail for an empty last section; it is not one.
    if (left < format::kHeaderSize) {
      index.result.tailBytes = static_cast<int>(left);
      break;
    }
    const int row = static_cast<int>(index.sections.size());
    try {
      source.ReadBuffer(bytes);
      const TSectionHeader header = DecodeSectionHeader(bytes);
      // The same error as the decompressor's for a payload the file cuts short.
      source.ReadAhead(header.CSize);
      if (header.CSize > source.Remaining()) throw EReadError();
      index.sections.push_back(TStoredSection{
          offset, std::int64_t{header.CSize} + format::kHeaderSize, header.DSize, header.Checksum});
      source.Seek(source.Position() + header.CSize);
    } catch (const Exception& error) {
      index.result.damage = TDamage{row, error.Message(), std::current_exception()};
      break;
    }
  }
  return index;
}

std::unique_ptr<TDatSection> ReadIndexedSection(TStream& source, const TStoredSection& stored) {
  source.Seek(stored.offset);
  auto section = std::make_unique<TDatSection>();
  UnpackNextSection(source, *section);
  section->Seek(0);
  return section;
}

}  // namespace dat
