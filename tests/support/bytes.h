// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The tests' words for byte strings: one type, and the few ways every test makes one.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace dat::test_support {

using TBytes = std::vector<std::uint8_t>;

// The characters of a text as bytes, and bytes as the characters of a text.
[[nodiscard]] TBytes BytesOf(std::string_view text);
[[nodiscard]] std::string TextOf(const TBytes& bytes);
// Bytes written as hexadecimal pairs, spaces between them allowed: "05 0E 00".
[[nodiscard]] TBytes Hex(std::string_view hex);
// The parts one after another.
[[nodiscard]] TBytes Concat(std::initializer_list<TBytes> parts);

}  // namespace dat::test_support
