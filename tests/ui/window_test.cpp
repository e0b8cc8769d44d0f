// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The window as it starts: its layout, menus and font, and New, Exit and About; the rules
// for the texts of the error display and the caption of every box.
#include <QAccessible>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "document/message_text.h"
#include "tests/ui/window_fixture.h"

namespace dat {
namespace {

using test_support::TWindowTest;

// Drives the window through its menu actions and the fixture's helpers, then checks what the
// widgets, the document and the fixture's shell hold afterwards. The shell stands between the
// window and the user: a test first gives it the answer to a dialog, then triggers the command,
// and afterwards counts the dialogs, questions, messages and errors that it kept. One table of
// controls serves both the check of the layout and the check that each text fits its control. The
// last two tests need no window and run tables of inputs through plain text functions.
struct TExpectedControl {
  const char* name;
  int left, top, width, height;
  const char* text;
};

// The layout of the client area, below the menu bar, in tab order after the label.
constexpr TExpectedControl kControls[] = {
    {"Label1", 16, 8, 89, 13, "DAT File Contents:"},
    {"lbContents", 8, 24, 329, 265, ""},
    {"btnAdd", 8, 296, 57, 25, "Add"},
    {"btnDel", 72, 296, 57, 25, "Delete"},
    {"btnMoveUp", 136, 296, 65, 25, "Move Up"},
    {"btnMoveDown", 208, 296, 65, 25, "Move Down"},
    {"btnExtract", 280, 296, 57, 25, "Extract"},
};

TEST_F(TWindowTest, ControlsSitWhereTheLayoutPutsThemWithTheirTexts) {
  for (const TExpectedControl& expected : kControls) {
    SCOPED_TRACE(expected.name);
    auto* control = window->findChild<QWidget*>(expected.name);
    ASSERT_NE(control, nullptr);
    // A widget's geometry is relative to its parent, so the coordinates mean what the table says
    // only if the parent is the central widget.
    EXPECT_EQ(control->parentWidget(), window->centralWidget());
    EXPECT_EQ(control->geometry(),
              QRect(expected.left, expected.top, expected.width, expected.height));
    // The list is neither a label nor a button, so its text stays empty and matches the "" in its
    // row.
    QString text;
    if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
    if (auto* button = qobject_cast<QPushButton*>(control)) text = button->text();
    EXPECT_EQ(text.toStdString(), expected.text);
  }
}

// What a screen reader says for each control: its name and what it does.
TEST_F(TWindowTest, TheListAndTheButtonsHaveAccessibleNamesAndDescriptions) {
  // Only the start of each description is compared, so the rest of a sentence can be reworded
  // without touching this table.
  struct {
    const char* control;
    const char* name;
    const char* descriptionStart;
  } const cases[] = {
      {.control = "lbContents",
       .name = "DAT File Contents",
       .descriptionStart = "The sections of the open DAT file"},
      {.control = "btnAdd", .name = "Add", .descriptionStart = "Adds files as new sections"},
      {.control = "btnDel", .name = "Delete", .descriptionStart = "Removes the selected"},
      {.control = "btnMoveUp", .name = "Move Up", .descriptionStart = "Moves each selected"},
      {.control = "btnMoveDown", .name = "Move Down", .descriptionStart = "Moves each selected"},
      {.control = "btnExtract", .name = "Extract", .descriptionStart = "Writes each selected"},
  };
  window->show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    QAccessibleInterface* control =
        QAccessible::queryAccessibleInterface(window->findChild<QWidget*>(c.control));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->text(QAccessible::Name).toStdString(), c.name);
    EXPECT_TRUE(control->text(QAccessible::Description).startsWith(c.descriptionStart))
        << control->text(QAccessible::Description).toStdString();
  }
  // The label belongs to the list, and brings no keyboard shortcut with it.
  auto* label = window->findChild<QLabel*>("Label1");
  EXPECT_EQ(label->buddy(), window->findChild<QWidget*>("lbContents"));
  // In a label with a buddy, QLabel reads "&" as the mark of a shortcut key, so the text must hold
  // none.
  EXPECT_FALSE(label->text().contains('&'));
  // The filter keeps just the relations in which the label names something. The size is asserted
  // first because front() on an empty list is undefined.
  const auto relations =
      QAccessible::queryAccessibleInterface(label)->relations(QAccessible::Labelled);
  ASSERT_EQ(relations.size(), 1);
  EXPECT_EQ(relations.front().first->object(), window->findChild<QWidget*>("lbContents"));
}

