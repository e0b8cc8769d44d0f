// SPDX-License-Identifier: MIT
#include "platform/format.h"

namespace dat {

std::string Format(std::string_view pattern, std::initializer_list<TFormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 32);
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd')) {
      ++i;
      if (next == args.end()) continue;
      if (const auto* number = std::get_if<std::int64_t>(&*next)) {
        out += std::to_string(*number);
      } else {
        out += std::get<std::string_view>(*next);
      }
      ++next;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace dat
