// SPDX-License-Identifier: MIT
// The list on its own: rows dragged within it are handed on with the gap they were dropped
// into, a line marks that gap while they are dragged, and the list never reorders itself.
#include "ui/section_list_box.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "tests/ui/window_fixture.h"

namespace dat {
namespace {

class TSectionListBoxTest : public ::testing::Test {
 protected:
  TSectionListBoxTest() {
    list.resize(329, 265);
    for (const char* text : {"A", "B", "C", "D", "E"}) list.addItem(QString::fromLatin1(text));
    list.OnRowsDragged([this](const std::vector<int>& rows, int before) {
      dragged.push_back({rows, before});
    });
  }

  // A point of the viewport within a row, at the given share of its height.
  QPoint InRow(int row, double share) const {
    const QRect rect = list.visualItemRect(list.item(row));
    return {rect.center().x(), rect.top() + int(share * rect.height())};
  }
  // Enters, moves over the points and drops at the last one; whether the list took the drag.
  bool Drag(const QMimeData& data, const std::vector<QPoint>& path) {
    QWidget* viewport = list.viewport();
    QDragEnterEvent enter(path.front(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    if (!enter.isAccepted()) return false;
    for (const QPoint& at : path) {
      QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(viewport, &move);
      EXPECT_TRUE(move.isAccepted());
      gaps.push_back(list.DropGap());
    }
    QDropEvent drop(QPointF(path.back()), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    EXPECT_EQ(drop.dropAction(), Qt::MoveAction);
    return drop.isAccepted();
  }
  [[nodiscard]] std::string Texts() const {
    std::string texts;
    for (int i = 0; i < list.count(); ++i) texts += list.item(i)->text().toStdString();
    return texts;
  }

  struct TDragged {
    std::vector<int> rows;
    int before;
    bool operator==(const TDragged&) const = default;
  };

  TSectionListBox list{13, nullptr};
  std::vector<TDragged> dragged;
  std::vector<int> gaps;  // the gap marked after each move
};

TEST_F(TSectionListBoxTest, DropHandsOnTheRowsAndTheGapNearestToThePointer) {
  struct {
    const char* name;
    std::vector<int> rows;
    QPoint at;
    int before;
  } const cases[] = {
      {.name = "upper half of a row: the gap above it",
       .rows = {0},
       .at = InRow(3, 0.25),
       .before = 3},
      {.name = "lower half of a row: the gap below it",
       .rows = {0},
       .at = InRow(3, 0.75),
       .before = 4},
      {.name = "the top row's upper half: the top",
       .rows = {2, 4},
       .at = InRow(0, 0.1),
       .before = 0},
      {.name = "below the last row: the bottom",
       .rows = {1},
       .at = InRow(4, 0.5) + QPoint(0, 100),
       .before = 5},
      {.name = "onto a dragged_ row itself", .rows = {1, 2}, .at = InRow(2, 0.25), .before = 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dragged.clear();
    gaps.clear();
    ASSERT_TRUE(Drag(*list.RowsData(c.rows), {InRow(2, 0.5), c.at}));
    EXPECT_EQ(dragged, (std::vector<TDragged>{{c.rows, c.before}}));
    EXPECT_EQ(gaps.back(), c.before) << "the line marks where the rows land";
    EXPECT_EQ(list.DropGap(), -1) << "no line once dropped";
    EXPECT_EQ(Texts(), "ABCDE") << "the list leaves the moving to its owner";
  }
}

TEST_F(TSectionListBoxTest, TheLineFollowsThePointerAndGoesWhenTheDragLeaves) {
  const std::unique_ptr<QMimeData> data = list.RowsData({0});
  QDragEnterEvent enter(InRow(1, 0.25), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list.viewport(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  EXPECT_EQ(list.DropGap(), 1);
  QDragMoveEvent move(InRow(3, 0.75), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list.viewport(), &move);
  EXPECT_EQ(list.DropGap(), 4);
  // The line is drawn on the top edge of the row the dragged rows go before, and only there.
  const QImage picture = list.viewport()->grab().toImage();
  const QColor line = list.palette().color(QPalette::Text);
  const int top = list.visualItemRect(list.item(4)).top();
  EXPECT_EQ(picture.pixelColor(20, top), line);
  EXPECT_NE(picture.pixelColor(20, list.visualItemRect(list.item(2)).top()), line);
  QDragLeaveEvent leave;
  QApplication::sendEvent(list.viewport(), &leave);
  EXPECT_EQ(list.DropGap(), -1);
  EXPECT_TRUE(dragged.empty());
}

TEST_F(TSectionListBoxTest, RowsFromAnotherListAreRefused) {
  TSectionListBox other(13, nullptr);
  for (const char* text : {"X", "Y", "Z"}) other.addItem(QString::fromLatin1(text));
  EXPECT_FALSE(Drag(*other.RowsData({0}), {InRow(1, 0.5)}));

  // Rows this list does not have are refused as well.
  EXPECT_FALSE(Drag(*list.RowsData({7}), {InRow(1, 0.5)}));
  EXPECT_TRUE(dragged.empty());
  EXPECT_EQ(list.DropGap(), -1);
}

TEST_F(TSectionListBoxTest, FilesFromOutsideStillArriveAsPaths) {
  std::vector<std::string> dropped;
  list.OnFilesDropped([&](const std::vector<std::string>& paths) { dropped = paths; });
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile("/tmp/a.lvl"), QUrl::fromLocalFile("/tmp/b.lvl")});
  ASSERT_TRUE(Drag(data, {InRow(1, 0.5)}));
  EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/a.lvl", "/tmp/b.lvl"}));
  EXPECT_TRUE(dragged.empty());
  EXPECT_EQ(gaps.back(), -1) << "files are added at the end: no line between rows";
}

}  // namespace
}  // namespace dat
