// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The real datmanager.exe, started as a user starts it and worked from outside as a user works
// it: the window found by its class and caption, rows selected with LB_SETSEL, buttons clicked
// with BM_CLICK, menu entries chosen with their WM_COMMAND, the message boxes found by their
// caption and answered with their buttons, a file dialog filled in; the rows read back with
// LB_GETTEXT and the files it wrote compared with what datpack writes. Needs a display: under
// Wine, tools/test-windows.sh starts one; without one the tests are skipped.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "tests/support/child_process.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"
#include "win32/command_ids.h"
#include "win32/wide_text.h"
#include "window/window_layout.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::TBytes;

constexpr auto kPatience = std::chrono::seconds(30);
// The common dialog's name field: the combo box cmb13 and its edit.
constexpr int kNameCombo = 0x47c;
// The text of a message box.
constexpr int kBoxText = 0xffff;

// Polls `found` until it gives a window, or fails the test after a while.
template <typename Find>
HWND WaitFor(const char* what, Find found) {
  const auto until = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < until) {
    if (const HWND window = found()) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ADD_FAILURE() << "no " << what;
  return nullptr;
}

std::wstring TextOf(HWND window) {
  std::wstring text(std::size_t(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(std::size_t(GetWindowTextW(window, text.data(), int(text.size()))));
  return text;
}

// datmanager.exe from this build, running, with its window on screen.
class TRunningWindow {
 public:
  explicit TRunningWindow(const std::string& argument) {
    const std::string program = ExtractFilePath(ExecutablePath()) + "datmanager.exe";
    std::wstring command = L"\"" + WideOfPath(program) + L"\"";
    if (!argument.empty()) command += L" \"" + WideOfPath(argument) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process_)) {
      ADD_FAILURE() << "datmanager.exe did not start: " << GetLastError();
      return;
    }
    window_ = WaitFor("main window", [this]() -> HWND {
      const HWND found = FindWindowW(kWindowClass, WideOfText(texts::kWindowCaption).c_str());
      DWORD owner = 0;
      if (found != nullptr) GetWindowThreadProcessId(found, &owner);
      // Visible once it is complete, with its controls.
      return owner == process_.dwProcessId && IsWindowVisible(found) ? found : nullptr;
    });
    list_ = window_ != nullptr ? GetDlgItem(window_, kListId) : nullptr;
  }
  ~TRunningWindow() {
    if (process_.hProcess == nullptr) return;
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
      TerminateProcess(process_.hProcess, 99);
      WaitForSingleObject(process_.hProcess, INFINITE);
    }
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  TRunningWindow(const TRunningWindow&) = delete;
  TRunningWindow& operator=(const TRunningWindow&) = delete;

  [[nodiscard]] HWND Window() const { return window_; }
  [[nodiscard]] HWND List() const { return list_; }

  // Waits until the window has handled everything sent to it so far, the commands they
  // started included (unless one is waiting for a box to be answered).
  void Settle() const {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
  }
  [[nodiscard]] std::vector<std::string> Rows() const {
    Settle();
    std::vector<std::string> rows;
    const int count = int(SendMessageW(list_, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      std::wstring row(std::size_t(SendMessageW(list_, LB_GETTEXTLEN, WPARAM(i), 0)) + 1, L'\0');
      row.resize(std::size_t(
          SendMessageW(list_, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(row.data()))));
      rows.push_back(PathOfWide(row));
    }
    return rows;
  }
  void Select(const std::vector<int>& rows) const {
    SendMessageW(list_, LB_SETSEL, FALSE, -1);
    for (const int row : rows) SendMessageW(list_, LB_SETSEL, TRUE, row);
  }
  [[nodiscard]] std::vector<int> SelectedRows() const {
    std::vector<int> rows;
    const int count = int(SendMessageW(list_, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      if (SendMessageW(list_, LB_GETSEL, WPARAM(i), 0) > 0) rows.push_back(i);
    }
    return rows;
  }
  // Clicks a button, as the mouse does, and returns once its command has ended.
  void Click(TCommand command) const {
    SendMessageW(GetDlgItem(window_, CommandId(command)), BM_CLICK, 0, 0);
  }
  // Clicks a button whose command opens a box or a dialog; returns at once.
  void ClickToAsk(TCommand command) const {
    PostMessageW(GetDlgItem(window_, CommandId(command)), BM_CLICK, 0, 0);
  }
  // Chooses a menu entry and returns once its command has ended.
  void Choose(TCommand command) const {
    SendMessageW(window_, WM_COMMAND, WPARAM(CommandId(command)), 0);
  }
  // Chooses a menu entry that ends the program; returns at once.
  void ChooseToEnd(TCommand command) const {
    PostMessageW(window_, WM_COMMAND, WPARAM(CommandId(command)), 0);
  }
  // The message box of the program that is open now, found by its caption.
  [[nodiscard]] HWND Box() const {
    return WaitFor("message box", [this]() -> HWND {
      const HWND box = FindWindowW(L"#32770", L"datmanager");
      return box != nullptr && GetWindow(box, GW_OWNER) == window_ ? box : nullptr;
    });
  }
  // Answers a box with one of its buttons (IDYES, IDNO, IDOK).
  static void Answer(HWND box, int button) {
    PostMessageW(GetDlgItem(box, button), BM_CLICK, 0, 0);
  }
  // Fills in the open dialog of this title with a full path and accepts it.
  void ChooseInDialog(std::string_view title, const std::string& path) const {
    const HWND dialog = WaitFor("file dialog", [&]() -> HWND {
      const HWND found = FindWindowW(L"#32770", WideOfText(title).c_str());
      // On screen, with its fields filled in by the dialog itself.
      return found != nullptr && IsWindowVisible(found) ? found : nullptr;
    });
    if (dialog == nullptr) return;
    // The name field: the edit of the name's combo box (Windows nests it one level deeper,
    // in a ComboBoxEx, than older dialogs did).
    HWND name = nullptr;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM out) -> BOOL {
          wchar_t kind[16] = {};
          GetClassNameW(child, kind, 16);
          if (std::wstring_view(kind) != L"Edit" || GetDlgCtrlID(child) != kNameCombo) return TRUE;
          *reinterpret_cast<HWND*>(out) = child;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&name));
    ASSERT_NE(name, nullptr) << "no name field in the dialog";
    // As a user types it: with the system's own separators.
    std::wstring typed = WideOfPath(path);
    std::replace(typed.begin(), typed.end(), L'/', L'\\');
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    PostMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
  }
  // Waits for the program to end and returns its exit code.
  [[nodiscard]] DWORD ExitCode() const {
    EXPECT_EQ(WaitForSingleObject(process_.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
  HWND list_ = nullptr;
};

class TWindowsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The display that tools/test-windows.sh started for the Windows build's run.
    if (GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0) {
      GTEST_SKIP() << "no display to show the window on";
    }
  }
  std::string Write(std::string_view name, const TBytes& bytes) const {
    const std::string path = dir.File(name);
    test_support::WriteFileBytes(path, bytes);
    return path;
  }
  // datpack.exe of this build, beside this program; its exit code.
  int DatPack(const std::vector<std::string>& args) const {
    std::vector<std::string> words{ExtractFilePath(ExecutablePath()) + "datpack.exe"};
    words.insert(words.end(), args.begin(), args.end());
    return test_support::RunProgram(words, {}, dir.File("datpack.out"), dir.File("datpack.err"));
  }
  test_support::TTempDir dir;
};

TEST_F(TWindowsWindowTest, ASessionByTheWindowWritesWhatDatpackWrites) {
  const TBytes alpha = test_support::FenlowLevel("Alpha");
  const TBytes charlie = test_support::TarnwickLevel("Charlie");
  const std::string pack = Write(
      "pack.dat", test_support::DatFileOf({alpha, BytesOf("bravo"), charlie, BytesOf("delta")}));
  const std::string extra = Write("extra.bin", BytesOf("echo!"));
  // What datpack makes of the same edits, on a copy.
  const std::string expected = Write("expected.dat", test_support::ReadFileBytes(pack));
  ASSERT_EQ(DatPack({"delete", expected, "2"}), 0);
  ASSERT_EQ(DatPack({"move", expected, "1", "2"}), 0);
  ASSERT_EQ(DatPack({"add", expected, extra}), 0);

  TRunningWindow app(pack);
  ASSERT_NE(app.List(), nullptr);
  WaitFor("rows", [&]() -> HWND { return app.Rows().size() == 4 ? app.List() : nullptr; });
  EXPECT_EQ(app.Rows(), (std::vector<std::string>{
                            "#01: Fenlow Level (Alpha)", "#02: Unknown File Type (Size: 5)",
                            "#03: Tarnwick Level (Charlie)", "#04: Unknown File Type (Size: 5)"}));

  app.Select({1});
  app.Click(TCommand::Delete);
  EXPECT_EQ(app.Rows().size(), 3u);
  app.Select({0});
  app.Click(TCommand::MoveDown);
  EXPECT_EQ(app.Rows(),
            (std::vector<std::string>{"#01: Tarnwick Level (Charlie)", "#02: Fenlow Level (Alpha)",
                                      "#03: Unknown File Type (Size: 5)"}));
  EXPECT_EQ(app.SelectedRows(), std::vector<int>{1});

  app.ClickToAsk(TCommand::Add);
  app.ChooseInDialog(texts::kAddDialogTitle, extra);
  WaitFor("the added row", [&]() -> HWND { return app.Rows().size() == 4 ? app.List() : nullptr; });
  EXPECT_EQ(app.Rows().back(), "#04: Unknown File Type (Size: 5)");

  app.Choose(TCommand::Save);
  EXPECT_EQ(test_support::ReadFileBytes(pack), test_support::ReadFileBytes(expected));

  // Extract, answered No: every selected section under its proposed name beside the pack.
  app.Select({0, 1, 2, 3});
  app.ClickToAsk(TCommand::Extract);
  const HWND question = app.Box();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(PathOfWide(TextOf(question)), "datmanager");
  EXPECT_EQ(PathOfWide(TextOf(GetDlgItem(question, kBoxText))),
            "Do you want to manually choose filenames?");
  TRunningWindow::Answer(question, IDNO);
  // Each file takes its name only once it is complete, the sections in ascending order.
  WaitFor("the last extracted file",
          [&]() -> HWND { return FileExists(dir.File("pack03")) ? app.Window() : nullptr; });
  EXPECT_EQ(test_support::ReadFileBytes(dir.File("pack00.lvl")), charlie);
  EXPECT_EQ(test_support::ReadFileBytes(dir.File("pack01.lvl")), alpha);
  EXPECT_EQ(test_support::ReadFileBytes(dir.File("pack02")), BytesOf("delta"));
  EXPECT_EQ(test_support::ReadFileBytes(dir.File("pack03")), BytesOf("echo!"));

  app.ChooseToEnd(TCommand::Exit);
  EXPECT_EQ(app.ExitCode(), 0u);
}

// A press on a selected row, a move past the drag distance and the release: the row lands
// in the gap under the pointer and stays selected; the context menu's states are the
// behaviour's (checked in tests/window), so only the drag is the skin's own here.
TEST_F(TWindowsWindowTest, ASelectedRowDraggedWithTheMouseLandsInTheGapUnderThePointer) {
  const std::string pack = Write(
      "pack.dat",
      test_support::DatFileOf({BytesOf("a"), BytesOf("bb"), BytesOf("ccc"), BytesOf("dddd")}));
  TRunningWindow app(pack);
  ASSERT_NE(app.List(), nullptr);
  WaitFor("rows", [&]() -> HWND { return app.Rows().size() == 4 ? app.List() : nullptr; });
  app.Select({0});
  const int height = int(SendMessageW(app.List(), LB_GETITEMHEIGHT, 0, 0));
  const auto at = [](int x, int y) { return MAKELPARAM(x, y); };
  // From the middle of row 0 to just below the middle of row 2: the gap before row 3.
  const int from = height / 2;
  const int to = 2 * height + height / 2 + 2;
  SendMessageW(app.List(), WM_LBUTTONDOWN, MK_LBUTTON, at(20, from));
  SendMessageW(app.List(), WM_MOUSEMOVE, MK_LBUTTON, at(20, from + height));
  SendMessageW(app.List(), WM_MOUSEMOVE, MK_LBUTTON, at(20, to));
  SendMessageW(app.List(), WM_LBUTTONUP, 0, at(20, to));
  EXPECT_EQ(app.Rows(),
            (std::vector<std::string>{
                "#01: Unknown File Type (Size: 2)", "#02: Unknown File Type (Size: 3)",
                "#03: Unknown File Type (Size: 1)", "#04: Unknown File Type (Size: 4)"}));
  EXPECT_EQ(app.SelectedRows(), std::vector<int>{2});
  // A press and release on a selected row without a move is a click: that row alone.
  app.Select({1, 2});
  SendMessageW(app.List(), WM_LBUTTONDOWN, MK_LBUTTON, at(20, height + height / 2));
  SendMessageW(app.List(), WM_LBUTTONUP, 0, at(20, height + height / 2));
  EXPECT_EQ(app.SelectedRows(), std::vector<int>{1});
  EXPECT_EQ(app.Rows().size(), 4u);
  app.ChooseToEnd(TCommand::Exit);
  EXPECT_EQ(app.ExitCode(), 0u);
}

TEST_F(TWindowsWindowTest, TheFrameAndTheControlsSitWhereTheLayoutPutsThem) {
  TRunningWindow app("");
  ASSERT_NE(app.Window(), nullptr);
  RECT frame{};
  GetWindowRect(app.Window(), &frame);
  EXPECT_EQ(frame.left, kWindowLeft);
  EXPECT_EQ(frame.top, kWindowTop);
  RECT client{};
  GetClientRect(app.Window(), &client);
  EXPECT_EQ(client.right - client.left, kClientWidth);
  EXPECT_EQ(client.bottom - client.top, kClientHeight);
  const LONG_PTR style = GetWindowLongPtrW(app.Window(), GWL_STYLE);
  const LONG_PTR ex_style = GetWindowLongPtrW(app.Window(), GWL_EXSTYLE);
  EXPECT_NE(ex_style & WS_EX_TOOLWINDOW, 0);
  EXPECT_NE(style & WS_SYSMENU, 0);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  EXPECT_EQ(PathOfWide(TextOf(app.Window())), texts::kWindowCaption);

  for (const TControlPlace& place : kLayout) {
    SCOPED_TRACE(std::string(place.name));
    const int id = place.kind == TControlKind::Label  ? kLabelId
                   : place.kind == TControlKind::List ? kListId
                                                      : CommandId(place.command);
    const HWND control = GetDlgItem(app.Window(), id);
    ASSERT_NE(control, nullptr);
    RECT at{};
    GetWindowRect(control, &at);
    MapWindowPoints(nullptr, app.Window(), reinterpret_cast<POINT*>(&at), 2);
    EXPECT_EQ(at.left, place.left);
    EXPECT_EQ(at.top, place.top);
    EXPECT_EQ(at.right - at.left, place.width);
    EXPECT_EQ(at.bottom - at.top, place.height);
    if (!place.text.empty()) {
      EXPECT_EQ(PathOfWide(TextOf(control)), place.text);
    }
  }
  EXPECT_EQ(SendMessageW(app.List(), LB_GETITEMHEIGHT, 0, 0), kItemHeight);
  // Tab goes from the list through the buttons in order.
  HWND focus = app.List();
  for (const char* name : {"btnAdd", "btnDel", "btnMoveUp", "btnMoveDown", "btnExtract"}) {
    focus = GetNextDlgTabItem(app.Window(), focus, FALSE);
    for (const TControlPlace& place : kLayout) {
      if (place.name == name) {
        EXPECT_EQ(GetDlgCtrlID(focus), CommandId(place.command)) << name;
      }
    }
  }

  PostMessageW(app.Window(), WM_CLOSE, 0, 0);
  EXPECT_EQ(app.ExitCode(), 0u);
}

TEST_F(TWindowsWindowTest, AFileThatCannotBeOpenedIsShownInTheErrorBoxUnderItsCaption) {
  const std::string missing = dir.File("missing.dat");
  TRunningWindow app(missing);
  const HWND box = app.Box();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(PathOfWide(TextOf(box)), "datmanager");
  const std::string text = PathOfWide(TextOf(GetDlgItem(box, kBoxText)));
  EXPECT_EQ(text.rfind("Cannot open file \"", 0), 0u) << text;
  EXPECT_NE(text.find("missing.dat\". "), std::string::npos) << text;
  TRunningWindow::Answer(box, IDOK);
  EXPECT_TRUE(app.Rows().empty());
  app.ChooseToEnd(TCommand::Exit);
  EXPECT_EQ(app.ExitCode(), 0u);
}

}  // namespace
}  // namespace dat
