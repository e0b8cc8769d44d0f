// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Every text that the codec shows to the user, in one table so a translation can replace it.
// "%d" and "%s" are filled in order by Format (platform/format.h).
#include <string_view>

namespace dat::texts {

// Filled with the index, then BitCnt, CurBits, Cptr, Dptr, CSize, DSize at that moment.
inline constexpr std::string_view kDecompressSourceError =
    "Decompress error. Attempt to read or write source data at index %d. BitCnt=%d, "
    "CurBits=%d, Cptr=%d, Dptr=%d, CSize=%d, DSize=%d";
inline constexpr std::string_view kDecompressDestinationError =
    "Decompress error. Attempt to read or write destination data at index %d. BitCnt=%d, "
    "CurBits=%d, Cptr=%d, Dptr=%d, CSize=%d, DSize=%d";
inline constexpr std::string_view kChecksumError = "Checksum error occurred during decompression";

// Headers that cannot describe a section; filled with the field's value as stored.
inline constexpr std::string_view kCompressedSizeTooSmall =
    "Decompress error. The section header gives a compressed size of %d bytes, below the "
    "smallest section of 11 bytes";
inline constexpr std::string_view kCompressedSizeTooLarge =
    "Decompress error. The section header gives a compressed size of %d bytes, more than a "
    "section can hold";
inline constexpr std::string_view kDecompressedSizeTooLarge =
    "Decompress error. The section header gives a decompressed size of %d bytes, more than a "
    "section can hold";

// Bytes whose size, or whose section's size, the header cannot store; filled with the size of
// the bytes and the largest size the header holds.
inline constexpr std::string_view kSectionTooLarge =
    "Cannot compress %d bytes into one section: neither the bytes nor the section may exceed "
    "%d bytes";

// A DAT file that ends in a fragment too short for a section header; filled with its length.
inline constexpr std::string_view kShortTail =
    "the file ends with %d bytes, too few for a section header";
// Why salvage lost a stretch of a DAT file, where the reader itself has no word for it.
inline constexpr std::string_view kSalvageBitCount =
    "the section header gives a bit count of %d, outside 1 to 8";
inline constexpr std::string_view kSalvageTooMuchOutput =
    "the section header gives a decompressed size of %d bytes, more than its %d payload bytes "
    "can hold";
inline constexpr std::string_view kSalvageUnreadPayload =
    "the section decodes, but leaves payload bytes unread, and its checksum does not cover "
    "them: no writer makes such a section";
inline constexpr std::string_view kSalvageStopsShort =
    "the section decodes, but its reading stops before its payload's first byte: no writer "
    "makes such a section";
inline constexpr std::string_view kSalvageNotSearched =
    "not searched: salvage reached its work limit of %d decoded bytes";

}  // namespace dat::texts
