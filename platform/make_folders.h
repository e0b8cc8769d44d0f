// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Making a folder with every folder above it that is missing, as `mkdir -p` does, but never by
// way of a link that another user planted in a shared folder (file_system.h, CheckFolderLinks).
#include <string>

namespace dat {

// 0 when the folder exists afterwards (it may have existed already); otherwise the system's
// error number (ENOTDIR when a part of the path is a file) or kUntrustedLink, with `link`
// naming the link that is not followed: one that was there before, or one that someone put
// in the place of a missing folder while it was being made. A folder that this call made is
// the program's own, which no one else may replace in a shared folder.
[[nodiscard]] int MakeFolders(const std::string& path, std::string& link);

}  // namespace dat
