#pragma once
// The window's list of sections: a list widget that takes files dropped from the desktop's
// file manager and hands their paths on, in the order dropped.
#include <QListWidget>
#include <functional>
#include <string>
#include <vector>

namespace dat {

class TSectionListBox : public QListWidget {
 public:
  using TFilesDropped = std::function<void(const std::vector<std::string>& paths)>;

  // Rows are `item_height` pixels high, whatever the font asks for.
  TSectionListBox(int item_height, QWidget* parent);
  void OnFilesDropped(TFilesDropped handler) { files_dropped_ = std::move(handler); }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  TFilesDropped files_dropped_;
};

}  // namespace dat
