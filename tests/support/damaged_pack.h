// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// A clean DAT file made by our own encoder, kept as its sections' stored forms, and the kinds
// of damage that salvage meets: each builds the damaged file from the stored sections and
// says which of them it spares and where each spared one now lies.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/bytes.h"

namespace dat::test_support {

struct TCleanPack {
  std::vector<TBytes> contents;  // each section's bytes
  std::vector<TBytes> stored;    // each section as the file stores it, header included

  // The stored forms of `rows`, back to back: what a salvaged file must hold.
  [[nodiscard]] TBytes Stored(const std::vector<int>& rows) const;
  [[nodiscard]] TBytes File() const;
};

// Eight sections of several kinds and sizes: levels of each layout, text, random bytes, a
// three-byte file, and one of 40 KiB.
[[nodiscard]] const TCleanPack& CleanPack();

// A damaged file as pieces put together: each piece is a clean section, changed or not, or
// junk. Spared sections are the pieces left as they were.
class TDamagedFile {
 public:
  // Appends section `row` of the pack as it is stored.
  void Section(const TCleanPack& pack, int row);
  // Appends section `row` changed by `change` (which must change it).
  void Changed(const TCleanPack& pack, int row, const std::function<void(TBytes&)>& change);
  void Junk(const TBytes& bytes);

  [[nodiscard]] const TBytes& Bytes() const { return bytes_; }
  [[nodiscard]] const std::vector<int>& Spared() const { return spared_; }
  // Where each spared section lies in the damaged file, in order.
  [[nodiscard]] const std::vector<std::int64_t>& SparedOffsets() const { return offsets_; }

 private:
  TBytes bytes_;
  std::vector<int> spared_;
  std::vector<std::int64_t> offsets_;
};

// Damage to one stored section.
void FlipPayloadBit(TBytes& section, std::size_t payload_index, int bit);
// The 10 header bytes replaced by random ones (never by the same bytes).
void RandomHeader(TBytes& section, std::uint64_t seed);
// The compressed-size field increased by `extra`, so the section seems to run on.
void StretchCompressedSize(TBytes& section, std::uint32_t extra);
// The section cut to its first `keep` bytes.
void CutTo(TBytes& section, std::size_t keep);

}  // namespace dat::test_support