TEST_F(TWindowTest, EveryTextFitsItsControlInTheWindowFont) {
  // QFontInfo describes the font that was actually matched, not the one asked for, so a substitute
  // of another size is noticed.
  EXPECT_EQ(QFontInfo(window->font()).pixelSize(), 11);
  for (const TExpectedControl& expected : kControls) {
    SCOPED_TRACE(expected.name);
    auto* control = window->findChild<QWidget*>(expected.name);
    const int text_width = control->fontMetrics().horizontalAdvance(QString(expected.text));
    // A button needs its frame and a little air on each side.
    const int room = qobject_cast<QPushButton*>(control) ? expected.width - 8 : expected.width;
    // A button gives up 4 pixels on each side, as in the window's own fitting: "Delete" has 57 - 8
    // = 49 pixels. The list has no text here, so its width is 0 and passes.
    EXPECT_LE(text_width, room);
    EXPECT_LE(control->fontMetrics().height(), expected.height);
  }
}

TEST_F(TWindowTest, TabGoesFromTheListThroughTheButtonsInOrder) {
  std::vector<std::string> order;
  QWidget* widget = window->findChild<QWidget*>("lbContents");
  // The focus chain is a ring, so the walk would go round forever if fewer than six widgets
  // qualified; 50 steps bound it.
  for (int step = 0; step < 50 && order.size() < 6; ++step) {
    // The chain also links widgets that Tab does not stop at, such as the label, and these must
    // not count.
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->objectName().isEmpty()) {
      order.push_back(widget->objectName().toStdString());
    }
    widget = widget->nextInFocusChain();
  }
  EXPECT_EQ(order, (std::vector<std::string>{"lbContents", "btnAdd", "btnDel", "btnMoveUp",
                                             "btnMoveDown", "btnExtract"}));
}

TEST_F(TWindowTest, WindowIsFixedSizeWithCloseBoxOnlyAndTheCaption) {
  // The layout applies the fixed size and places the menu bar when the window is shown; the sizes
  // below rely on that.
  window->show();
  EXPECT_EQ(window->windowTitle().toStdString(), "Tarnwick DAT Manager");
  EXPECT_EQ(window->centralWidget()->size(), QSize(345, 329));
  EXPECT_EQ(window->centralWidget()->y(), window->menuBar()->height());
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_EQ(window->size(), QSize(345, 329 + window->menuBar()->height()));
  EXPECT_EQ(window->pos(), QPoint(228, 206));
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(window->isWindow());
  // Dialog and tool window types contain the Window bit too, so the type bits are compared as a
  // whole instead of testing one flag.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Window);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(List().selectionMode(), QAbstractItemView::ExtendedSelection);
  // The window uses a row's index as the section's index in the document. Sorting the list would
  // make commands act on the wrong sections.
  EXPECT_FALSE(List().isSortingEnabled());
}

TEST_F(TWindowTest, MenuBarHoldsFileAndHelpWithTheirEntriesInOrder) {
  auto* bar = window->findChild<QMenuBar*>("MainMenu1");
  ASSERT_NE(bar, nullptr);
  std::vector<std::string> entries;
  // A menu's title is an action of the bar with a name of its own, so the window has to name that
  // action as well as the menu.
  for (QAction* top : bar->actions()) {
    entries.push_back(top->objectName().toStdString() + " " + top->text().toStdString());
    for (QAction* item : top->menu()->actions()) {
      EXPECT_TRUE(item->shortcut().isEmpty());
      EXPECT_TRUE(item->isEnabled());
      // A separator is written as "-", so its place among the entries is checked too: "  N1 -" has
      // to come between Save As and Exit.
      const QString text = item->isSeparator() ? QStringLiteral("-") : item->text();
      entries.push_back(QStringLiteral("  %1 %2").arg(item->objectName(), text).toStdString());
    }
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"File1 File", "  New1 New", "  Open1 Open...",
                                               "  Save1 Save", "  SaveAs1 Save As...", "  N1 -",
                                               "  Exit1 Exit", "Help1 Help", "  About1 About..."}));
}

