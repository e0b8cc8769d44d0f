// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Fills a message template from the text tables: each "%s" takes the next argument, a text,
// and each "%d" the next, a whole number. The compiler checks every call: a template whose
// placeholders differ from the arguments in number or in kind does not build, so an edited
// text cannot drop or ignore an argument. The template always comes from our own tables;
// arguments are never parsed as templates.
#include <array>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace dat {

using TFormatArg = std::variant<std::int64_t, std::string_view>;

// What a placeholder takes for an argument of type T: a whole number for every integer type,
// a text for everything that reads as one.
template <class T>
using TFormatKind =
    std::conditional_t<std::is_integral_v<std::remove_cvref_t<T>>, std::int64_t, std::string_view>;

// True when the placeholders of `pattern` are, in order, one per argument of the kinds given
// (true for a number, which "%d" takes; false for a text, which "%s" takes).
[[nodiscard]] constexpr bool PlaceholdersFit(std::string_view pattern,
                                             std::initializer_list<bool> numbers) {
  const bool* next = numbers.begin();
  for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '%' || (pattern[i + 1] != 's' && pattern[i + 1] != 'd')) continue;
    if (next == numbers.end() || *next != (pattern[i + 1] == 'd')) return false;
    ++next;
    ++i;
  }
  return next == numbers.end();
}

namespace format_check {
// Not constexpr, so reaching it while a template is checked stops the build there.
void PlaceholdersDifferFromArguments();
}  // namespace format_check

// A template checked, when the program is compiled, against arguments of the kinds given.
template <class... Kinds>
class TFormatText {
 public:
  template <class Text>
  requires std::convertible_to<const Text&, std::string_view>
  consteval TFormatText(const Text& text)  // NOLINT(google-explicit-constructor)
      : text_(text) {
    if (!PlaceholdersFit(text_, {std::is_same_v<Kinds, std::int64_t>...})) {
      format_check::PlaceholdersDifferFromArguments();
    }
  }

  [[nodiscard]] constexpr std::string_view Text() const { return text_; }

 private:
  std::string_view text_;
};

// Fills a template that only arrives while the program runs (the web page passes the table's
// texts back with its own arguments); throws std::invalid_argument when they do not fit.
[[nodiscard]] std::string FillPlaceholders(std::string_view pattern,
                                           std::span<const TFormatArg> args);

template <class... Args>
[[nodiscard]] std::string Format(TFormatText<TFormatKind<Args>...> pattern, const Args&... args) {
  const std::array<TFormatArg, sizeof...(Args)> values = {
      TFormatArg(std::in_place_type<TFormatKind<Args>>, static_cast<TFormatKind<Args>>(args))...};
  return FillPlaceholders(pattern.Text(), values);
}

}  // namespace dat
