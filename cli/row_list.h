// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The rows a command is given: each argument a row ("3"), a list ("1,4"), a range ("2-5"), a
// range to the last row ("7-"), or a mix of them ("1,3-5,9"). Rows count from 1, as the list
// shows them; the result counts from 0.
//
// A row may be named once. The one exception is older than ranges and kept for the scripts
// that rely on it: a row given again as an argument of its own ("4 2 4") counts once.
#include <string>
#include <vector>

namespace dat {

class TRowList {
 public:
  // Checks the syntax, which needs no file: ECommandError (wrong usage) for the first item
  // that is no row, range or list.
  explicit TRowList(const std::vector<std::string>& arguments);

  [[nodiscard]] bool Empty() const { return items_.empty(); }

  // The 0-based rows in the order given, each range rising. ECommandError (wrong usage) for a
  // row outside 1..count, naming `path`, and for a row named twice.
  [[nodiscard]] std::vector<int> Resolve(int count, const std::string& path) const;

 private:
  struct TItem {
    std::string first;   // digits as given, for messages
    std::string last;    // digits as given; empty for a single row or a range to the end
    bool toEnd = false;  // "7-"
    bool alone = false;  // a single row that is a whole argument
  };
  std::vector<TItem> items_;
};

}  // namespace dat
