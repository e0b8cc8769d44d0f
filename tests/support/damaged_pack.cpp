// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "tests/support/damaged_pack.h"

#include <stdexcept>

#include "platform/bytes.h"
#include "tests/support/corpus.h"
#include "tests/support/level_fixtures.h"

namespace dat::test_support {

// Assembles clean and damaged DAT files from sections that were each compressed separately.
// CleanPack supplies the sections, and a row number selects the same one in `contents` and
// `stored`. A test adds pieces to a TDamagedFile in file order, passing the damage functions at
// the end through Changed, and can then compare what was salvaged with Stored(Spared()). A row
// outside the pack throws std::out_of_range.
TBytes TCleanPack::Stored(const std::vector<int>& rows) const {
  TBytes bytes;
  for (const int row : rows) {
    const TBytes& section = stored.at(static_cast<std::size_t>(row));
    bytes.insert(bytes.end(), section.begin(), section.end());
  }
  return bytes;
}

TBytes TCleanPack::File() const {
  std::vector<int> rows;
  for (std::size_t i = 0; i < stored.size(); ++i) rows.push_back(static_cast<int>(i));
  return Stored(rows);
}

// Built on the first call and then shared by all callers, so damage has to be done to copies.
const TCleanPack& CleanPack() {
  static const TCleanPack pack = [] {
    TCleanPack made;
    made.contents = {FenlowLevel("Down the Mill Race"),
                     Level2048(11),
                     TextLike(3000, 12),
                     TarnwickLevel("Deep Mine"),
                     RandomBytes(700, 13),
                     BytesOf("abc"),
                     LevelLike(40960, 2048, 14),
                     Format4Level("Tagged", 500)};
    // One call per content keeps the stored forms apart and in the order of `contents`.
    for (const TBytes& content : made.contents) made.stored.push_back(DatFileOf({content}));
    return made;
  }();
  return pack;
}

void TDamagedFile::Section(const TCleanPack& pack, int row) {
  const TBytes& section = pack.stored.at(static_cast<std::size_t>(row));
  spared_.push_back(row);
  // Taken before the insert, while the size is still the place where the section will start. After
  // 5 bytes of junk the offset is 5.
  offsets_.push_back(static_cast<std::int64_t>(bytes_.size()));
  bytes_.insert(bytes_.end(), section.begin(), section.end());
}

void TDamagedFile::Changed(const TCleanPack& pack, int row,
                           const std::function<void(TBytes&)>& change) {
  // Works on a copy, which the change may also shorten. The row is not entered as spared, and
  // damage without effect throws, so a test cannot pass on an intact section.
  TBytes section = pack.stored.at(static_cast<std::size_t>(row));
  change(section);
  if (section == pack.stored.at(static_cast<std::size_t>(row))) {
    throw std::logic_error("the damage changed nothing");
  }
  bytes_.insert(bytes_.end(), section.begin(), section.end());
}

void TDamagedFile::Junk(const TBytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void FlipPayloadBit(TBytes& section, std::size_t payload_index, int bit) {
  // The payload follows the 10-byte header, so index 0 is byte 10. `bit` runs from 0 to 7.
  section.at(10 + payload_index) ^= static_cast<std::uint8_t>(1u << bit);
}

void RandomHeader(TBytes& section, std::uint64_t seed) {
  const TBytes before(section.begin(), section.begin() + 10);
  TBytes header = RandomBytes(10, seed);
  if (header == before) header[0] ^= 0xFF;
  std::copy(header.begin(), header.end(), section.begin());
}

// Raises the big-endian number in bytes 6 to 9 and adds no bytes to the section.
void StretchCompressedSize(TBytes& section, std::uint32_t extra) {
  const std::uint32_t size = bytes::LoadBigEndian32(section.data() + 6);
  bytes::StoreBigEndian32(section.data() + 6, size + extra);
}

// `keep` must not exceed the section's size, or resize would append zeros.
void CutTo(TBytes& section, std::size_t keep) {
  section.resize(keep);
}

}  // namespace dat::test_support
