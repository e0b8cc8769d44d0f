// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "ui/section_list_box.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QUrl>
#include <algorithm>

#include "ui/qt_shell.h"

namespace dat {

namespace {

class TFixedHeightDelegate : public QStyledItemDelegate {
 public:
  TFixedHeightDelegate(int height, QObject* parent)
      : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  int height_;
};

// Only local files can become sections; anything else dropped (text, web links) is refused.
std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    paths.push_back(ToPath(url.toLocalFile()));
  }
  return paths;
}

// Dragged rows travel under a type of their own, marked with the process and the list they
// came from: rows dragged out of another running copy of the program mean other sections.
const QString kRowsType = QStringLiteral("application/x-datmanager-rows");

// The drop line's thickness in pixels.
constexpr int kGapLineWidth = 2;

const QString kUriListType = QStringLiteral("text/uri-list");

// Rows of the list, and, for whoever asks for files (a file manager), the files the rows are
// written to. They are written on the first request only: a drag that ends in the list itself
// writes nothing.
class TRowsMimeData : public QMimeData {
 public:
  using TExport = std::function<std::vector<std::string>()>;
  explicit TRowsMimeData(TExport export_files) : export_(std::move(export_files)) {}

  [[nodiscard]] QStringList formats() const override {
    QStringList result = QMimeData::formats();
    if (export_) result.append(kUriListType);
    return result;
  }
  [[nodiscard]] bool hasFormat(const QString& type) const override {
    return (export_ && type == kUriListType) || QMimeData::hasFormat(type);
  }

 protected:
  [[nodiscard]] QVariant retrieveData(const QString& type, QMetaType wanted) const override {
    if (!export_ || type != kUriListType) return QMimeData::retrieveData(type, wanted);
    if (!exported_) {
      exported_ = true;
      try {
        for (const std::string& path : export_()) urls_.append(QUrl::fromLocalFile(FromPath(path)));
      } catch (...) {
        // Asked from the drag's event loop, which nothing may leave by an exception: the rows
        // that were not written are not offered.
      }
    }
    // Qt turns the list into the bytes of a URI list where those are asked for.
    return urls_;
  }

 private:
  TExport export_;
  mutable bool exported_ = false;
  mutable QVariantList urls_;
};

}  // namespace

TSectionListBox::TSectionListBox(int item_height, QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new TFixedHeightDelegate(item_height, this));  // owned by the list
  setUniformItemSizes(true);
  setSortingEnabled(false);
  // Rows can be dragged, and the list takes drops; what a drop does is decided below, never
  // by the list's own model.
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setDropIndicatorShown(false);  // the list draws its own line between rows
  setAcceptDrops(true);
}

std::unique_ptr<QMimeData> TSectionListBox::RowsData(const std::vector<int>& rows) const {
  QByteArray payload;
  QDataStream out(&payload, QIODevice::WriteOnly);
  out << quint64(QCoreApplication::applicationPid()) << quint64(reinterpret_cast<quintptr>(this))
      << quint32(rows.size());
  for (const int row : rows) out << qint32(row);
  TRowsMimeData::TExport export_files;
  if (rows_export_) export_files = [export_rows = rows_export_, rows] { return export_rows(rows); };
  auto data = std::make_unique<TRowsMimeData>(std::move(export_files));
  data->setData(kRowsType, payload);
  return data;
}

std::vector<int> TSectionListBox::OwnRows(const QMimeData* data) const noexcept try {
  if (data == nullptr || !data->hasFormat(kRowsType)) return {};
  QDataStream in(data->data(kRowsType));
  quint64 process = 0;
  quint64 list = 0;
  quint32 size = 0;
  in >> process >> list >> size;
  if (process != quint64(QCoreApplication::applicationPid()) ||
      list != quint64(reinterpret_cast<quintptr>(this)) || size > quint32(count())) {
    return {};
  }
  std::vector<int> rows;
  for (quint32 i = 0; i < size; ++i) {
    qint32 row = -1;
    in >> row;
    if (in.status() != QDataStream::Ok || row < 0 || row >= count()) return {};
    rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
} catch (...) {
  // Called from Qt's drag events, which nothing may leave by an exception: rows that cannot
  // be read are no rows, and the drag is refused.
  return {};
}

void TSectionListBox::mousePressEvent(QMouseEvent* event) {
  // Only a press on a selected row can start a drag of rows; from any other the list's own
  // handling selects as the pointer moves on.
  const QModelIndex pressed = indexAt(event->position().toPoint());
  setDragEnabled(event->button() == Qt::LeftButton && pressed.isValid() &&
                 selectionModel()->isSelected(pressed));
  QListWidget::mousePressEvent(event);
}

void TSectionListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  // The list does nothing on a double click, and the press that makes one is a press like any
  // other: on a row that the first click has just selected it starts a move, not a range.
  mousePressEvent(event);
}

