// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Every text that the platform layer shows to the user, in one table so a translation can
// replace it. "%s" and "%d" are filled in order by Format (format.h).
#include <string_view>

namespace dat::texts {

inline constexpr std::string_view kStreamReadError = "Stream read error";
inline constexpr std::string_view kStreamWriteError = "Stream write error";
inline constexpr std::string_view kCannotOpenFile = "Cannot open file \"%s\". %s";
inline constexpr std::string_view kCannotCreateFile = "Cannot create file \"%s\". %s";
inline constexpr std::string_view kCannotReplaceFile = "Cannot replace file \"%s\". %s";
inline constexpr std::string_view kCannotLockFile = "Cannot lock file \"%s\". %s";
inline constexpr std::string_view kOutOfMemory = "Out of memory";

// Reasons of the platform's own, in the place of the system's text after a file error.
inline constexpr std::string_view kNotRegularFile = "Not a regular file";
inline constexpr std::string_view kLockedElsewhere = "Another program is changing it";
inline constexpr std::string_view kUntrustedLink =
    "It is a link in a shared folder that another user made; it is not followed";

}  // namespace dat::texts
