// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The Shell on the desktop: what Qt's boxes and dialogs are made of, and what they answer.
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/ui/window_fixture.h"
#include "ui/qt_shell.h"

namespace dat {
namespace {

// Runs `act` on the modal box or dialog that `show` opens, once it is on screen.
template <typename Widget>
void WhenShown(const std::function<void(Widget*)>& act) {
  // Arm this before the call that opens the box, as each test here does: the timer only ticks once
  // an event loop runs. It outlives this function, so `act` is copied into the lambda, and
  // whatever a caller captures by reference must still exist when the box appears.
  auto* poll = new QTimer;  // deletes itself once it has acted
  QObject::connect(poll, &QTimer::timeout, [poll, act] {
    // With no modal widget, or one of another type, the cast gives null and the next tick tries
    // again.
    if (auto* widget = qobject_cast<Widget*>(QApplication::activeModalWidget())) {
      // Stopping first keeps a later tick from running `act` twice if `act` itself lets events
      // through. The timer is inside its own signal here, so its deletion is left to the event
      // loop.
      poll->stop();
      poll->deleteLater();
      act(widget);
    }
  });
  poll->start(5);
}

class TQtShellTest : public ::testing::Test {
 protected:
  TQtShell shell;
};

TEST_F(TQtShellTest, CaptionIsTheApplicationTitleOfTheRunningExecutable) {
  // This test program runs as ui_qt_shell_test; a copy under another name shows that name.
  EXPECT_EQ(shell.Title(), "ui_qt_shell_test");
}

// Each case opens a fresh box; the handler copies out what it looks like and then answers it, and
// the checks run after Ask has returned.
TEST_F(TQtShellTest, QuestionBoxAnswersByKeyAndCloseBox) {
  enum class TAct { Enter, Escape, CloseBox, ClickNo };
  struct {
    const char* name;
    TQuestionButtons buttons;
    TAct act;
    TAnswer answer;
  } const cases[] = {
      {"Enter, with Cancel", TQuestionButtons::YesNoCancel, TAct::Enter, TAnswer::Yes},
      {"Escape, with Cancel", TQuestionButtons::YesNoCancel, TAct::Escape, TAnswer::Cancel},
      {"close box, with Cancel", TQuestionButtons::YesNoCancel, TAct::CloseBox, TAnswer::Closed},
      {"No, with Cancel", TQuestionButtons::YesNoCancel, TAct::ClickNo, TAnswer::No},
      {"Enter, Yes and No", TQuestionButtons::YesNo, TAct::Enter, TAnswer::Yes},
      {"Escape, Yes and No", TQuestionButtons::YesNo, TAct::Escape, TAnswer::No},
      {"close box, Yes and No", TQuestionButtons::YesNo, TAct::CloseBox, TAnswer::Closed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QMessageBox::StandardButtons buttons;
    // Starts at a value the check below rejects, so the icon has to have been read from a real
    // box.
    QMessageBox::Icon icon = QMessageBox::Critical;
    QString title, text;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      buttons = box->standardButtons();
      icon = box->icon();
      title = box->windowTitle();
      text = box->text();
      switch (c.act) {
        case TAct::Enter:
          QTest::keyClick(box, Qt::Key_Return);
          break;
        case TAct::Escape:
          QTest::keyClick(box, Qt::Key_Escape);
          break;
        case TAct::CloseBox:
          box->close();
          break;
        case TAct::ClickNo:
          box->button(QMessageBox::No)->click();
          break;
      }
    });
    // The carriage return in the question has to reach the box as a line feed, as the text check
    // below expects.
    EXPECT_EQ(shell.Ask("Keep it?\rReally?", c.buttons).Get(), c.answer);
    QMessageBox::StandardButtons expected = QMessageBox::Yes | QMessageBox::No;
    if (c.buttons == TQuestionButtons::YesNoCancel) expected |= QMessageBox::Cancel;
    EXPECT_EQ(buttons, expected);
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(title, shell.Title());
    EXPECT_EQ(text.toStdString(), "Keep it?\nReally?");
  }
}

TEST_F(TQtShellTest, ErrorDisplayHasTheErrorIconAndBreaksLinesAtCarriageReturns) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString text;
  WhenShown<QMessageBox>([&](QMessageBox* box) {
    icon = box->icon();
    text = box->text();
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    box->button(QMessageBox::Ok)->click();
  });
  // The two escaped bytes are é in UTF-8, so this also checks that the shell decodes its texts as
  // UTF-8.
  static_cast<void>(shell.ShowError("Could not save Section 00 to\r/t/caf\xc3\xa9.lvl").Get());
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(text, QString::fromUtf8("Could not save Section 00 to\n/t/café.lvl"));
}

