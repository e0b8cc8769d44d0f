// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// A section's 10-byte header: the sizes and checksum it stores, and whether it can describe a
// section at all. Every reader of headers decodes them here: the section reader, the walks
// over a file's headers and salvage's search at every offset.
#include <cstdint>
#include <span>
#include <string>

#include "codec/bit_format.h"

namespace dat {

// A section header as the reader uses it.
struct TSectionHeader {
  std::uint8_t BitCount = 0;
  std::uint8_t Checksum = 0;
  std::int32_t CSize = 0;  // payload bytes: the stored compressed size - 10, at least 1
  std::int32_t DSize = 0;
};

// Why a header cannot describe a section. The reader takes both sizes as signed 32-bit
// numbers, so a size with its top bit set is negative to it.
enum class THeaderFault : std::uint8_t {
  None,
  CompressedSizeTooSmall,    // no payload byte left after the header
  CompressedSizeTooLarge,    // top bit set
  DecompressedSizeTooLarge,  // top bit set
};

struct THeaderReading {
  TSectionHeader header;  // what the bytes say; a section only when `fault` is None
  THeaderFault fault = THeaderFault::None;
  std::uint32_t field = 0;  // the size at fault, as stored
};

// Decodes the 10 header bytes without raising, in constant time: a search may try it at
// every offset of a file.
[[nodiscard]] THeaderReading ReadSectionHeader(
    std::span<const std::uint8_t, format::kHeaderSize> bytes) noexcept;

// The reader's message for a header at fault (fault other than None).
[[nodiscard]] std::string HeaderFaultMessage(const THeaderReading& reading);

// The same decode for the reader: EDecompressError, with that message, for a header at fault.
[[nodiscard]] TSectionHeader DecodeSectionHeader(
    std::span<const std::uint8_t, format::kHeaderSize> bytes);

}  // namespace dat
