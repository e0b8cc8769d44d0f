// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Which sections two DAT files share, matched by their bytes.
//
// - Sections with the same bytes are the same section. They are compared by their digests
//   (section_digest.h), so that a diff holds one section's bytes at a time, not two files'. When
//   bytes repeat, the first such section of A goes with the first of B, the second with the second,
//   and so on.
// - Of those, the longest run that keeps its order in both files is "same" (rows may shift, as
//   when a section is inserted before them); the others have "moved". Among equally long runs
//   the choice is fixed by the rows, so the same two files always give the same answer.
// - A section left over in A and one left over in B of the same kind and the same title are
//   one section "changed" (non-levels have no title, so any two of them pair up), again first
//   with first. Everything else is "removed" from A or "added" in B.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/section_digest.h"
#include "document/section_kind.h"

namespace dat {

enum class TDiffState { Same, Moved, Changed, Added, Removed };

// The fixed word of a state: "same", "moved", "changed", "added", "removed".
[[nodiscard]] std::string_view DiffStateWord(TDiffState state);

// One section as the diff sees it, in 32 bytes whatever its size or title: two files of a
// million sections each are compared in about 64 MB of these.
struct TDiffSection {
  TSectionDigest digest;
  TSectionKind kind = skUnknown;
  // Hash64 of a level's title bytes (of no bytes for others): titles are compared by it, so
  // two different titles would be taken for one only by a collision of the hash, as bytes.
  std::uint64_t titleHash = 0;
};

[[nodiscard]] TDiffSection DiffSectionOf(std::span<const std::uint8_t> bytes);

struct TDiffEntry {
  TDiffState state = TDiffState::Same;
  int aRow = -1;  // 0-based row in A; -1 when added
  int bRow = -1;  // 0-based row in B; -1 when removed
};

// Every section of B in its row order, then the sections removed from A in theirs. Besides
// the entries it returns, it holds a few ints per section of A and of B while it works.
[[nodiscard]] std::vector<TDiffEntry> DiffSections(std::span<const TDiffSection> a,
                                                   std::span<const TDiffSection> b);

// True when the files hold the same sections in the same order.
[[nodiscard]] bool Identical(std::span<const TDiffEntry> entries);

}  // namespace dat
