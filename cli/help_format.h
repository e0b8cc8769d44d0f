// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// datpack's help as tar's is: no line wider than 80 columns. The parser lays the help out in
// two columns (names, then what they do) and leaves long descriptions on one line; this
// formatter wraps each such line at a space, continuing it under its own column.
#include <CLI/CLI.hpp>

#include <string>
#include <string_view>

namespace dat {

inline constexpr std::size_t kHelpWidth = 80;

// `text` with every line wider than `width` broken at spaces; a continuation starts under
// the description column where the line has one (a name, two spaces or more, the text), else
// under the line's first word. A word longer than the room stays whole on a line of its own.
[[nodiscard]] std::string WrapHelp(std::string_view text, std::size_t width = kHelpWidth);

class THelpFormatter : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override;
};

}  // namespace dat
