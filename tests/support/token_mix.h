// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Inputs built from the section format's own pieces, so that the compressor's greedy walk meets the
// token mixes that cost the most bits: literal runs of chosen lengths, each closed by a copy
// of a chosen kind. Random bytes alone almost never give such a mix at a size that matters;
// these give it on purpose, at any size.
#include <cstdint>
#include <span>
#include <vector>

#include "tests/support/corpus.h"

namespace dat::test_support {

// One step of a recipe: a literal run, then the copy that closes it.
struct TTokenStep {
  int literals = 0;    // 0 to 264 and beyond (a run over 264 is closed by the cap)
  int copyLength = 0;  // 0 for none, 2, 3 or 4 for a short copy, 6 to 256 for a long one
};

// The recipe's steps repeated, in order, until `size` bytes. A copy of L bytes is L zero
// bytes that recur at the next step's copy; literals are drawn from the byte values 1 to
// `alphabet`. With the full alphabet (255) no pair of bytes recurs within a copy's reach
// unless the recipe puts it there, so the greedy walk takes exactly the recipe's tokens
// while the next copy is within its window; with a small alphabet the literals make
// matches of their own, as text from few letters does.
[[nodiscard]] TCorpusBytes TokenMix(std::span<const TTokenStep> recipe, std::size_t size,
                                    std::uint64_t seed, int alphabet = 255);

// Random bytes written as base64 text (76-character lines) and as a hex dump (16 bytes a line,
// with offsets): text of few letters, where runs of literals alternate with short copies.
[[nodiscard]] TCorpusBytes Base64Text(std::size_t size, std::uint64_t seed);
[[nodiscard]] TCorpusBytes HexDump(std::size_t size, std::uint64_t seed);

}  // namespace dat::test_support
