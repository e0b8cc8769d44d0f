// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// What datpack reports about a DAT file's sections, as plain data: for each section what the
// list shows and what the file stores, and what ended the reading; and what salvage found.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "codec/section_salvage.h"
#include "document/dat_document.h"
#include "document/section_kind.h"
#include "document/stored_sections.h"

namespace dat {

struct TSectionFacts {
  int row = 0;  // 0-based
  TSectionKind kind = skUnknown;
  std::string title;  // a level's title bytes; empty for others
  // The list's row, "#01: Fenlow Level (My Level)", in UTF-8: the title's bytes as the
  // characters of the same numbers (ISO 8859-1), as the window and the JSON show them.
  std::string line;
  std::int64_t size = 0;
  // From the section's header; absent where only its bytes are known.
  std::optional<std::int64_t> compressedSize;
  std::optional<std::uint8_t> checksum;
};

struct TPackDamage {
  int row = 0;  // 0-based: the first section that could not be read
  std::string message;
};

// The facts of a section read, from its bytes and what the file stores of it.
[[nodiscard]] TSectionFacts SectionFactsOf(int row, std::span<const std::uint8_t> bytes,
                                           const TStoredSection& stored);
// What the list shows of a section read, and its size: the facts without the file's header.
[[nodiscard]] TSectionFacts SectionFactsOf(int row, std::span<const std::uint8_t> bytes);
// The same from what the facts are made of: the kind, a level's title bytes, the size.
[[nodiscard]] TSectionFacts SectionFactsOf(int row, TSectionKind kind, std::string title,
                                           std::int64_t size);

// What salvage found in a damaged file and wrote to the new one: each stretch of the file in
// order, a kept section with its facts (its row in the new file) or a lost range.
struct TSalvageLine {
  TSalvageEntry entry;
  std::optional<TSectionFacts> section;  // kept only
};

struct TSalvageFacts {
  std::string path;
  std::string outPath;
  std::vector<TSalvageLine> lines;
  int kept = 0;
  std::int64_t lostBytes = 0;
  int lostRanges = 0;

  [[nodiscard]] bool Complete() const { return lostBytes == 0; }
};

}  // namespace dat