TEST_F(TWindowTest, ExitEndsTheProgramWithCodeZeroAskingNothing) {
  // The added file leaves an unsaved change, which is what could have led to a question on the way
  // out.
  AddFiles({WriteFile("extra.bin", test_support::BytesOf("xyz"))});
  // Asking to exit has no effect before the event loop runs, so the trigger is queued and fires
  // once exec() has started.
  QTimer::singleShot(0, [this] { Trigger("Exit1"); });
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_TRUE(shell.questions.empty());
}

TEST_F(TWindowTest, RefreshListNumbersAHundredRowsUpToHash100) {
  std::vector<test_support::TBytes> sections;
  // Section i holds i + 1 bytes, so each row's size equals its number, and a row showing the wrong
  // section is noticed.
  for (int i = 0; i < 100; ++i) sections.push_back(test_support::TBytes(std::size_t(i + 1), 'x'));
  OpenDat(WriteDat("hundred.dat", sections));
  const std::vector<std::string> rows = Rows();
  ASSERT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows[0], "#01: Unknown File Type (Size: 1)");
  EXPECT_EQ(rows[98], "#99: Unknown File Type (Size: 99)");
  // Numbers are padded to at least two digits and never cut: 1 becomes "01", while 100 keeps all
  // three.
  EXPECT_EQ(rows[99], "#100: Unknown File Type (Size: 100)");
  EXPECT_EQ(List().visualItemRect(List().item(0)).height(), 13);
}

TEST_F(TWindowTest, LevelTitlesAreShownAsLatin1) {
  // The literal is split because a hex escape takes in every hex digit that follows, and the "e"
  // after \xdf would become part of it.
  OpenDat(WriteDat("pack.dat", {test_support::FenlowLevel("Caf\xe9 Stra\xdf"
                                                          "e")}));
  ASSERT_EQ(List().count(), 1);
  EXPECT_EQ(List().item(0)->text(), QString::fromUtf8("#01: Fenlow Level (Café Straße)"));
}

TEST_F(TWindowTest, BusyCursorIsGoneAfterACommandThatFailed) {
  // Opening a missing file throws while the busy cursor is set. Unwinding destroys the guard,
  // which restores the cursor before the error is shown.
  shell.ChooseFiles({dir.File("missing.dat")});
  Trigger("Open1");
  ASSERT_EQ(shell.errors.size(), 1u);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A title may hold any byte below 32: the list draws each as its visible symbol, so a line
// feed does not cut the row and a tab or carriage return does not change its width. (Such
// bytes at either end are no part of the title.)
TEST_F(TWindowTest, ControlBytesInATitleShowAsSymbolsOnTheRowsOneLine) {
  const std::string path = WriteDat(
      "pack.dat", {test_support::FenlowLevel("(A\nB)"), test_support::FenlowLevel("C\t\r\fD")});
  window->OpenAtStart(path);
  ASSERT_EQ(List().count(), 2);
  EXPECT_EQ(List().item(0)->text(), QString::fromUtf8("#01: Fenlow Level ((A\u240AB))"));
  EXPECT_EQ(List().item(1)->text(), QString::fromUtf8("#02: Fenlow Level (C\u2409\u240D\u240CD)"));
}

// The list draws a title's control characters as their symbols, on the row's one line
// (datpack prints them escaped); DEL is no control picture.
TEST_F(TWindowTest, TitlesShowTheirControlCharactersAsSymbolsInTheList) {
  AddFiles({WriteFile("a.lvl", test_support::FenlowLevel("Line\nTwo\x1b[1m\x7f"))});
  ASSERT_EQ(List().count(), 1);
  EXPECT_EQ(List().item(0)->text().toStdString(), "#01: Fenlow Level (Line\u240ATwo\u241B[1m\x7f)");
}

}  // namespace
}  // namespace dat
