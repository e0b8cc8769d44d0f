// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "window/file_types.h"

namespace dat {

// Cuts the filter at every bar first, then pairs neighbouring parts, so empty parts keep their
// place.
std::vector<TFileType> ParseFileTypes(std::string_view filter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // With <=, a closing bar still yields an empty last part: "A|" gives "A" and "", one entry with
  // an empty pattern.
  while (start <= filter.size() && !filter.empty()) {
    const std::size_t bar = filter.find('|', start);
    const std::size_t end = bar == std::string_view::npos ? filter.size() : bar;
    parts.emplace_back(filter.substr(start, end - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  std::vector<TFileType> types;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) types.push_back({parts[i], parts[i + 1]});
  return types;
}

}  // namespace dat
