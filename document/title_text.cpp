// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/title_text.h"

namespace dat {

std::string TitleToUtf8(std::string_view title) {
  std::string text;
  text.reserve(title.size() * 2);
  for (const char c : title) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      // U+0080..U+00FF in two bytes: 110000xx 10xxxxxx.
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

std::string ShownRow(std::string_view line) {
  std::string text;
  text.reserve(line.size() * 3);
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) {
      // U+2400..U+241F in three bytes: 1110 0010, 10 010000, 10 0xxxxx.
      text += static_cast<char>(0xE2);
      text += static_cast<char>(0x90);
      text += static_cast<char>(0x80 | byte);
    } else {
      text += TitleToUtf8(std::string_view(&c, 1));
    }
  }
  return text;
}

}  // namespace dat
