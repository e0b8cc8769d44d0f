// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The program on Windows: the window, the message loop; a DAT file named on the command line
// (`datmanager.exe FILE`, as Explorer's "Open with" starts it) is opened once the window is on
// screen. The program's exit code is the message loop's: 0 when the window closes or File >
// Exit is chosen.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <string>

#include "platform/large_buffers.h"
#include "win32/wide_text.h"
#include "win32/win_dat_manager.h"
#include "win32/win_shell.h"

namespace {

// The first argument as a full path; empty when none is given.
std::string StartFile() {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr) return {};
  std::wstring named = count > 1 ? arguments[1] : L"";
  LocalFree(arguments);
  if (named.empty()) return {};
  const DWORD length = GetFullPathNameW(named.c_str(), 0, nullptr, nullptr);
  if (length == 0) return dat::PathOfWide(named);
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(named.c_str(), length, full.data(), nullptr);
  full.resize(written < length ? written : 0);
  return dat::PathOfWide(full.empty() ? named : full);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
  dat::ReturnLargeBuffersWhenFreed();
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);

  dat::TWinShell shell;
  dat::TWinDatManager window(instance, shell);
  ShowWindow(window.Handle(), show);
  UpdateWindow(window.Handle());
  if (const std::string file = StartFile(); !file.empty()) window.OpenWhenShown(file);

  MSG message{};
  BOOL got = 0;
  while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
    if (got == -1) return 1;
    // Tab and Shift+Tab walk the controls; the list and the buttons take their own keys.
    if (window.Handle() != nullptr && IsDialogMessageW(window.Handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return int(message.wParam);
}
