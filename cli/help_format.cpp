// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/help_format.h"

#include <sstream>

namespace dat {

namespace {

// Where a line's text continues: the column after the first run of two spaces or more that
// follows the line's first word (its description column), else that word's column.
std::size_t ContinuationColumn(std::string_view line) {
  const std::size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) return 0;
  const std::size_t gap = line.find("  ", first);
  if (gap != std::string_view::npos) {
    const std::size_t text = line.find_first_not_of(' ', gap);
    if (text != std::string_view::npos) return text;
  }
  return first;
}

void WrapLine(std::string_view line, std::size_t width, std::string& out) {
  if (line.size() <= width) {
    out.append(line);
    return;
  }
  const std::size_t column = ContinuationColumn(line);
  const std::string indent(column, ' ');
  std::size_t start = 0;  // the part of `line` not yet written
  bool first_piece = true;
  while (true) {
    const std::size_t room = first_piece ? width : width - column;
    std::string_view rest = line.substr(start);
    if (rest.size() <= room) {
      if (!first_piece) out.append(indent);
      out.append(rest);
      return;
    }
    // The last space at which the piece still fits; past the continuation column on the
    // first piece, so a name is never split from its description's start.
    std::size_t cut = rest.rfind(' ', room);
    const std::size_t least = first_piece ? column : 0;
    if (cut == std::string_view::npos || cut <= least) {
      cut = rest.find(' ', room);  // a word wider than the room: keep it whole
      if (cut == std::string_view::npos) {
        if (!first_piece) out.append(indent);
        out.append(rest);
        return;
      }
    }
    std::string_view piece = rest.substr(0, cut);
    while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
    if (!first_piece) out.append(indent);
    out.append(piece);
    out.push_back('\n');
    start += cut;
    while (start < line.size() && line[start] == ' ') ++start;
    first_piece = false;
  }
}

}  // namespace

std::string WrapHelp(std::string_view text, std::size_t width) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    WrapLine(text.substr(start, stop - start), width, out);
    if (end == std::string_view::npos) break;
    out.push_back('\n');
    start = end + 1;
  }
  return out;
}

std::string THelpFormatter::make_help(const CLI::App* app, std::string name,
                                      CLI::AppFormatMode mode) const {
  return WrapHelp(CLI::Formatter::make_help(app, std::move(name), mode));
}

}  // namespace dat
