// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Where rows dragged within the list land. The user picks up one row or several (they need not
// be next to each other) and drops them into a gap between two rows: they leave their places
// and land there together, in the order they had, and every other row keeps its order.
#include <vector>

#include "document/sections.h"

namespace dat {

struct TRowsMove {
  // For each row of the new order, the row it was before: {0, 2, 1} swaps the last two.
  std::vector<int> order;
  // Where the moved rows are now, ascending: the rows to show selected.
  std::vector<int> rows;
  // False when the new order is the old one (rows dropped onto themselves).
  bool changed = false;
};

// Moves `rows` (any order; repeats count once) of a list of `count` rows into the gap before
// row `before` (0 to count; count is the gap after the last row). The gap is taken among the
// rows that stay, so dropping into a gap next to or inside the moved rows themselves closes
// them up there. std::out_of_range for a row or a gap outside the list.
[[nodiscard]] TRowsMove MoveRowsBefore(int count, std::vector<int> rows, int before);

// Puts the sections into the order a move gives (its `order`, one entry per section).
void Reorder(TSections& sections, const std::vector<int>& order);

}  // namespace dat
