// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The Qt list's drags: files dropped onto it from a file manager, and rows dragged out of it
// onto one. What the window then does with them is tested in tests/window.
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>

#include "platform/file_system.h"
#include "tests/support/file_size_limit.h"
#include "tests/ui/mouse_events.h"
#include "tests/ui/window_fixture.h"
#include "ui/section_list_box.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::TBytes;
using test_support::TDialogKind;

class TSectionCommandsTest : public test_support::TWindowTest {
 protected:
  // Sections of 1, 2, ... n bytes, so each row tells by its size which section it shows.
  void AddNumberedSections(int n) {
    std::vector<std::string> files;
    for (int i = 0; i < n; ++i) {
      files.push_back(
          WriteFile("part" + std::to_string(i) + ".bin", TBytes(std::size_t(i + 1), 'a')));
    }
    AddFiles(files);
  }
  // The original numbers of the sections, in list order.
  [[nodiscard]] std::vector<int> Order() const {
    std::vector<int> order;
    for (int i = 0; i < window->Sections().Count(); ++i) {
      order.push_back(int(window->Sections().Items(i).Size()) - 1);
    }
    return order;
  }
  void Drop(const std::vector<std::string>& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(QString::fromStdString(path));
    data.setUrls(urls);
    QWidget* viewport = List().viewport();
    const QPointF at(10, 10);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
  }
};

// The list shows a title's control characters as they are (datpack prints them escaped).
class TExtractTest : public TSectionCommandsTest {
 protected:
  TExtractTest() {
    pack = WriteDat("pack.dat", {test_support::FenlowLevel("Alpha"), BytesOf("raw bytes"),
                                 test_support::Format4Level("Gamma", 200)});
    OpenDat(pack);
  }
  std::string pack;
};

// The disk fills up while a section is written over an existing file: that file stays as it
// was and no temporary file is left.
// The selected rows dragged out of the window with the mouse onto a file manager, which asks
// for them as files; the files it is given, and the messages shown while it asked.
struct TDragOut {
  std::vector<std::string> files;
  std::size_t messagesDuringTheDrag = 0;
};
TDragOut DragOut(test_support::TScriptedShell& shell, QListWidget& list) {
  TDragOut result;
  auto& rows = dynamic_cast<TSectionListBox&>(list);
  rows.SetDragRunner([&](QDrag& drag) {
    for (const QUrl& url : drag.mimeData()->urls()) {
      result.files.push_back(url.toLocalFile().toStdString());
    }
    result.messagesDuringTheDrag = shell.messages.size();
  });
  list.window()->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(list.window()));
  const QRect first = list.visualItemRect(list.selectedItems().front());
  const QPoint from = first.center();
  const QPoint to = from + QPoint(0, 4 * first.height());
  QWidget* viewport = list.viewport();
  const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button,
                        Qt::MouseButtons buttons) {
    test_support::SendMouse(*viewport, type, at, button, buttons);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  // The first move makes it a drag, the next one far enough away starts it.
  send(QEvent::MouseMove, from + QPoint(0, 1), Qt::NoButton, Qt::LeftButton);
  // The drag takes the button's release (it is the drop); the list never sees it.
  send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  return result;
}

// Extract's No path, without the question: the proposed names, the same bytes, the same safe
// write, into a folder of the drag's own that the file manager copies from.
TEST_F(TExtractTest, DraggedOutRowsAreWrittenUnderTheirProposedNames) {
  Select({0, 1, 2});
  const TDragOut out = DragOut(shell, List());
  ASSERT_EQ(out.files.size(), 3u);
  const std::string folder = ExtractFilePath(out.files[0]);
  EXPECT_NE(folder, dir.Path()) << "the DAT file's folder is left alone";
  EXPECT_EQ(out.files, (std::vector<std::string>{folder + "pack00.lvl", folder + "pack01",
                                                 folder + "pack02.lvl"}));
  EXPECT_EQ(test_support::ReadFileBytes(out.files[0]), test_support::FenlowLevel("Alpha"));
  EXPECT_EQ(test_support::ReadFileBytes(out.files[1]), BytesOf("raw bytes"));
  EXPECT_EQ(test_support::ReadFileBytes(out.files[2]), test_support::Format4Level("Gamma", 200));
  EXPECT_TRUE(shell.questions.empty());
  EXPECT_EQ(shell.dialogs.size(), 1u) << "only the Open dialog";
  EXPECT_TRUE(shell.messages.empty());
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(window->Saved());
}

TEST_F(TExtractTest, ADraggedOutRowThatCannotBeWrittenIsReportedOnceTheDragIsOver) {
  AddFiles({WriteFile("big.bin", TBytes(64 * 1024, 'b'))});
  Select({0, 3});
  TDragOut out;
  {
    test_support::TFileSizeLimit limit(4096);
    out = DragOut(shell, List());
  }
  ASSERT_EQ(out.files.size(), 1u);
  EXPECT_EQ(test_support::ReadFileBytes(out.files[0]), test_support::FenlowLevel("Alpha"));
  EXPECT_EQ(out.messagesDuringTheDrag, 0u);
  const std::string folder = ExtractFilePath(out.files[0]);
  EXPECT_EQ(shell.messages,
            std::vector<std::string>{"Could not save Section 03 to\r" + folder + "pack03"});
  EXPECT_FALSE(FileExists(folder + "pack03")) << "nothing half-written is left";
}

TEST_F(TSectionCommandsTest, DroppedFilesAreAddedInTheOrderDropped) {
  OpenDat(WriteDat("pack.dat", {BytesOf("kept")}));
  Drop({WriteFile("b.bin", BytesOf("bb")),
        WriteFile("a.lvl", test_support::FenlowLevel("Dropped"))});
  EXPECT_EQ(Rows(), (std::vector<std::string>{"#01: Unknown File Type (Size: 4)",
                                              "#02: Unknown File Type (Size: 2)",
                                              "#03: Fenlow Level (Dropped)"}));
  EXPECT_FALSE(window->Saved());
  EXPECT_EQ(shell.dialogs.size(), 1u) << "a drop shows no dialog";
}

TEST_F(TSectionCommandsTest, ADroppedFileThatCannotBeReadEndsTheDrop) {
  const std::string missing = dir.File("gone.bin");
  Drop({WriteFile("a.bin", BytesOf("a")), missing, WriteFile("c.bin", BytesOf("c"))});
  EXPECT_EQ(Rows(), std::vector<std::string>{"#01: Unknown File Type (Size: 1)"});
  EXPECT_EQ(shell.errors, std::vector<std::string>{"Cannot open file \"" + missing +
                                                   "\". No such file or directory."});
}

}  // namespace
}  // namespace dat
