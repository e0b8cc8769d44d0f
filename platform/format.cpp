// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "platform/format.h"

#include <stdexcept>

namespace dat {

// Walks the template once while `next` steps through the arguments in the order of the
// placeholders: "%s: %d" with "a" and 5 gives "a: 5".
std::string FillPlaceholders(std::string_view pattern, std::span<const TFormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 32);
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // A '%' with no 's' or 'd' after it, even as the last character, is copied as it stands, by
    // the same rule as PlaceholdersFit.
    if (c != '%' || i + 1 >= pattern.size() || (pattern[i + 1] != 's' && pattern[i + 1] != 'd')) {
      out += c;
      continue;
    }
    const bool wants_number = pattern[i + 1] == 'd';
    ++i;
    if (next == args.end() || std::holds_alternative<std::int64_t>(*next) != wants_number) {
      throw std::invalid_argument("message template does not fit its arguments");
    }
    if (const auto* number = std::get_if<std::int64_t>(&*next)) {
      out += std::to_string(*number);
    } else {
      out += std::get<std::string_view>(*next);
    }
    ++next;
  }
  // Arguments left over are refused just as missing ones are.
  if (next != args.end())
    throw std::invalid_argument("message template does not fit its arguments");
  return out;
}

}  // namespace dat
