// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// What the window's commands ask of the list on screen, whichever skin draws it: set its rows,
// read and set its selection, bring a row into view, and end the program. Row i always stands
// for section i of the document.
#include <string>
#include <vector>

#include "document/undo_history.h"

namespace dat {

class TWindowView {
 public:
  virtual ~TWindowView() = default;

  // Empties the list and fills it with these rows (single-byte text, as the list shows
  // titles), unselected and scrolled to the first.
  virtual void SetRows(const std::vector<std::string>& rows) = 0;
  // The selected rows, ascending.
  [[nodiscard]] virtual TRowSelection SelectedRows() const = 0;
  // Selects exactly these rows; the current row and what the list shows stay as they are.
  virtual void SelectRows(const TRowSelection& rows) = 0;
  // The keyboard goes on from this row, and the list brings it into view.
  virtual void ShowRow(int row) = 0;
  // A file has just been opened: the keyboard goes to the list, where a skin moves it there.
  virtual void FocusList() {}
  // Ends the program at once with exit code 0.
  virtual void Close() = 0;
};

}  // namespace dat
