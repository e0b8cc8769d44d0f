// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The program's one window on Qt: the list of sections, five buttons under it, the File and
// Help menus and the list's context menu, made from the window's layout table
// (window/window_layout.h). Every event goes to the window's behaviour (TDatManager), which
// owns the document and runs the commands; this class only creates the controls, forwards
// their events and shows the rows it is given.
#include <QMainWindow>
#include <QPoint>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "window/dat_manager.h"
#include "window/shell.h"
#include "window/window_view.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTemporaryDir;

namespace dat {

class TSectionListBox;

class TFDatManager : public QMainWindow, public TWindowView {
  Q_OBJECT

 public:
  // The shell must outlive the window.
  explicit TFDatManager(TShell& shell, QWidget* parent = nullptr);
  ~TFDatManager() override;

  // The document, for whoever needs to look at it (the tests do).
  [[nodiscard]] std::int32_t AddFilterIndex() const { return manager_.AddFilterIndex(); }
  [[nodiscard]] const std::string& FileName() const { return manager_.FileName(); }
  [[nodiscard]] bool Saved() const { return manager_.Saved(); }
  [[nodiscard]] const TSections& Sections() const { return manager_.Sections(); }
  [[nodiscard]] TDatDocument& Document() { return manager_.Document(); }

  // Opens a DAT file named when the program was started (the desktop's "Open with"), exactly
  // as Open does once its dialog has given the name.
  void OpenAtStart(const std::string& path) { manager_.OpenAtStart(path); }

  // The list, as the window's behaviour sees it.
  void SetRows(const std::vector<std::string>& rows) override;
  [[nodiscard]] TRowSelection SelectedRows() const override;
  void SelectRows(const TRowSelection& rows) override;
  void ShowRow(int row) override;
  void Close() override;

 private:
  void CreateControls();
  void CreateMenus();
  void CreatePopupMenu();
  void ConnectHandlers();
  // The context menu, its entries enabled where they can act, at `where` on the screen.
  void lbContentsContextPopup(QPoint where);
  // Rows dragged out of the window, asked for as files, written into a folder of the drag's
  // own, from which the file manager takes them. Returns the files written.
  [[nodiscard]] std::vector<std::string> lbContentsExport(const TRowSelection& rows);

  TDatManager manager_;
  // The folders the files of drags out of the window were written to: a file manager may
  // still be copying from them after the drop, so they go only with the window.
  std::vector<std::unique_ptr<QTemporaryDir>> drag_folders_;

  // Owned by their Qt parents.
  QLabel* Label1 = nullptr;
  TSectionListBox* lbContents = nullptr;
  QMenuBar* MainMenu1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  // Every menu entry, with the command it runs, for the context menu's enabled states.
  std::vector<std::pair<QAction*, TCommand>> popup_entries_;
};

}  // namespace dat
