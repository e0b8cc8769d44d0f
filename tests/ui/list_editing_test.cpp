// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Reordering by dragging rows, Replace, Undo and Redo, and the list's context menu, worked as
// the user works them: drops on the list, entries of the context menu, the buttons.
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

#include "tests/ui/window_fixture.h"
#include "tests/window/context_menu_cases.h"
#include "ui/section_list_box.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::TBytes;
using test_support::TDialogKind;

// Every document here holds one-letter sections, so the order of the sections reads as a word:
// "ABCD".
class TListEditingTest : public test_support::TWindowTest {
 protected:
  // Turns each letter into a section of one byte, writes them to a file and opens it in the
  // window. An empty string gives a document without sections, which the "empty list" case relies
  // on. The file name is the same at each call, so a loop over cases writes it anew.
  void OpenLetters(std::string_view letters) {
    std::vector<TBytes> contents;
    for (const char letter : letters) contents.push_back(TBytes{std::uint8_t(letter)});
    OpenDat(WriteDat("letters.dat", contents));
  }
  // Reads the document's sections, not the rows shown in the list. A list that has fallen out of
  // step with the document would not show here, so tests compare the number of rows as well.
  [[nodiscard]] std::string Order() const {
    std::string order;
    for (int i = 0; i < window->Sections().Count(); ++i) {
      for (const std::uint8_t byte : window->Sections().Items(i).Bytes()) order += char(byte);
    }
    return order;
  }
  [[nodiscard]] TBytes Bytes(int row) const {
    return test_support::BytesOfSection(window->Sections().Items(row));
  }
  // The list and its menu are found by object name and dereferenced at once, so a renamed widget
  // has to be renamed here too.
  TSectionListBox& ListBox() const { return *window->findChild<TSectionListBox*>("lbContents"); }
  QMenu& Popup() const { return *window->findChild<QMenu*>("PopupMenu1"); }

  // Drags the selected rows, as the user picks them up, into the gap before row `gap`.
  void DragTo(int gap) {
    // Sends the drag events straight to the list, without a mouse. The rows to drag must be
    // selected first and the list must hold at least one row, since the last row's place is
    // measured. A failed ASSERT here leaves only this helper: the test goes on and reports the
    // order it then finds.
    TSectionListBox& list = ListBox();
    const std::unique_ptr<QMimeData> data = list.RowsData(SelectedRows());
    const QRect last = list.visualItemRect(list.item(list.count() - 1));
    // Two pixels below the top of row `gap` is near enough to that edge to mean the gap above it.
    // The gap after the last row has no row to aim at, so the point lies 20 pixels under the last
    // one: with six rows, gap 6 is the empty space below row 5.
    const QPoint at = gap < list.count()
                          ? list.visualItemRect(list.item(gap)).topLeft() + QPoint(20, 2)
                          : last.bottomLeft() + QPoint(20, 20);
    // The events hold only a pointer to the data, which `data` owns until the drop is done. They
    // go to the viewport, where a scrolling view receives its drags.
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
    // Checked before the drop, so that a point that hit the wrong gap is told apart from rows
    // moved wrongly.
    ASSERT_EQ(list.DropGap(), gap);
    QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &drop);
  }

  // Right-clicks the list (or presses the menu key) and returns the entries that are enabled.
  std::vector<std::string> OpenPopup(QContextMenuEvent::Reason reason = QContextMenuEvent::Mouse) {
    // Leaves the menu open, so that the caller can look at it and must hide it. The mouse event
    // goes to the viewport under the pointer, the key's event to the list that has the focus. The
    // visibility check after sendEvent also means that the menu must open without waiting for a
    // choice, or the call would not return.
    TSectionListBox& list = ListBox();
    QWidget* target = reason == QContextMenuEvent::Mouse ? list.viewport() : &list;
    QContextMenuEvent event(reason, QPoint(30, 30), target->mapToGlobal(QPoint(30, 30)));
    QApplication::sendEvent(target, &event);
    EXPECT_TRUE(Popup().isVisible());
    std::vector<std::string> enabled;
    // Collects object names, not texts, in the order of the menu. Callers compare the whole list,
    // so both a missing entry and an extra one fail.
    for (QAction* action : Popup().actions()) {
      if (!action->isSeparator() && action->isEnabled()) {
        enabled.push_back(action->objectName().toStdString());
      }
    }
    return enabled;
  }
  // Chooses an entry of the context menu, which must be enabled.
  void Choose(const char* entry) {
    const std::vector<std::string> enabled = OpenPopup();
    auto* action = Popup().findChild<QAction*>(entry);
    ASSERT_NE(action, nullptr) << entry;
    // Qt ignores trigger() on a disabled action. Without this check the step would silently do
    // nothing and the test would fail later, at a less telling place.
    ASSERT_TRUE(action->isEnabled()) << entry << " is disabled";
    // The menu closes before the command runs, as it does for a user's click, so a dialog opened
    // by the command does not meet an open popup.
    Popup().hide();
    action->trigger();
  }
  // The buttons and the menu bar's entries stay enabled whatever the context menu shows.
  void ExpectButtonsAndMenuBarEnabled() const {
    for (const char* name : {"btnAdd", "btnDel", "btnMoveUp", "btnMoveDown", "btnExtract"}) {
      EXPECT_TRUE(window->findChild<QPushButton*>(name)->isEnabled()) << name;
    }
    // Goes one level down: each entry of the menu bar must have a menu, and each action in it is
    // checked, separators included.
    for (QAction* top : window->menuBar()->actions()) {
      for (QAction* item : top->menu()->actions()) {
        EXPECT_TRUE(item->isEnabled()) << item->objectName().toStdString();
      }
    }
  }
};

