// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The window's list of sections: a list widget whose rows can be dragged to another place in
// the list, and that takes files dropped from the desktop's file manager.
//
// The list never reorders its own rows. A drag within it ends by handing the dragged rows and
// the gap they were dropped into to the window, which moves the sections in the document and
// refreshes the list; files dropped from outside are handed on as their paths, in the order
// dropped. While rows are dragged over the list, a line marks the gap they would land in.
//
// A press on a row that is not selected selects it, and dragging on from there extends the
// selection, as in any list; only a drag that starts on a selected row carries the selection.
// Such a drag can also leave the window: dropped onto a file manager's folder, the rows come as
// files. They are written only when the file manager asks for them, by the window's exporter,
// which hands back the files it wrote.
#include <QListWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QDrag;
class QMimeData;

namespace dat {

class TSectionListBox : public QListWidget {
 public:
  using TFilesDropped = std::function<void(const std::vector<std::string>& paths)>;
  // The rows dragged (ascending) and the gap they were dropped into: the row they are to land
  // before, or the row count for the gap after the last row.
  using TRowsDragged = std::function<void(const std::vector<int>& rows, int before)>;
  // Where a context menu was asked for, on the screen: at the pointer for a right-click, at the
  // current row for the menu key.
  using TContextMenu = std::function<void(QPoint where)>;
  // Writes these rows (ascending) as files for a drag out of the window and returns the files
  // written; rows that could not be written are left out.
  using TRowsExport = std::function<std::vector<std::string>(const std::vector<int>& rows)>;
  // Runs a drag once its data is set: QDrag::exec, or what a test puts in its place.
  using TDragRunner = std::function<void(QDrag& drag)>;
  // A drag of rows has ended, wherever they were dropped.
  using TDragEnded = std::function<void()>;

  // Rows are `item_height` pixels high, whatever the font asks for.
  TSectionListBox(int item_height, QWidget* parent);
  void OnFilesDropped(TFilesDropped handler) { files_dropped_ = std::move(handler); }
  void OnRowsDragged(TRowsDragged handler) { rows_dragged_ = std::move(handler); }
  void OnContextMenu(TContextMenu handler) { context_menu_ = std::move(handler); }
  void OnRowsExport(TRowsExport handler) { rows_export_ = std::move(handler); }
  void OnDragEnded(TDragEnded handler) { drag_ended_ = std::move(handler); }
  void SetDragRunner(TDragRunner runner) { drag_runner_ = std::move(runner); }

  // What a drag of these rows carries: only this list takes it as rows of its own; anything
  // else that asks for files gets them from the exporter.
  [[nodiscard]] std::unique_ptr<QMimeData> RowsData(const std::vector<int>& rows) const;
  // The gap marked while rows are dragged over the list; -1 when none is.
  [[nodiscard]] int DropGap() const { return drop_gap_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void startDrag(Qt::DropActions supported_actions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // The rows a drag carries when it comes from this list; empty for anything else.
  [[nodiscard]] std::vector<int> OwnRows(const QMimeData* data) const noexcept;
  void StartRowsDrag();
  // The gap nearest to a point of the viewport.
  [[nodiscard]] int GapAt(QPoint point) const;
  void MarkGap(int gap);

  TFilesDropped files_dropped_;
  TRowsDragged rows_dragged_;
  TContextMenu context_menu_;
  TRowsExport rows_export_;
  TDragEnded drag_ended_;
  TDragRunner drag_runner_;
  int drop_gap_ = -1;
};

}  // namespace dat
