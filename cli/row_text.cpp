// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/row_text.h"

#include "cli/cli_texts.h"
#include "cli/pack_facts.h"
#include "platform/format.h"

namespace dat {

namespace ct = texts::cli;

// The list counts from 1, so index 11 gives "12".
std::string RowNumber(int index) {
  return ZeroPad(index + 1, 2);
}

// Takes the line from SectionFactsOf, as datpack list does, so messages and list word a row alike.
std::string RowLine(const TDatDocument& document, int index) {
  return SectionFactsOf(index, document.Sections().Items(index)).line;
}

std::string SectionMessage(int index, std::string_view message) {
  return Format(ct::kDamagedSection, RowNumber(index), message);
}

// Only 1 takes the singular text; 0 goes through the plural format.
std::string SectionCount(int count) {
  if (count == 1) return std::string(ct::kOneSection);
  return Format(ct::kSections, std::int64_t{count});
}

}  // namespace dat
