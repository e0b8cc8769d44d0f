// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "tests/support/bytes.h"

#include <stdexcept>
#include <string>

namespace dat::test_support {

// Makes and joins the byte vectors that tests compare, copying in each case, so a result does not
// depend on its input's lifetime.
TBytes BytesOf(std::string_view text) {
  return TBytes(text.begin(), text.end());
}

std::string TextOf(const TBytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TBytes Hex(std::string_view hex) {
  const auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument("not a hexadecimal digit: " + std::string(1, c));
  };
  TBytes bytes;
  for (std::size_t k = 0; k < hex.size(); ++k) {
    // Only spaces between pairs are skipped; one inside a pair, as in "0 E", reaches digit and
    // throws.
    if (hex[k] == ' ') continue;
    if (k + 1 >= hex.size()) throw std::invalid_argument("an odd number of hexadecimal digits");
    // "0E" gives 0 * 16 + 14 = 14; the increment below steps past the second digit.
    bytes.push_back(static_cast<std::uint8_t>(digit(hex[k]) * 16 + digit(hex[k + 1])));
    ++k;
  }
  return bytes;
}

TBytes Concat(std::initializer_list<TBytes> parts) {
  TBytes all;
  for (const TBytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace dat::test_support
