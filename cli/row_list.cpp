// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/row_list.h"

#include <algorithm>
#include <string_view>

#include "cli/cli_texts.h"
#include "cli/command_error.h"
#include "cli/row_number.h"
#include "cli/row_text.h"
#include "platform/format.h"

namespace dat {

namespace {

namespace ct = texts::cli;

// Keeps the last digit, so "000" becomes "0" and not an empty text.
std::string_view WithoutLeadingZeros(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

// a < b for two runs of digits of any length.
bool NumberLess(std::string_view a, std::string_view b) {
  a = WithoutLeadingZeros(a);
  b = WithoutLeadingZeros(b);
  // Without leading zeros the longer run is the larger number, and equal lengths compare digit by
  // digit: "9" < "10" by length, "19" < "21" by text.
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

[[noreturn]] void Usage(std::string message, std::string path = {}) {
  throw ECommandError(TExitCode::Usage, std::move(path), std::move(message));
}

// The 1-based row that digits name, when it is one of `count`; 0 otherwise (row 0 is none).
int RowNumber(std::string_view digits, int count) {
  const std::optional<std::int64_t> number = DigitsValue(digits);
  return number && *number <= count ? static_cast<int>(*number) : 0;
}

}  // namespace

TRowList::TRowList(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    const bool list = argument.find(',') != std::string::npos;
    std::size_t start = 0;
    while (true) {
      const std::size_t comma = std::min(argument.find(',', start), argument.size());
      const std::string_view item = std::string_view(argument).substr(start, comma - start);
      if (item.empty() && list) Usage(Format(ct::kEmptyRowListItem, argument));
      const std::size_t dash = item.find('-');
      // A leading dash is a sign, and a signed number is no row.
      if (dash == std::string_view::npos || dash == 0) {
        if (!IsRowNumber(item)) Usage(Format(ct::kNotARowNumber, item));
        items_.push_back(TItem{std::string(item), {}, false, !list});
      } else {
        const std::string_view first = item.substr(0, dash);
        const std::string_view last = item.substr(dash + 1);
        if (!IsRowNumber(first) || !(last.empty() || IsRowNumber(last))) {
          Usage(Format(ct::kNotARowRange, item));
        }
        if (!last.empty() && NumberLess(last, first)) {
          Usage(Format(ct::kBackwardRowRange, item));
        }
        items_.push_back(TItem{std::string(first), std::string(last), last.empty(), false});
      }
      if (comma == argument.size()) break;
      start = comma + 1;
    }
  }
}

std::vector<int> TRowList::Resolve(int count, const std::string& path) const {
  const auto no_such_row = [&](const std::string& digits) { ThrowNoSuchRow(digits, count, path); };
  // How each row was named so far: not at all, alone, or inside a list or range.
  enum class TNamed : unsigned char { No, Alone, InList };
  std::vector<TNamed> named(static_cast<std::size_t>(std::max(count, 0)), TNamed::No);
  std::vector<int> rows;
  for (const TItem& item : items_) {
    const int first = RowNumber(item.first, count);
    if (first == 0) no_such_row(item.first);
    int last = first;
    if (item.toEnd) {
      last = count;
    } else if (!item.last.empty()) {
      last = RowNumber(item.last, count);
      if (last == 0) no_such_row(item.last);
    }
    for (int row = first; row <= last; ++row) {
      TNamed& before = named[static_cast<std::size_t>(row - 1)];
      if (before == TNamed::Alone && item.alone) continue;
      if (before != TNamed::No) Usage(Format(ct::kRowGivenTwice, std::int64_t{row}));
      before = item.alone ? TNamed::Alone : TNamed::InList;
      rows.push_back(row - 1);
    }
  }
  return rows;
}

}  // namespace dat
