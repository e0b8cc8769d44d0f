// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/section_index.h"

#include "codec/decompressor.h"
#include "codec/section_walk.h"
#include "platform/memory_stream.h"

namespace dat {

TSectionIndex IndexSections(TStream& source) {
  using TStop = THeaderWalkEnd::TStop;
  TSectionIndex index;
  source.Seek(0);
  // What stops the walk is reported as Open would report it, the stream's own errors too.
  const THeaderWalkEnd end = WalkSectionHeaders(
      source, TStreamErrors::EndTheWalk, [&](std::int64_t offset, const TSectionHeader& header) {
        index.sections.push_back(StoredSectionAt(offset, header));
      });
  if (end.stop == TStop::ShortTail) {
    index.result.tailBytes = static_cast<int>(end.tailBytes);
  } else if (end.stop != TStop::End) {
    index.result.damage = TDamage{static_cast<int>(index.sections.size()), end.message, end.error};
  }
  return index;
}

std::unique_ptr<TDatSection> ReadIndexedSection(TStream& source, const TStoredSection& stored,
                                                const TProgress& progress) {
  source.Seek(stored.offset);
  TMemoryStream bytes;
  UnpackNextSection(source, bytes, progress);
  return std::make_unique<TDatSection>(bytes.Release());
}

}  // namespace dat
