// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The file-type list of a dialog, written as label and pattern pairs all separated by "|"
// ("LVL Files|*.lvl|All files|*"), split into its entries.
#include <string>
#include <string_view>
#include <vector>

namespace dat {

struct TFileType {
  std::string label;
  std::string pattern;  // one or more patterns separated by ";"
};

// A trailing label without a pattern is dropped, as the dialog could not offer it.
[[nodiscard]] std::vector<TFileType> ParseFileTypes(std::string_view filter);

}  // namespace dat
