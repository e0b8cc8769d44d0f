#include "ui/section_list_box.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QUrl>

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

}  // namespace

TSectionListBox::TSectionListBox(int item_height, QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new TFixedHeightDelegate(item_height, this));  // owned by the list
  setUniformItemSizes(true);
  setSortingEnabled(false);
  // The rows themselves cannot be dragged; the list only receives files.
  setDragDropMode(QAbstractItemView::DropOnly);
  setAcceptDrops(true);
}

void TSectionListBox::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalFiles(event->mimeData()).empty()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TSectionListBox::dragMoveEvent(QDragMoveEvent* event) {
  if (!LocalFiles(event->mimeData()).empty()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

void TSectionListBox::dropEvent(QDropEvent* event) {
  const std::vector<std::string> paths = LocalFiles(event->mimeData());
  if (paths.empty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  if (files_dropped_) files_dropped_(paths);
}

}  // namespace dat
