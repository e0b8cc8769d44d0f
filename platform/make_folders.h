// SPDX-License-Identifier: MIT
#pragma once
// Making a folder with every folder above it that is missing, as `mkdir -p` does.
#include <string>
#include <system_error>

namespace dat {

// No error when the folder exists afterwards (it may have existed already); otherwise the
// system's error, whose message() is the reason to show ("Not a directory" when a part of the
// path is a file).
[[nodiscard]] std::error_code MakeFolders(const std::string& path);

}  // namespace dat
