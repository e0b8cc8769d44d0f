// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The list on its own: rows dragged within it are handed on with the gap they were dropped
// into, a line marks that gap while they are dragged, and the list never reorders itself.
#include "ui/section_list_box.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>

#include "tests/ui/mouse_events.h"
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
  // The left button pressed at one point, the pointer moved to the others with it held, and
  // released at the last; what a drag carried, if one started.
  std::optional<std::vector<int>> PressAndDrag(const std::vector<QPoint>& path) {
    std::optional<std::vector<int>> carried;
    list.SetDragRunner([&](QDrag& drag) { carried = OwnRowsOf(drag.mimeData()); });
    QWidget* viewport = list.viewport();
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button,
                          Qt::MouseButtons buttons) {
      test_support::SendMouse(*viewport, type, at, button, buttons);
    };
    send(QEvent::MouseButtonPress, path.front(), Qt::LeftButton, Qt::LeftButton);
    for (const QPoint& at : path) send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    // A drag takes the button's release (it is the drop); otherwise the list sees it.
    if (!carried) send(QEvent::MouseButtonRelease, path.back(), Qt::LeftButton, Qt::NoButton);
    return carried;
  }
  // The rows a drag's data names, read back through a drop onto the list.
  std::vector<int> OwnRowsOf(const QMimeData* data) {
    dragged.clear();
    if (!Drag(*data, {InRow(0, 0.1)})) return {};
    return dragged.empty() ? std::vector<int>{} : dragged.front().rows;
  }
  [[nodiscard]] std::vector<int> Selected() const {
    std::vector<int> rows;
    for (int i = 0; i < list.count(); ++i) {
      if (list.item(i)->isSelected()) rows.push_back(i);
    }
    return rows;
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

// Pressing on a row that is not selected and dragging selects, as lists always do; only a press
// on a selected row carries the selection away.
TEST_F(TSectionListBoxTest, OnlyAPressOnASelectedRowStartsADragOfRows) {
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  struct {
    const char* name;
    std::vector<int> selected;  // before the press
    int pressed;
    int movedTo;
    std::optional<std::vector<int>> carried;
    std::vector<int> selectedAfter;
  } const cases[] = {
      {.name = "nothing selected: the drag selects a range",
       .selected = {},
       .pressed = 1,
       .movedTo = 3,
       .carried = std::nullopt,
       .selectedAfter = {1, 2, 3}},
      {.name = "on an unselected row: a new range, upwards too",
       .selected = {0},
       .pressed = 4,
       .movedTo = 2,
       .carried = std::nullopt,
       .selectedAfter = {2, 3, 4}},
      {.name = "on an unselected row beside a selected block",
       .selected = {1, 2},
       .pressed = 3,
       .movedTo = 4,
       .carried = std::nullopt,
       .selectedAfter = {3, 4}},
      {.name = "on a selected row: the selection is carried",
       .selected = {1, 2},
       .pressed = 2,
       .movedTo = 4,
       .carried = std::vector<int>{1, 2},
       .selectedAfter = {1, 2}},
      {.name = "on the one selected row",
       .selected = {3},
       .pressed = 3,
       .movedTo = 0,
       .carried = std::vector<int>{3},
       .selectedAfter = {3}},
      {.name = "rows apart are carried together",
       .selected = {0, 4},
       .pressed = 4,
       .movedTo = 2,
       .carried = std::vector<int>{0, 4},
       .selectedAfter = {0, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    list.clearSelection();
    for (const int row : c.selected) list.item(row)->setSelected(true);
    const std::optional<std::vector<int>> carried =
        PressAndDrag({InRow(c.pressed, 0.5), InRow(c.pressed, 0.9), InRow(c.movedTo, 0.5)});
    EXPECT_EQ(carried, c.carried);
    EXPECT_EQ(Selected(), c.selectedAfter);
    EXPECT_EQ(Texts(), "ABCDE");
  }
}

// A click selects a row; the second press of a double click on it, dragged, moves that row
// as any press on a selected row does, instead of selecting a range.
TEST_F(TSectionListBoxTest, TheSecondPressOfADoubleClickOnTheRowItSelectedStartsAMove) {
  list.setSelectionMode(QAbstractItemView::ExtendedSelection);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  std::optional<std::vector<int>> carried;
  list.SetDragRunner([&](QDrag& drag) { carried = OwnRowsOf(drag.mimeData()); });
  QWidget* viewport = list.viewport();
  const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button,
                        Qt::MouseButtons buttons) {
    test_support::SendMouse(*viewport, type, at, button, buttons);
  };
  send(QEvent::MouseButtonPress, InRow(1, 0.5), Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, InRow(1, 0.5), Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(Selected(), std::vector<int>{1});
  send(QEvent::MouseButtonDblClick, InRow(1, 0.5), Qt::LeftButton, Qt::LeftButton);
  for (const QPoint& at : {InRow(1, 0.9), InRow(3, 0.5)}) {
    send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
  }
  if (!carried) send(QEvent::MouseButtonRelease, InRow(3, 0.5), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(carried, std::vector<int>{1});
  EXPECT_EQ(Selected(), std::vector<int>{1});
}

// A drag out of the window asks for files only where its target wants them: within the list
// nothing is written; a file manager's request writes the rows once, however often it asks.
TEST_F(TSectionListBoxTest, FilesAreWrittenOnlyWhenTheDragsTargetAsksForThem) {
  std::vector<std::vector<int>> exported;
  list.OnRowsExport([&](const std::vector<int>& rows) {
    exported.push_back(rows);
    return std::vector<std::string>{"/tmp/out/pack01", "/tmp/out/pack03.lvl"};
  });
  const std::unique_ptr<QMimeData> inside = list.RowsData({1, 3});
  ASSERT_TRUE(Drag(*inside, {InRow(4, 0.75)}));
  EXPECT_EQ(dragged, (std::vector<TDragged>{{{1, 3}, 5}}));
  EXPECT_TRUE(exported.empty()) << "a drag within the list writes nothing";

  const std::unique_ptr<QMimeData> outside = list.RowsData({1, 3});
  ASSERT_TRUE(outside->hasUrls());
  const QList<QUrl> expected = {QUrl::fromLocalFile("/tmp/out/pack01"),
                                QUrl::fromLocalFile("/tmp/out/pack03.lvl")};
  EXPECT_EQ(outside->urls(), expected);
  EXPECT_EQ(outside->data("text/uri-list"),
            QByteArray("file:///tmp/out/pack01\r\nfile:///tmp/out/pack03.lvl\r\n"));
  EXPECT_EQ(exported, (std::vector<std::vector<int>>{{1, 3}}));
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
