// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/stored_sections.h"

#include "codec/bit_format.h"
#include "codec/section_walk.h"

namespace dat {

TStoredSection StoredSectionAt(std::int64_t offset, const TSectionHeader& header) {
  return TStoredSection{offset, std::int64_t{header.CSize} + format::kHeaderSize, header.DSize,
                        header.Checksum};
}

std::vector<TStoredSection> ReadStoredSections(TStream& source) {
  const std::int64_t start = source.Position();
  std::vector<TStoredSection> stored;
  // Whatever stops the walk ends the list; the stream's own errors go on to the caller.
  static_cast<void>(WalkSectionHeaders(source, TStreamErrors::Raise,
                                       [&](std::int64_t offset, const TSectionHeader& header) {
                                         stored.push_back(StoredSectionAt(offset - start, header));
                                       }));
  return stored;
}

}  // namespace dat
