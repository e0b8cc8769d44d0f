// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Salvage: every section of a damaged DAT file that still decodes, found wherever it lies.
//
// A DAT file has no index, so reading stops at the first section that does not decode. Yet
// each section carries its own sizes and checksum, and what lies behind a damaged section is
// usually whole. The walk follows the file as the reader does, section after section; where
// a section fails, every later offset is tried in turn (damage may have moved or cut the
// headers, or a size field may point anywhere), and the walk goes on after the first section
// found that decodes completely with its checksum. What lies between two kept sections is
// reported as lost, split where a lost section's sound header says it ends, each piece with
// what the reader says at its first byte.
//
// The work is bounded, so that no file, however made, decodes the same bytes over and over:
//  - An offset is tested in constant time first: a sound header (bit count 1 to 8, sizes the
//    reader accepts, the section inside the file, no more bytes claimed than its payload can
//    produce) and, for an offset found by trying every one, a checksum equal to the XOR of
//    the whole payload, as every writer leaves it (a table of XORs per 64 bytes answers that
//    without reading the payload). Random bytes pass about one offset in 600,000 in a file of
//    100 MiB, fewer in a smaller one, whose size fields must be smaller.
//  - A candidate found by searching is decoded from its payload's end, where the reader
//    starts, on a part of the payload first: 64 bytes, then four times more each time the
//    part proves too short, up to the tail just short of the payload's first byte, then the
//    whole. A part decodes exactly as the whole does until it runs out, so a failure or a
//    success on a part is final; most candidates fail within their first bytes. Every
//    writer's section is read down to its payload's first byte, so a candidate that decodes
//    on less than the whole payload is not a section (a header in junk whose payload reaches a
//    few bytes into the next section would otherwise take that section's place). A section
//    that decodes needs less than 10/3 of its own payload read this way. Where the reader itself
//    would go on, the section is decoded on its whole payload, as the reader would.
//  - A decode of p payload bytes writes at most DecodeOutputBound(p) bytes (256 for each 23
//    bits, the long copy being the densest token), and never more than the header claims;
//    its buffer is that size. Each part is charged those p bytes and its buffer against a
//    budget of four times the file's size plus 64 MiB, and each attempt of the search
//    1,024 more for what trying costs whatever it reads (about what writing 1 KiB costs), so
//    the budget bounds the bytes read, the bytes written and the number of attempts. A part
//    of the search is decoded only when the budget can pay for all of it, so its buffer is
//    never larger than the budget either. Kept sections do not count: they never overlap, so
//    together they read the file less than 10/3 times, each part writing no more than its
//    bytes can produce. The walk's own failed attempts count, but pay nothing for trying:
//    there is at most one after each kept section. Should the budget run out, what is left is
//    reported as not searched, and nothing else is lost.
// So the work is linear in the file's size, whatever it holds.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace dat {

struct TSalvageEntry {
  enum class TState { Kept, Lost };
  TState state = TState::Lost;
  std::int64_t offset = 0;  // in the damaged file
  std::int64_t size = 0;    // bytes of the file: a kept section's whole stored form
  // Lost: why, as the reader says it at `offset` (or why it was not tried).
  std::string message;
};

struct TSalvageReport {
  // In file order, covering every byte of the file once.
  std::vector<TSalvageEntry> entries;

  [[nodiscard]] int KeptCount() const;
  [[nodiscard]] std::int64_t LostBytes() const;
  // Nothing lost: the file read to its end as whole sections.
  [[nodiscard]] bool Complete() const { return LostBytes() == 0; }
};

// Sees each kept section, in order, with its 0-based row among the kept ones and the bytes it
// decoded to (valid during the call only).
using TSalvageVisitor =
    std::function<void(int row, const TSalvageEntry& entry, std::span<const std::uint8_t> bytes)>;

struct TSalvageOptions {
  // Work that failed attempts may do, in bytes read and written (above); negative: four times
  // the file plus 64 MiB.
  std::int64_t budget = -1;
};

// Walks the bytes of a whole DAT file and reports what it holds.
[[nodiscard]] TSalvageReport SalvageSections(std::span<const std::uint8_t> file,
                                             const TSalvageVisitor& visit = {},
                                             const TSalvageOptions& options = {});

}  // namespace dat
