// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Titles are single-byte text of no fixed code page. Where they must become Unicode (JSON,
// file names) each byte becomes the character of the same number (ISO 8859-1): every byte
// survives, and the text turns back into the same bytes.
#include <string>
#include <string_view>

namespace dat {

[[nodiscard]] std::string TitleToUtf8(std::string_view title);

// A list row as the list draws it, in UTF-8: as TitleToUtf8, but each byte below 32 (a title
// may hold any: a line feed, a tab, a carriage return) becomes its visible symbol from the
// Control Pictures block (U+2400 + the byte, e.g. U+240A for a line feed), so every row stays
// on one line of its own width. Only the drawing changes: the row's text (datpack list, the
// titles of Extract's dialogs) keeps its bytes.
[[nodiscard]] std::string ShownRow(std::string_view line);

}  // namespace dat
