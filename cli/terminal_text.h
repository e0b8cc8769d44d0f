// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Text from files (level titles, file names) on its way to a terminal. datpack's text output is
// always valid UTF-8, and holds nothing a terminal would act on: control characters would start
// new lines, move the cursor or switch colours, and the bidirectional embeddings and isolates
// would show a name's characters in another order than they have.
#include <string>
#include <string_view>

namespace dat {

// The text, read as UTF-8, with these written out as escapes:
// - the C0 controls (codes 0 to 31) and DEL (127): "\n", "\r", "\t" for those three, "\x1b"
//   style (two lowercase hex digits) for the others;
// - the C1 controls (U+0080 to U+009F) and the bidirectional controls (U+202A to U+202E,
//   U+2066 to U+2069), as "\u009b" and "\u202e";
// - every byte that is not part of a valid UTF-8 sequence (a name in another encoding, or the
//   single byte 0x9B that some terminals take for a control sequence) as "\x9b".
// Every other character, a backslash included, stays as it is, so plain text comes back
// unchanged.
[[nodiscard]] std::string TerminalText(std::string_view text);

}  // namespace dat
