// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The Shell on Windows: MessageBoxW for the boxes, GetOpenFileNameW and GetSaveFileNameW for
// the file dialogs, the wait cursor. Every box and dialog is modal to the window, so each
// answer is there when the call returns.
#include <windows.h>

#include <string>

#include "window/shell.h"

namespace dat {

class TWinShell : public TShell {
 public:
  TWinShell();

  // The window the boxes and dialogs belong to.
  void SetOwner(HWND owner) { owner_ = owner; }
  // Every box's caption: the executable's name, as the application's title.
  [[nodiscard]] const std::wstring& Title() const { return title_; }

  [[nodiscard]] TReply<TDialogResult> ExecuteOpenDialog(const TDialogSettings& settings) override;
  [[nodiscard]] std::unique_ptr<TSaveDialog> CreateSaveDialog() override;
  [[nodiscard]] TReply<TDone> ShowMessage(std::string_view text) override;
  [[nodiscard]] TReply<TAnswer> Ask(std::string_view text, TQuestionButtons buttons) override;
  [[nodiscard]] TReply<TDone> ShowError(std::string_view text) override;
  [[nodiscard]] std::string ExecutableFolder() override;
  void ShowBusy(bool busy) override;

 private:
  HWND owner_ = nullptr;
  std::wstring title_;
  int busy_ = 0;
};

// The common dialog's parts of a file-type list: "Label|*.lvl|All|*" as
// "Label\0*.lvl\0All\0*\0\0".
[[nodiscard]] std::wstring DialogFilter(std::string_view filter);
// What a dialog with OFN_ALLOWMULTISELECT and OFN_EXPLORER hands back, the folder and then each
// file, every one ended by a zero, the list by two; or one full path. Full paths, in order.
[[nodiscard]] std::vector<std::string> ChosenFiles(std::wstring_view buffer);

}  // namespace dat
