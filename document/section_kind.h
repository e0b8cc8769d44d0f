// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Recognising level files among the sections, their titles, and the text of each list row.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dat {

enum TSectionKind : int {
  skUnknown = 1,
  skFenlowLevel = 2,
  skTarnwickFixedLevel = 3,
  skTarnwickFormat4Level = 4,
};

[[nodiscard]] std::string_view SectionKindLabel(TSectionKind kind);
[[nodiscard]] bool IsLevel(TSectionKind kind);

// Each of these looks only at a section's bytes (TDatSection::Bytes()), never past their end.
[[nodiscard]] TSectionKind IdentifySection(std::span<const std::uint8_t> section);
// The title bytes of a level section (single-byte text, kept as bytes); empty for any other.
[[nodiscard]] std::string SectionTitle(std::span<const std::uint8_t> section);
// One row of the list for the section at a 0-based index: "#01: Fenlow Level (My Level)".
[[nodiscard]] std::string SectionLine(int index, std::span<const std::uint8_t> section);
// The same row from what it is made of: the kind, the title as it is to be shown (levels only)
// and the section's size (shown for the others).
[[nodiscard]] std::string SectionLine(int index, TSectionKind kind, std::string_view title,
                                      std::int64_t size);
// Decimal digits padded with zeros to `width`, the sign in front of the zeros: -5, 2 -> "-05".
[[nodiscard]] std::string ZeroPad(std::int32_t value, int width);

}  // namespace dat
