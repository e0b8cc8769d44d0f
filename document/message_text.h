// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The rules that turn an error or a program name into what a message box shows, in the desktop
// window and the web page alike.
#include <string>
#include <string_view>

namespace dat {

// The default error display's text: the message with a full stop added, unless it is empty or
// its last character is a full stop or a character below it (such as ")" or a blank), which
// already reads as an ending.
[[nodiscard]] std::string ErrorDisplayText(std::string_view message);

// The caption of every box: the executable's file name without its folder and without
// everything from its first full stop on, in lower case after its first character, which
// stays as it is ("/usr/bin/datmanager" -> "datmanager", "C:\\Tools\\DatManager.exe" ->
// "Datmanager").
[[nodiscard]] std::string ApplicationTitle(std::string_view executable_path);

// The question before a save over a DAT file that could be read only in part: its name and
// the number of sections shown, which are all that the save keeps.
[[nodiscard]] std::string OverwritePartlyReadQuestion(std::string_view name, int sections);

}  // namespace dat
