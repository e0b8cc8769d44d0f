// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/section_names.h"

#include "document/document_texts.h"
#include "document/section_kind.h"
#include "platform/file_system.h"

namespace dat {

std::string ExtractBaseName(std::string_view dat_file_name, std::string_view executable_folder) {
  if (!dat_file_name.empty()) return PathWithoutExtension(dat_file_name);
  // A folder given without its separator would otherwise glue "section_" onto its last name.
  std::string base = WithTrailingSeparator(executable_folder);
  base += texts::kUnnamedSectionBase;
  return base;
}

std::string ProposedSectionName(std::string_view base, int index,
                                std::span<const std::uint8_t> section) {
  // Numbered from 00, unlike the list rows, which start at #01.
  std::string name(base);
  name += ZeroPad(index, 2);
  if (IsLevel(IdentifySection(section))) name += texts::kLevelExtension;
  return name;
}

}  // namespace dat
