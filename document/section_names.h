// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The file names proposed for extracted sections, shared by the window and the command line.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dat {

// The start of every proposed name: the DAT file's path without its extension when there is
// one, otherwise the program's folder followed by "section_".
// A folder given without its trailing separator gets one.
[[nodiscard]] std::string ExtractBaseName(std::string_view dat_file_name,
                                          std::string_view executable_folder);
// base + the two-digit 0-based index, + ".lvl" when the section is a level file.
[[nodiscard]] std::string ProposedSectionName(std::string_view base, int index,
                                              std::span<const std::uint8_t> section);

}  // namespace dat