TEST_F(TQtShellTest, PlainBoxHasNoIconAndOk) {
  QMessageBox::Icon icon = QMessageBox::Critical;
  WhenShown<QMessageBox>([&](QMessageBox* box) {
    icon = box->icon();
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    QTest::keyClick(box, Qt::Key_Return);
  });
  static_cast<void>(shell.ShowMessage("Tarnwick DAT Manager").Get());
  EXPECT_EQ(icon, QMessageBox::NoIcon);
}

TEST_F(TQtShellTest, OpenDialogTakesEverySetting) {
  test_support::TTempDir dir;
  // Both files have to exist, because the dialog is expected in ExistingFiles mode, which does not
  // accept names it cannot find.
  test_support::WriteFileBytes(dir.File("a.bin"), test_support::BytesOf("a"));
  test_support::WriteFileBytes(dir.File("b.bin"), test_support::BytesOf("b"));
  TDialogSettings settings;
  settings.title = "Select file(s) to add...";
  // Labels and patterns alternate between the bars, and the index counts the pairs from 1: 2
  // selects "All files|*", shown by Qt as "All files (*)".
  settings.filter = "LVL Files|*.lvl|All files|*";
  settings.filterIndex = 2;
  settings.initialDir = dir.Path();
  settings.multiSelect = true;
  settings.fileMustExist = true;
  WhenShown<QFileDialog>([&](QFileDialog* dialog) {
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Select file(s) to add...");
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"LVL Files (*.lvl)", "All files (*)"}));
    EXPECT_EQ(dialog->selectedNameFilter(), "All files (*)");
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    // The directory's path comes without a trailing slash, while the one from TTempDir ends in
    // one.
    EXPECT_EQ(dialog->directory().absolutePath() + "/", QString::fromStdString(dir.Path()));
    // Several names go in as one text, each in quotes with a space between. QFileDialog's accept
    // is protected, so it is invoked by name.
    dialog->selectFile("\"a.bin\" \"b.bin\"");
    QMetaObject::invokeMethod(dialog, "accept");
  });
  const TDialogResult result = shell.ExecuteOpenDialog(settings).Get();
  EXPECT_TRUE(result.accepted);
  EXPECT_EQ(result.files, (std::vector<std::string>{dir.File("a.bin"), dir.File("b.bin")}));
  EXPECT_EQ(result.filterIndex, 2);
}

TEST_F(TQtShellTest, OneSaveDialogServesEveryRequestAndTakesItsSettings) {
  test_support::TTempDir dir;
  const std::unique_ptr<TSaveDialog> dialog = shell.CreateSaveDialog();
  TDialogSettings settings;
  settings.title = "Select DAT File";
  settings.filter = "DAT File|*.dat";
  settings.defaultExt = ".dat";
  settings.fileName = dir.File("pack.dat");
  settings.confirmOverwrite = true;
  // Kept to compare with the dialog of the second request; it is not dereferenced after the
  // handler.
  QFileDialog* first = nullptr;
  WhenShown<QFileDialog>([&](QFileDialog* shown) {
    first = shown;
    EXPECT_EQ(shown->acceptMode(), QFileDialog::AcceptSave);
    // The setting ".dat" arrives as "dat", without its dot.
    EXPECT_EQ(shown->defaultSuffix(), "dat");
    EXPECT_FALSE(shown->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(shown->windowTitle().toStdString(), "Select DAT File");
    shown->reject();
  });
  EXPECT_FALSE(dialog->Execute(settings).Get().accepted);

  // The second request changes the title, filter, index, extension and name, so a value left over
  // from the first would show. A leftover "dat" suffix, for one, would turn pack01 into pack01.dat
  // in the result.
  settings.title = "Section #02: Unknown File Type (Size: 9)";
  settings.filter = "LVL File|*.lvl|Any file|*";
  settings.filterIndex = 2;
  settings.defaultExt = "";
  settings.fileName = dir.File("pack01");
  QFileDialog* second = nullptr;
  WhenShown<QFileDialog>([&](QFileDialog* shown) {
    second = shown;
    EXPECT_EQ(shown->windowTitle().toStdString(), settings.title);
    EXPECT_EQ(shown->selectedNameFilter(), "Any file (*)");
    EXPECT_EQ(shown->defaultSuffix(), "");
    // Overwrite confirmation is still on, but no pack01 has been written to the folder, so
    // accepting raises no further question.
    QMetaObject::invokeMethod(shown, "accept");
  });
  const TDialogResult result = dialog->Execute(settings).Get();
  EXPECT_EQ(first, second);
  EXPECT_TRUE(result.accepted);
  EXPECT_EQ(result.files, std::vector<std::string>{dir.File("pack01")});
  EXPECT_EQ(result.filterIndex, 2);
}

}  // namespace
}  // namespace dat
