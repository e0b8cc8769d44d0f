// SPDX-License-Identifier: MIT
#include "document/stored_sections.h"

#include <array>

#include "codec/bit_format.h"
#include "codec/decompressor.h"

namespace dat {

std::vector<TStoredSection> ReadStoredSections(TStream& source) {
  const std::int64_t start = source.Position();
  std::vector<TStoredSection> stored;
  std::array<std::uint8_t, format::kHeaderSize> bytes{};
  for (;;) {
    source.ReadAhead(format::kHeaderSize);
    if (source.Remaining() < format::kHeaderSize) break;
    const std::int64_t offset = source.Position();
    source.ReadBuffer(bytes);
    TSectionHeader header;
    try {
      header = DecodeSectionHeader(bytes);
    } catch (const EDecompressError&) {
      break;
    }
    source.ReadAhead(header.CSize);
    if (header.CSize > source.Remaining()) break;
    stored.push_back(TStoredSection{offset - start,
                                    std::int64_t{header.CSize} + format::kHeaderSize, header.DSize,
                                    header.Checksum});
    source.Seek(source.Position() + header.CSize);
  }
  return stored;
}

}  // namespace dat