// Gaps are counted in the list as it stands before the drag, so each dragged row above the gap
// shifts the landing place up by one. Rows 0, 2 and 5 dropped at gap 4 have two rows above it and
// land from row 4 - 2 = 2 on: BDACFE, with rows 2 to 4 selected. The dragged rows keep their own
// order.
TEST_F(TListEditingTest, DraggedRowsLandTogetherAtTheDropAndStaySelected) {
  struct {
    const char* name;
    std::vector<int> rows;
    int gap;
    const char* order;
    std::vector<int> selected;
  } const cases[] = {
      {.name = "one row", .rows = {1}, .gap = 4, .order = "ACDBEF", .selected = {3}},
      {.name = "a block", .rows = {1, 2}, .gap = 5, .order = "ADEBCF", .selected = {3, 4}},
      {.name = "rows apart", .rows = {0, 2, 5}, .gap = 4, .order = "BDACFE", .selected = {2, 3, 4}},
      {.name = "to the top", .rows = {3, 4}, .gap = 0, .order = "DEABCF", .selected = {0, 1}},
      {.name = "to the bottom", .rows = {0, 1}, .gap = 6, .order = "CDEFAB", .selected = {4, 5}},
      {.name = "onto itself", .rows = {2}, .gap = 3, .order = "ABCDEF", .selected = {2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenLetters("ABCDEF");
    Select(c.rows);
    DragTo(c.gap);
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(SelectedRows(), c.selected);
    // Dropping row 2 at gap 3 puts it back at 3 - 1 = 2. Such a drop must leave the document
    // saved.
    const bool moved = std::string(c.order) != "ABCDEF";
    EXPECT_EQ(window->Saved(), !moved);
    EXPECT_EQ(Rows().size(), 6u);
    // Each drag that moved something is one step back, to the rows as they were selected.
    if (moved) {
      // The Undo also makes the document saved again, so the next turn's OpenLetters does not
      // replace unsaved work.
      Choose("Undo1");
      EXPECT_EQ(Order(), "ABCDEF");
      EXPECT_EQ(SelectedRows(), c.rows);
      EXPECT_TRUE(window->Saved());
    }
  }
  EXPECT_TRUE(shell.errors.empty());
}

TEST_F(TListEditingTest, ContextMenuHoldsItsEntriesInOrderWithoutShortcuts) {
  std::vector<std::string> entries;
  for (QAction* action : Popup().actions()) {
    EXPECT_TRUE(action->shortcut().isEmpty());
    const QString text = action->isSeparator() ? QStringLiteral("-") : action->text();
    entries.push_back((action->objectName() + QLatin1Char(' ') + text).toStdString());
  }
  EXPECT_EQ(entries,
            (std::vector<std::string>{"Undo1 Undo", "Redo1 Redo", "N2 -", "Replace1 Replace...",
                                      "Add1 Add...", "Delete1 Delete", "MoveUp1 Move Up",
                                      "MoveDown1 Move Down", "Extract1 Extract..."}));
  // The menu key opens it as well.
  static_cast<void>(OpenPopup(QContextMenuEvent::Keyboard));
  Popup().hide();
}

TEST_F(TListEditingTest, ContextMenuEnablesOnlyTheEntriesThatCanAct) {
  for (const auto& c : test_support::ContextMenuCases()) {
    SCOPED_TRACE(c.name);
    OpenLetters(c.letters);
    if (c.edited) {
      for (int i = 0; i < 2; ++i) {
        Select({0});
        Click("btnDel");
      }
      Choose("Undo1");
    }
    Select(c.select);
    EXPECT_EQ(OpenPopup(), c.enabled);
    Popup().hide();
    ExpectButtonsAndMenuBarEnabled();
  }
}

}  // namespace
}  // namespace dat
