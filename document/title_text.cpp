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

}  // namespace dat
