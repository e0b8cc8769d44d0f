// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// How large a pack the page can hold: every byte the document reads, keeps and writes lies in
// the module's memory, which can grow to a fixed maximum and never shrinks. A pack that would
// not fit is refused before anything is read or changed, with a message that says so, instead
// of an "Out of memory" from the middle of a save.
//
// The bound, for a pack of the file's bytes N whose sections decode to D bytes (as their
// headers say), held by the document as U = D bytes of sections:
//
//   Open keeps the file's bytes (N, copied into the module) until every section is decoded
//   from them (D more). Measured with the module itself under Node.js, from its memory before
//   and after (web/bench/memory_peak.mjs, MIB=64, 256 and 396), on one section of random
//   bytes (the worst: nothing compresses), level-like bytes and zeros: the memory grew by at
//   most 1.49 (N + D), the allocator's own growth of 20 % ahead included. kOpenPeakPerByte = 2
//   leaves a margin over it.
//
//   Save keeps the sections (U), the compressed file growing in one buffer (about U again for
//   random bytes; the old buffer and the new both alive while it grows), and the section
//   being compressed and read back to check it. Measured the same way: at most 3.99 U (one
//   section of 396 MiB of random bytes). kSavePeakPerByte = 5 leaves a margin for a heap
//   broken up by earlier commands.
//
//   kReserve is what the module uses besides the document: its code's data and stack, the
//   16 MiB it starts with, the list's rows and the page's messages.
//
// So the document may hold at most HeldLimit() = (maximum - kReserve) / kSavePeakPerByte bytes
// of sections (at a 2 GiB maximum: 396 MiB), since a pack that is held must be savable too;
// an Open also needs (N + D) * kOpenPeakPerByte <= maximum - kReserve, which follows from
// N <= HeldLimit() and D <= HeldLimit(), as 2 (N + D) <= 4 HeldLimit() < 5 HeldLimit().
// Checked at the limit: a pack of one section of 396 MiB of random bytes, opened and saved by
// the module under Node.js, left its memory at 1673 MB of the 2147 MB.
// What the undo history keeps of deleted or replaced sections is not counted.
#include <emscripten/heap.h>

#include <cstdint>
#include <string>

#include "platform/format.h"

namespace dat::web {

inline constexpr std::int64_t kSavePeakPerByte = 5;
inline constexpr std::int64_t kOpenPeakPerByte = 2;
inline constexpr std::int64_t kReserve = std::int64_t{64} << 20;
static_assert(2 * kOpenPeakPerByte < kSavePeakPerByte,
              "an open within the held limit must fit the memory an open needs");

// The refusals, filled with the file's name, its size and the limit in MB (10^6 bytes).
inline constexpr std::string_view kPackTooLarge =
    "%s is too large for the page: it needs %s MB, and the page can hold packs of up to %s MB. "
    "Nothing was opened.";
inline constexpr std::string_view kAddTooLarge =
    "Adding %s would make the pack too large for the page: it would need %s MB, and the page "
    "can hold packs of up to %s MB. Nothing was added.";
// The reason given with "Cannot open file" when the bytes that arrived are more than that.
inline constexpr std::string_view kTooLargeReason =
    "It needs %s MB, and the page can hold packs of up to %s MB.";

// The bytes of sections the document may hold, from the module's memory maximum.
inline std::int64_t HeldLimit() {
  const auto maximum = static_cast<std::int64_t>(emscripten_get_heap_max());
  return maximum > kReserve ? (maximum - kReserve) / kSavePeakPerByte : 0;
}

inline std::string Megabytes(std::int64_t bytes, bool round_up) {
  constexpr std::int64_t kMega = 1000 * 1000;
  return std::to_string(round_up ? (bytes + kMega - 1) / kMega : bytes / kMega);
}

// The message refusing a pack of `bytes` (a file's size, or what its sections decode to), or
// an empty text when it fits.
inline std::string OpenRefusal(const std::string& name, std::int64_t bytes) {
  if (bytes <= HeldLimit()) return {};
  return Format(kPackTooLarge, name, Megabytes(bytes, true), Megabytes(HeldLimit(), false));
}

// The message refusing to add files of `added` bytes to a document holding `held`, or empty.
inline std::string AddRefusal(const std::string& names, std::int64_t held, std::int64_t added) {
  if (added <= HeldLimit() - held) return {};
  return Format(kAddTooLarge, names, Megabytes(held + added, true), Megabytes(HeldLimit(), false));
}

// The same as a reason for "Cannot open file", or empty.
inline std::string TooLargeReason(std::int64_t bytes) {
  if (bytes <= HeldLimit()) return {};
  return Format(kTooLargeReason, Megabytes(bytes, true), Megabytes(HeldLimit(), false));
}

}  // namespace dat::web
