// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The program's text at the Windows API, which takes UTF-16 everywhere: paths are UTF-8 inside
// the program, the window's own texts and the list's rows single-byte (Latin-1), and a "\r"
// is the program's line break, which a message box wants as "\r\n".
#include <string>
#include <string_view>

namespace dat {

[[nodiscard]] std::wstring WideOfPath(std::string_view utf8);
[[nodiscard]] std::string PathOfWide(std::wstring_view wide);
// Single-byte text, each byte its own character.
[[nodiscard]] std::wstring WideOfText(std::string_view latin1);
// A message for a box: UTF-8 where it is valid (it joins texts with paths), otherwise
// single-byte text; every "\r" a line break.
[[nodiscard]] std::wstring WideOfMessage(std::string_view text);

}  // namespace dat
