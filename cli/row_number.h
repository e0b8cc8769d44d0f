// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Row numbers as datpack's arguments give them: decimal digits only ("010" is row 10, never an
// octal 8; a sign makes no number), counting from 1 as the list shows them. Every command that
// takes a row, a list of rows or a place reads its digits here and says "there is no row"
// here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dat {

// Whether `text` is a run of decimal digits.
[[nodiscard]] bool IsRowNumber(std::string_view text);
// The value of a run of decimal digits; nothing when it is too large to be any row.
[[nodiscard]] std::optional<std::int64_t> DigitsValue(std::string_view digits);
// What a file of `count` rows holds, for messages: "no sections", "1 section", "12 sections".
[[nodiscard]] std::string RowsOfFile(int count);
// Wrong usage (ECommandError): `given` names no row of the file at `path`, which has `count`.
[[noreturn]] void ThrowNoSuchRow(std::string_view given, int count, const std::string& path);

// Rejects row arguments that are not numbers, before any file is touched.
void CheckRowSyntax(const std::vector<std::string>& rows);
// The 0-based index of a row argument, which must be one of the file's `count` rows.
[[nodiscard]] int RowIndex(const std::string& row, int count, const std::string& path);

}  // namespace dat
