// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "win32/win_shell.h"

#include <commctrl.h>
#include <commdlg.h>

#include <utility>
#include <vector>

#include "document/message_text.h"
#include "platform/file_system.h"
#include "win32/wide_text.h"
#include "window/file_types.h"

namespace dat {

namespace {

// Room for the names a dialog hands back: with several files chosen, the folder and every
// name, each up to the 32767 characters a long path can have. A choice that does not fit is
// reported by the dialog (FNERR_BUFFERTOOSMALL) and taken as cancelled, never cut short.
constexpr std::size_t kNameRoom = 1 << 16;

std::wstring DefaultExtension(std::string_view ext) {
  return WideOfText(ext.starts_with('.') ? ext.substr(1) : ext);
}

TDialogResult RunDialog(HWND owner, const TDialogSettings& settings, bool saving) {
  const std::wstring filter = DialogFilter(settings.filter);
  const std::wstring title = WideOfText(settings.title);
  const std::wstring initial_dir = WideOfPath(settings.initialDir);
  const std::wstring default_ext = DefaultExtension(settings.defaultExt);
  std::wstring names(kNameRoom, L'\0');
  const std::wstring proposed = WideOfPath(settings.fileName);
  if (proposed.size() < names.size()) proposed.copy(names.data(), proposed.size());

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = DWORD(settings.filterIndex > 0 ? settings.filterIndex : 1);
  dialog.lpstrFile = names.data();
  dialog.nMaxFile = DWORD(names.size());
  dialog.lpstrInitialDir = initial_dir.empty() ? nullptr : initial_dir.c_str();
  dialog.lpstrTitle = title.c_str();
  dialog.lpstrDefExt = default_ext.empty() ? nullptr : default_ext.c_str();
  // The program keeps no state in its working folder, so the dialogs leave it alone.
  dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
  if (settings.hideReadOnly) dialog.Flags |= OFN_HIDEREADONLY;
  if (settings.fileMustExist) dialog.Flags |= OFN_FILEMUSTEXIST;
  if (settings.multiSelect) dialog.Flags |= OFN_ALLOWMULTISELECT;
  if (settings.confirmOverwrite) dialog.Flags |= OFN_OVERWRITEPROMPT;

  const BOOL accepted = saving ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  TDialogResult result;
  result.filterIndex = int(dialog.nFilterIndex > 0 ? dialog.nFilterIndex : 1);
  if (accepted) {
    result.files = settings.multiSelect ? ChosenFiles(names)
                                        : std::vector<std::string>{PathOfWide(names.c_str())};
    result.accepted = !result.files.empty();
  }
  return result;
}

class TWinSaveDialog : public TSaveDialog {
 public:
  explicit TWinSaveDialog(HWND owner) : owner_(owner) {}
  TReply<TDialogResult> Execute(const TDialogSettings& settings) override {
    return RunDialog(owner_, settings, true);
  }

 private:
  HWND owner_;
};

// Windows' Yes/No box knows no Escape and has no close box; the program's answers Escape with
// No. The box is caught as it opens (a hook on this thread, for this one box) and Escape, which
// reaches it as IDCANCEL, ends it with IDNO.
LRESULT CALLBACK EscapeIsNo(HWND box, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                            DWORD_PTR) {
  if (message == WM_COMMAND && LOWORD(wparam) == IDCANCEL) {
    EndDialog(box, IDNO);
    return 0;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(box, EscapeIsNo, 0);
  return DefSubclassProc(box, message, wparam, lparam);
}

thread_local HHOOK yes_no_hook = nullptr;

LRESULT CALLBACK CatchYesNoBox(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HCBT_ACTIVATE) {
    SetWindowSubclass(reinterpret_cast<HWND>(wparam), EscapeIsNo, 0, 0);
    UnhookWindowsHookEx(std::exchange(yes_no_hook, nullptr));
    return 0;
  }
  return CallNextHookEx(nullptr, code, wparam, lparam);
}

}  // namespace

std::wstring DialogFilter(std::string_view filter) {
  std::wstring result;
  for (const TFileType& type : ParseFileTypes(filter)) {
    result += WideOfText(type.label);
    result += L'\0';
    result += WideOfText(type.pattern);
    result += L'\0';
  }
  result += L'\0';
  return result;
}

std::vector<std::string> ChosenFiles(std::wstring_view buffer) {
  std::vector<std::wstring> parts;
  std::size_t start = 0;
  while (start < buffer.size() && buffer[start] != L'\0') {
    const std::size_t end = buffer.find(L'\0', start);
    const std::size_t stop = end == std::wstring_view::npos ? buffer.size() : end;
    parts.emplace_back(buffer.substr(start, stop - start));
    start = stop + 1;
  }
  std::vector<std::string> files;
  if (parts.size() == 1) {
    files.push_back(PathOfWide(parts.front()));
    return files;
  }
  std::wstring folder = parts.empty() ? std::wstring() : parts.front();
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  for (std::size_t i = 1; i < parts.size(); ++i) files.push_back(PathOfWide(folder + parts[i]));
  return files;
}

TWinShell::TWinShell() : title_(WideOfText(ApplicationTitle(ExecutablePath()))) {}

TReply<TDialogResult> TWinShell::ExecuteOpenDialog(const TDialogSettings& settings) {
  return RunDialog(owner_, settings, false);
}

std::unique_ptr<TSaveDialog> TWinShell::CreateSaveDialog() {
  return std::make_unique<TWinSaveDialog>(owner_);
}

TReply<TDone> TWinShell::ShowMessage(std::string_view text) {
  MessageBoxW(owner_, WideOfMessage(text).c_str(), title_.c_str(), MB_OK);
  return TDone{};
}

TReply<TAnswer> TWinShell::Ask(std::string_view text, TQuestionButtons buttons) {
  const bool with_cancel = buttons == TQuestionButtons::YesNoCancel;
  if (!with_cancel) {
    yes_no_hook = SetWindowsHookExW(WH_CBT, CatchYesNoBox, nullptr, GetCurrentThreadId());
  }
  const int pressed = MessageBoxW(owner_, WideOfMessage(text).c_str(), title_.c_str(),
                                  with_cancel ? MB_YESNOCANCEL : MB_YESNO);
  if (yes_no_hook != nullptr) UnhookWindowsHookEx(std::exchange(yes_no_hook, nullptr));
  switch (pressed) {
    case IDYES:
      return TAnswer::Yes;
    case IDNO:
      return TAnswer::No;
    case IDCANCEL:
      // Escape and the close box both answer IDCANCEL; both stop the command that asked.
      return TAnswer::Cancel;
    default:
      return TAnswer::Closed;
  }
}

TReply<TDone> TWinShell::ShowError(std::string_view text) {
  MessageBoxW(owner_, WideOfMessage(text).c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
  return TDone{};
}

std::string TWinShell::ExecutableFolder() {
  return ExtractFilePath(ExecutablePath());
}

void TWinShell::ShowBusy(bool busy) {
  busy_ += busy ? 1 : -1;
  SetCursor(LoadCursorW(nullptr, busy_ > 0 ? IDC_WAIT : IDC_ARROW));
}

}  // namespace dat
