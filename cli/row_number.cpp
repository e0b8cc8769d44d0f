// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/row_number.h"

#include <algorithm>
#include <charconv>

#include "cli/cli_texts.h"
#include "cli/command_error.h"
#include "cli/row_text.h"
#include "platform/format.h"

namespace dat {

namespace ct = texts::cli;

bool IsRowNumber(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<std::int64_t> DigitsValue(std::string_view digits) {
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size() || value < 0) {
    return std::nullopt;
  }
  return value;
}

std::string RowsOfFile(int count) {
  return count == 0 ? std::string(ct::kNoRows) : SectionCount(count);
}

void ThrowNoSuchRow(std::string_view given, int count, const std::string& path) {
  throw ECommandError(TExitCode::Usage, path, Format(ct::kNoSuchRow, given, RowsOfFile(count)));
}

void CheckRowSyntax(const std::vector<std::string>& rows) {
  for (const std::string& row : rows) {
    if (!IsRowNumber(row)) {
      throw ECommandError(TExitCode::Usage, {}, Format(ct::kNotARowNumber, row));
    }
  }
}

int RowIndex(const std::string& row, int count, const std::string& path) {
  const std::optional<std::int64_t> number = IsRowNumber(row) ? DigitsValue(row) : std::nullopt;
  if (!number || *number < 1 || *number > count) ThrowNoSuchRow(row, count, path);
  return static_cast<int>(*number - 1);
}

}  // namespace dat
