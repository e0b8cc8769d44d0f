// SPDX-License-Identifier: MIT
#pragma once
// What datpack reports about a DAT file's sections, as plain data: for each section what the
// list shows and what the file stores, and what ended the reading. The printer renders it as
// text or JSON; the diff pairs two of them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/dat_document.h"
#include "document/section_diff.h"
#include "document/section_kind.h"
#include "document/section_salvage.h"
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
  // From the section's header; absent only if the file changed between the two reads.
  std::optional<std::int64_t> compressedSize;
  std::optional<std::uint8_t> checksum;
};

struct TPackDamage {
  int row = 0;  // 0-based: the first section that could not be read
  std::string message;
};

struct TPackFacts {
  std::string path;
  // The sections read; a short tail is not one of them.
  std::vector<TSectionFacts> sections;
  std::optional<TPackDamage> damage;
  int tailBytes = 0;  // 1 to 9 when the file ends in a fragment too short for a header

  [[nodiscard]] bool Intact() const { return !damage && tailBytes == 0; }
};

// The facts of a file from the facts of each section as it was read (SectionFactsOf), one
// section at a time; `stored` comes from the same file (ReadStoredSections). The short tail's
// empty section, if the last one is that, is dropped.
[[nodiscard]] TPackFacts PackFactsOf(const std::string& path, std::vector<TSectionFacts> sections,
                                     const TOpenResult& opened,
                                     const std::vector<TStoredSection>& stored);
// What the list shows of a section read, and its size: the facts before the file's headers.
[[nodiscard]] TSectionFacts SectionFactsOf(int row, std::span<const std::uint8_t> bytes);

// Two intact files and how their sections pair up (section_diff.h).
struct TDiffFacts {
  TPackFacts a;
  TPackFacts b;
  std::vector<TDiffEntry> entries;

  [[nodiscard]] bool Identical() const { return dat::Identical(entries); }
};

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
