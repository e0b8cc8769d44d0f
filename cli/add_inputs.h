// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The files that create and add put in as sections: their order, the adding, and the lines
// that name them with -v.
#include <string>
#include <vector>

#include "document/dat_document.h"

namespace dat {

// The files to add: as given, or sorted in natural order of their names (natural_order.h).
[[nodiscard]] std::vector<std::string> InputOrder(std::vector<std::string> files, bool sorted);
// Adds the files as sections, "-" from standard input. ECommandError naming the file that could
// not be read.
void AddFilesTo(TDatDocument& document, const std::vector<std::string>& files);
// With -v, one line for each of `files`, added as the rows from `first_row` on.
void NameAdded(const std::vector<std::string>& files, int first_row,
               std::vector<std::string>& done);

}  // namespace dat
