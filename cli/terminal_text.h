// SPDX-License-Identifier: MIT
#pragma once
// Text from files (level titles, file names) on its way to a terminal: control characters
// would start new lines, move the cursor or switch colours, so datpack prints them escaped.
#include <string>
#include <string_view>

namespace dat {

// The text with each control character (codes 0 to 31, and 127) written out as an escape:
// "\n", "\r", "\t" for those three, "\x1b" style (two lowercase hex digits) for the others.
// Every other byte, a backslash included, stays as it is, so text without control characters
// comes back unchanged.
[[nodiscard]] std::string EscapeControlCharacters(std::string_view text);

}  // namespace dat
