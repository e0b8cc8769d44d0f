// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The rules that turn an error or a program name into what a message box shows, in the desktop
// window and the web page alike.
#include <exception>
#include <string>
#include <string_view>

namespace dat {

// What an error says, the same in every front end: an error of the program's own (Exception)
// its message, memory that ran out "Out of memory", any other std::exception its what(), and
// anything else "An unexpected error occurred".
[[nodiscard]] std::string ErrorMessage(const std::exception_ptr& error);
// Whether the error is one a command reports as its outcome: the program's own, or memory that
// ran out. Any other is a fault in the code, which goes on as it is.
[[nodiscard]] bool IsProgramError(const std::exception_ptr& error);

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
