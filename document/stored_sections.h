// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Where each section of a DAT file lies and what its header says, without decoding anything:
// the compressed sizes and checksums that datpack reports beside the sections' bytes.
#include <cstdint>
#include <vector>

#include "codec/section_header.h"
#include "platform/stream.h"

namespace dat {

struct TStoredSection {
  std::int64_t offset = 0;          // of the header, from where the walk started
  std::int64_t compressedSize = 0;  // the whole section in the file, header included
  std::int64_t size = 0;            // the bytes it decodes to, as the header claims
  std::uint8_t checksum = 0;        // the XOR of the payload, as the header claims
};

// The entry of the section whose header, at `offset`, says `header`.
[[nodiscard]] TStoredSection StoredSectionAt(std::int64_t offset, const TSectionHeader& header);

// Reads the headers from the stream's position on, skipping each payload, and stops at the
// end, at a fragment too short for a header, or at a header that cannot describe a section or
// claims more bytes than the file has. The sections before a damaged one are the ones the
// document reads, so their entries line up with its rows.
[[nodiscard]] std::vector<TStoredSection> ReadStoredSections(TStream& source);

}  // namespace dat
