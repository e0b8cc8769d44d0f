// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The texts that only the desktop program shows (its command line); the texts the window and
// the web page share are in document/window_texts.h. One table so a translation can replace
// them.
#include <string_view>

namespace dat::texts {

// The command line: `datmanager --help` and its errors. The "%1" is the program's name.
inline constexpr std::string_view kCommandLineDescription =
    "Lists the sections of a DAT file and lets you add, delete, reorder and extract them.";
inline constexpr std::string_view kCommandLineFile =
    "The DAT file to open, as if it had been picked in Open...";
inline constexpr std::string_view kCommandLineHelp = "Show this help and exit.";
inline constexpr std::string_view kCommandLineVersion = "Show the version and exit.";
inline constexpr std::string_view kCommandLineOneFile = "Only one FILE can be opened.";
inline constexpr std::string_view kCommandLineTryHelp = "Try '%1 --help' for more information.";

// Without a display, before the window is made: the variable that is not set (DISPLAY), or
// what the toolkit said when it could not connect.
inline constexpr std::string_view kNoDisplay =
    "datmanager: no display to open the window on (%s is not set); datpack does the same from "
    "the command line";
inline constexpr std::string_view kCannotOpenDisplay =
    "datmanager: cannot open the window (%s); datpack does the same from the command line";

}  // namespace dat::texts
