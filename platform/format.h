// SPDX-License-Identifier: MIT
#pragma once
// Fills a message template from the text tables: each "%s" or "%d" takes the next argument,
// whatever its kind, so a translated template may only reorder nothing and change words.
// The template always comes from our own tables; arguments are never parsed as templates.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace dat {

using TFormatArg = std::variant<std::int64_t, std::string_view>;

[[nodiscard]] std::string Format(std::string_view pattern, std::initializer_list<TFormatArg> args);

}  // namespace dat
