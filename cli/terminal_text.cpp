// SPDX-License-Identifier: MIT
#include "cli/terminal_text.h"

namespace dat {

std::string EscapeControlCharacters(std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code != 127) {
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      out += kHex[code >> 4];
      out += kHex[code & 0x0f];
    }
  }
  return out;
}

}  // namespace dat
