// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The names that datpack's --help lists, for the tests that hold the completion script and the
// manual page to them.
#include <sstream>
#include <string>
#include <vector>

namespace dat::test_support {

// The names in the help's section `heading` ("Subcommands:", "Options:"): the first word of
// each line that starts two columns in, each of a comma-separated option's spellings.
inline std::vector<std::string> HelpNames(const std::string& help, const std::string& heading) {
  std::vector<std::string> names;
  std::istringstream lines(help);
  bool inside = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == heading) {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (line.empty() || line[0] != ' ') break;
    // A name stands two columns in; a line further in goes on with the text of the one above.
    if (line.find_first_not_of(' ') != 2) continue;
    std::istringstream words(line);
    std::string first;
    words >> first;
    std::istringstream spellings(first);
    for (std::string spelling; std::getline(spellings, spelling, ',');) names.push_back(spelling);
  }
  return names;
}

}  // namespace dat::test_support
