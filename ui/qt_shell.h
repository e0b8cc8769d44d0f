// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The Shell on the desktop: Qt's file dialogs and message boxes.
#include <QPointer>
#include <QWidget>

#include "window/shell.h"

namespace dat {

class TQtShell : public TShell {
 public:
  TQtShell();

  // The window the boxes and dialogs belong to; they are centred on it and modal to it.
  void SetParentWindow(QWidget* window) { parent_ = window; }

  // Every box and dialog is modal: each answer is there when the call returns.
  [[nodiscard]] TReply<TDialogResult> ExecuteOpenDialog(const TDialogSettings& settings) override;
  [[nodiscard]] std::unique_ptr<TSaveDialog> CreateSaveDialog() override;
  [[nodiscard]] TReply<TDone> ShowMessage(std::string_view text) override;
  [[nodiscard]] TReply<TAnswer> Ask(std::string_view text, TQuestionButtons buttons) override;
  [[nodiscard]] TReply<TDone> ShowError(std::string_view text) override;
  [[nodiscard]] std::string ExecutableFolder() override;
  void ShowBusy(bool busy) override;

  [[nodiscard]] const QString& Title() const { return title_; }

 private:
  QPointer<QWidget> parent_;
  QString title_;
};

// Program texts are single-byte (Latin-1), "\r" a line break; paths are UTF-8, as the platform
// layer takes them.
[[nodiscard]] QString FromText(std::string_view text);
[[nodiscard]] QString FromPath(std::string_view path);
[[nodiscard]] std::string ToPath(const QString& path);
// A message for a box: UTF-8 where it is valid (paths), otherwise single-byte text; "\r" is a
// line break.
[[nodiscard]] QString FromMessage(std::string_view text);

}  // namespace dat