void TSectionListBox::startDrag(Qt::DropActions /*supported_actions*/) {
  try {
    StartRowsDrag();
  } catch (...) {
    // Called by Qt from a mouse move, which nothing may leave by an exception: a drag that
    // cannot start (out of memory) does not start, and nothing has changed.
  }
  MarkGap(-1);
  if (drag_ended_) drag_ended_();
}

void TSectionListBox::StartRowsDrag() {
  std::vector<int> rows;
  for (int row = 0; row < count(); ++row) {
    if (item(row)->isSelected()) rows.push_back(row);
  }
  if (rows.empty()) return;

  auto* drag = new QDrag(this);  // Qt deletes it once the drag is over
  drag->setMimeData(RowsData(rows).release());
  // The row under the pointer goes with it, so the user sees what is being carried.
  QListWidgetItem* shown =
      currentItem() != nullptr && currentItem()->isSelected() ? currentItem() : item(rows.front());
  const QRect rect = visualItemRect(shown) & viewport()->rect();
  if (!rect.isEmpty()) {
    drag->setPixmap(viewport()->grab(rect));
    const QPoint pointer = viewport()->mapFromGlobal(QCursor::pos()) - rect.topLeft();
    drag->setHotSpot(QPoint(std::clamp(pointer.x(), 0, rect.width() - 1),
                            std::clamp(pointer.y(), 0, rect.height() - 1)));
  }
  // Within the list the rows move; a file manager may copy or move the files written for it.
  if (drag_runner_) {
    drag_runner_(*drag);
  } else {
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
  }
}

int TSectionListBox::GapAt(QPoint point) const {
  if (count() == 0) return 0;
  const QModelIndex index = indexAt(point);
  if (index.isValid()) {
    const QRect rect = visualRect(index);
    return point.y() < rect.center().y() ? index.row() : index.row() + 1;
  }
  // Off the rows: above the first one (scrolled out of sight) or below the last one.
  return point.y() < visualItemRect(item(0)).top() ? 0 : count();
}

void TSectionListBox::MarkGap(int gap) {
  if (gap == drop_gap_) return;
  drop_gap_ = gap;
  viewport()->update();
}

void TSectionListBox::dragEnterEvent(QDragEnterEvent* event) {
  if (!OwnRows(event->mimeData()).empty()) {
    setState(DraggingState);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    MarkGap(GapAt(event->position().toPoint()));
  } else if (!LocalFiles(event->mimeData()).empty()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TSectionListBox::dragMoveEvent(QDragMoveEvent* event) {
  if (!OwnRows(event->mimeData()).empty()) {
    // The list's own handling scrolls it while the pointer rests near its top or bottom edge;
    // whether the drop is taken, and where it lands, is decided here.
    QListWidget::dragMoveEvent(event);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    MarkGap(GapAt(event->position().toPoint()));
  } else if (!LocalFiles(event->mimeData()).empty()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TSectionListBox::dragLeaveEvent(QDragLeaveEvent* event) {
  MarkGap(-1);
  QListWidget::dragLeaveEvent(event);
}

void TSectionListBox::dropEvent(QDropEvent* event) {
  const std::vector<int> rows = OwnRows(event->mimeData());
  if (!rows.empty()) {
    const int before = GapAt(event->position().toPoint());
    MarkGap(-1);
    stopAutoScroll();
    setState(NoState);
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (rows_dragged_) rows_dragged_(rows, before);
    return;
  }
  const std::vector<std::string> paths = LocalFiles(event->mimeData());
  if (paths.empty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  if (files_dropped_) files_dropped_(paths);
}

void TSectionListBox::paintEvent(QPaintEvent* event) {
  QListWidget::paintEvent(event);
  if (drop_gap_ < 0) return;
  // A line across the list where the dragged rows will land: on the top edge of the row they
  // go before, or under the last row.
  int y = 0;
  if (drop_gap_ < count()) {
    y = visualItemRect(item(drop_gap_)).top();
  } else if (count() > 0) {
    y = visualItemRect(item(count() - 1)).bottom() + 1;
  }
  y = std::clamp(y - kGapLineWidth / 2, 0, std::max(0, viewport()->height() - kGapLineWidth));
  QPainter painter(viewport());
  painter.fillRect(QRect(0, y, viewport()->width(), kGapLineWidth),
                   palette().color(QPalette::Text));
}

void TSectionListBox::contextMenuEvent(QContextMenuEvent* event) {
  if (!context_menu_) {
    event->ignore();
    return;
  }
  event->accept();
  context_menu_(event->globalPos());
}

}  // namespace dat
