// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// A Shell for tests: every dialog and question is answered from a script queued beforehand,
// and every request is recorded with its settings, so a test can check both what the window
// asked and what it did with the answer. An unexpected request fails the test and is
// answered with Cancel.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "window/shell.h"

namespace dat::test_support {

enum class TDialogKind { Open, Save };

struct TDialogRequest {
  TDialogKind kind;
  // Which dialog object served the request: each CreateSaveDialog hands out a new number,
  // open dialogs get 0.
  int dialogId;
  TDialogSettings settings;
};

struct TQuestionRequest {
  std::string text;
  TQuestionButtons buttons;
};

class TScriptedShell : public TShell {
 public:
  // The next dialog is accepted with these files and this file-type entry.
  void ChooseFiles(std::vector<std::string> files, int filter_index = 1);
  // The next dialog is cancelled.
  void CancelDialog();
  // The next question gets this answer.
  void Answer(TAnswer answer);
  void SetExecutableFolder(std::string folder) { executable_folder_ = std::move(folder); }

  // Script entries not used yet.
  [[nodiscard]] std::size_t UnusedAnswers() const {
    return dialog_answers_.size() + question_answers_.size();
  }

  std::vector<TDialogRequest> dialogs;
  std::vector<TQuestionRequest> questions;
  std::vector<std::string> messages;  // plain boxes
  std::vector<std::string> errors;    // the default error display

  [[nodiscard]] TReply<TDialogResult> ExecuteOpenDialog(const TDialogSettings& settings) override;
  [[nodiscard]] std::unique_ptr<TSaveDialog> CreateSaveDialog() override;
  [[nodiscard]] TReply<TDone> ShowMessage(std::string_view text) override;
  [[nodiscard]] TReply<TAnswer> Ask(std::string_view text, TQuestionButtons buttons) override;
  [[nodiscard]] TReply<TDone> ShowError(std::string_view text) override;
  [[nodiscard]] std::string ExecutableFolder() override { return executable_folder_; }

 private:
  friend class TScriptedSaveDialog;
  TDialogResult Serve(TDialogKind kind, int dialog_id, const TDialogSettings& settings);

  std::deque<TDialogResult> dialog_answers_;
  std::deque<TAnswer> question_answers_;
  std::string executable_folder_ = "/opt/datmanager/";
  int save_dialogs_created_ = 0;
};

}  // namespace dat::test_support
