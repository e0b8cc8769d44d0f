// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/row_moves.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace dat {

TRowsMove MoveRowsBefore(int count, std::vector<int> rows, int before) {
  if (count < 0 || before < 0 || before > count) {
    throw std::out_of_range("MoveRowsBefore: gap " + std::to_string(before) + " outside 0.." +
                            std::to_string(count));
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  if (!rows.empty() && (rows.front() < 0 || rows.back() >= count)) {
    throw std::out_of_range("MoveRowsBefore: row outside 0.." + std::to_string(count - 1));
  }

  std::vector<bool> moving(static_cast<std::size_t>(count), false);
  for (const int row : rows) moving[static_cast<std::size_t>(row)] = true;
  std::vector<int> staying;
  for (int row = 0; row < count; ++row) {
    if (!moving[static_cast<std::size_t>(row)]) staying.push_back(row);
  }
  // The gap among the staying rows: as many of them stay above it as were above `before`.
  const auto at = static_cast<std::ptrdiff_t>(
      std::lower_bound(staying.begin(), staying.end(), before) - staying.begin());

  TRowsMove move;
  move.order.reserve(static_cast<std::size_t>(count));
  move.order.insert(move.order.end(), staying.begin(), staying.begin() + at);
  move.order.insert(move.order.end(), rows.begin(), rows.end());
  move.order.insert(move.order.end(), staying.begin() + at, staying.end());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    move.rows.push_back(static_cast<int>(at + static_cast<std::ptrdiff_t>(i)));
  }
  for (int row = 0; row < count; ++row) {
    if (move.order[static_cast<std::size_t>(row)] != row) move.changed = true;
  }
  return move;
}

void Reorder(TSections& sections, const std::vector<int>& order) {
  if (static_cast<int>(order.size()) != sections.Count()) {
    throw std::invalid_argument("Reorder: " + std::to_string(order.size()) + " rows for " +
                                std::to_string(sections.Count()) + " sections");
  }
  // Checked before anything moves, so a wrong order leaves the sections as they were.
  std::vector<bool> seen(order.size(), false);
  for (const int row : order) {
    if (row < 0 || row >= sections.Count() || seen[static_cast<std::size_t>(row)]) {
      throw std::invalid_argument("Reorder: not a reordering of the sections");
    }
    seen[static_cast<std::size_t>(row)] = true;
  }
  // The old row of each section where it is now; row i is settled once the section that
  // belongs there has been moved up to it.
  std::vector<int> now(order.size());
  for (std::size_t i = 0; i < now.size(); ++i) now[i] = static_cast<int>(i);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const auto found = std::find(now.begin() + static_cast<std::ptrdiff_t>(i), now.end(), order[i]);
    const auto from = static_cast<int>(found - now.begin());
    if (from == static_cast<int>(i)) continue;
    sections.Move(from, static_cast<int>(i));
    std::rotate(now.begin() + static_cast<std::ptrdiff_t>(i), found, found + 1);
  }
}

}  // namespace dat
