// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Level files of each recognised layout, sections holding given bytes, and whole DAT files,
// for the tests of every layer. The levels are zero apart from what marks their layout and
// their title, so a test changes single bytes to make the case it needs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "document/dat_section.h"
#include "document/sections.h"
#include "platform/memory_stream.h"
#include "tests/support/temp_dir.h"

namespace dat::test_support {

inline constexpr std::size_t kTitleLength = 32;
inline constexpr std::size_t kFenlowLevelSize = 2048;
inline constexpr std::size_t kFenlowTitleOffset = 2016;
inline constexpr std::size_t kTarnwickLevelSize = 10240;
inline constexpr std::size_t kTarnwickTitleOffset = 64;
inline constexpr std::size_t kFormat4TitleOffset = 80;
// The smallest tagged level: its title region ends at byte 111.
inline constexpr std::size_t kFormat4MinSize = kFormat4TitleOffset + kTitleLength;

// 2048 bytes, first byte 0, the title at 2016 followed by zeros (at most 32 bytes).
[[nodiscard]] TBytes FenlowLevel(std::string_view title);
// 10240 bytes, the title at 64, the first byte as given (252, 253 and 254 disqualify it).
[[nodiscard]] TBytes TarnwickLevel(std::string_view title, std::uint8_t first_byte = 0);
// `size` bytes (at least 112), first byte 4, the title at 80.
[[nodiscard]] TBytes Format4Level(std::string_view title, std::size_t size = kTarnwickLevelSize);

// Overwrites bytes from `offset` on; the target must be long enough.
void PutBytes(TBytes& target, std::size_t offset, std::string_view bytes);

// A section holding the bytes.
[[nodiscard]] std::unique_ptr<TDatSection> SectionOf(std::span<const std::uint8_t> bytes);
// A list of sections holding the byte strings, in order.
[[nodiscard]] TSections SectionsOf(const std::vector<TBytes>& contents);
// The bytes of a section, or the whole content of a memory stream, whatever its position.
[[nodiscard]] TBytes BytesOfSection(const TDatSection& section);
[[nodiscard]] TBytes BytesOfSection(const TMemoryStream& section);

// A DAT file holding each byte string as one section, compressed on its own, back to back.
[[nodiscard]] TBytes DatFileOf(const std::vector<TBytes>& contents);

// Sections made by hand from the format's rules, valid without any compressor: "abc" and "a".
[[nodiscard]] TBytes AbcSection();
[[nodiscard]] TBytes SingleASection();
// The "a" section with its checksum byte wrong: damaged, though its header reads.
[[nodiscard]] TBytes BadChecksumSection();

}  // namespace dat::test_support
