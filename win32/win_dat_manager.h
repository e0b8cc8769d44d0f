// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The program's one window on the Windows API: a tool-window frame that cannot be resized, the
// list box, five buttons and the menu bar, made from the window's layout table
// (window/window_layout.h), and the list's context menu. Every event goes to the window's
// behaviour (TDatManager), which owns the document and runs the commands; this class creates
// the controls, forwards their events and shows the rows it is given.
//
// The list takes rows dragged within it: a press on a selected row and a move of a few pixels
// pick up the selection, a line marks the gap it would land in, and the release hands the rows
// and the gap on. A press on a row that is not selected is the list's own (it selects, and
// dragging on extends the selection). Files dropped from Explorer onto the list are added; a
// DAT file dropped anywhere else on the window is opened.
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "win32/win_shell.h"
#include "window/dat_manager.h"
#include "window/window_view.h"

namespace dat {

class TWinDatManager : public TWindowView {
 public:
  // Registers the window class and creates the window, hidden; the shell must outlive it.
  TWinDatManager(HINSTANCE instance, TWinShell& shell);
  ~TWinDatManager() override;
  TWinDatManager(const TWinDatManager&) = delete;
  TWinDatManager& operator=(const TWinDatManager&) = delete;

  [[nodiscard]] HWND Handle() const { return window_; }
  // Opens this DAT file once the message loop runs, as Open does once its dialog has given it.
  void OpenWhenShown(std::string path);

  void SetRows(const std::vector<std::string>& rows) override;
  [[nodiscard]] TRowSelection SelectedRows() const override;
  void SelectRows(const TRowSelection& rows) override;
  void ShowRow(int row) override;
  void Close() override;

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR id, DWORD_PTR self);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleList(UINT message, WPARAM wparam, LPARAM lparam);

  void CreateControls();
  void CreateMenus();
  [[nodiscard]] int Scaled(int pixels) const;
  [[nodiscard]] HFONT WindowFont() const;
  [[nodiscard]] bool TextsFit(HFONT font) const;
  void lbContentsContextPopup(LPARAM where);
  void FilesDropped(HDROP drop);
  // The gap nearest to a point of the list's client area: the row it lies before.
  [[nodiscard]] int GapAt(int y) const;
  void EndRowsDrag(bool drop);
  // The steps of a drag of rows within the list: a press on a selected row picks them up
  // (false when the press is the list's own), a move past the system's drag distance starts
  // the drag and marks the gap, and the line drawn at the gap while it lasts.
  bool PickUpRows(WPARAM wparam, LPARAM lparam);
  void MoveRowsDrag(int x, int y);
  void PaintDropLine() const;

  TWinShell& shell_;
  TDatManager manager_;
  HWND window_ = nullptr;
  HWND lbContents = nullptr;
  HMENU MainMenu1 = nullptr;
  HMENU PopupMenu1 = nullptr;
  HFONT font_ = nullptr;
  int dpi_ = 96;
  std::string start_file_;

  // A press on a selected row that may become a drag of the selection.
  bool pressed_ = false;
  bool dragging_ = false;
  POINT press_{};
  LPARAM press_at_ = 0;
  WPARAM press_keys_ = 0;
  int gap_ = -1;
};

}  // namespace dat
