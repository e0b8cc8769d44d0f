// SPDX-License-Identifier: MIT
#pragma once
// Making a folder with every folder above it that is missing, as `mkdir -p` does.
#include <string>

namespace dat {

// 0 when the folder exists afterwards (it may have existed already), or the system's error
// number (ENOTDIR when a part of the path is a file).
[[nodiscard]] int MakeFolders(const std::string& path);

}  // namespace dat
