// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Natural order of file names, so files named after their rows sort as the rows do: "9 a",
// "10 b", "100 c". A run of decimal digits compares by its value, so "100 x" comes after
// "99 y"; every other byte compares by its value, so the order is case-sensitive.
#include <string>
#include <string_view>
#include <vector>

namespace dat {

// True when `a` comes before `b`. Runs of equal value ("07" and "7") are equal and the
// comparison goes on after them; names that differ only there are equal in this order.
[[nodiscard]] bool NaturalLess(std::string_view a, std::string_view b);

// Sorts paths by the natural order of their file names (the last component; the folders do
// not take part). Equal names keep the order they were given in.
void SortByNaturalName(std::vector<std::string>& paths);

}  // namespace dat
