// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// How datpack's messages name rows and count sections, as the window's list numbers them.
#include <string>
#include <string_view>

#include "document/dat_document.h"

namespace dat {

// The list's number of a 0-based row without its "#": "03".
[[nodiscard]] std::string RowNumber(int index);
// The list's line of a row of the document: "#03: Fenlow Level (My Level)".
[[nodiscard]] std::string RowLine(const TDatDocument& document, int index);
// A message about one section, after its row as the window's list numbers it: "section #03: ".
[[nodiscard]] std::string SectionMessage(int index, std::string_view message);
// "1 section", "12 sections".
[[nodiscard]] std::string SectionCount(int count);

}  // namespace dat
