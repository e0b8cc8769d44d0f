// SPDX-License-Identifier: MIT
#pragma once
// The busy cursor for as long as the guard lives: a command that compresses, decompresses or
// moves file bytes blocks the window, and the cursor says so. Restored on every way out.
#include <QApplication>

namespace dat {

class TBusyCursor {
 public:
  TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

}  // namespace dat
