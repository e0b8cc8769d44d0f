// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "tests/support/scripted_shell.h"

#include <gtest/gtest.h>

namespace dat::test_support {

// Plays back queued answers to dialogs and questions, and keeps every request in public vectors
// for the test to inspect. Save dialogs hold a reference to their shell and call the same Serve as
// the open dialog, so both kinds take answers from one queue in call order, whichever kind the
// test had in mind. Questions have a queue of their own. The script must be queued before the
// request arrives, and the shell must outlive the save dialogs it hands out.
class TScriptedSaveDialog : public TSaveDialog {
 public:
  TScriptedSaveDialog(TScriptedShell& shell, int id) : shell_(shell), id_(id) {}
  TReply<TDialogResult> Execute(const TDialogSettings& settings) override {
    return shell_.Serve(TDialogKind::Save, id_, settings);
  }

 private:
  TScriptedShell& shell_;
  int id_;
};

void TScriptedShell::ChooseFiles(std::vector<std::string> files, int filter_index) {
  dialog_answers_.push_back({true, std::move(files), filter_index});
}

void TScriptedShell::CancelDialog() {
  dialog_answers_.push_back({false, {}, 1});
}

void TScriptedShell::Answer(TAnswer answer) {
  question_answers_.push_back(answer);
}

TDialogResult TScriptedShell::Serve(TDialogKind kind, int dialog_id,
                                    const TDialogSettings& settings) {
  // Recorded before the queue is looked at, so an unexpected dialog also shows up in the list.
  dialogs.push_back({kind, dialog_id, settings});
  if (dialog_answers_.empty()) {
    // ADD_FAILURE marks the test failed but does not stop it, so the caller still needs an answer.
    ADD_FAILURE() << "unexpected dialog \"" << settings.title << "\"";
    return {false, {}, settings.filterIndex};
  }
  TDialogResult answer = std::move(dialog_answers_.front());
  dialog_answers_.pop_front();
  return answer;
}

TReply<TDialogResult> TScriptedShell::ExecuteOpenDialog(const TDialogSettings& settings) {
  return Serve(TDialogKind::Open, 0, settings);
}

std::unique_ptr<TSaveDialog> TScriptedShell::CreateSaveDialog() {
  // Counting up first gives the first save dialog number 1 and leaves 0 to open dialogs.
  return std::make_unique<TScriptedSaveDialog>(*this, ++save_dialogs_created_);
}

TReply<TDone> TScriptedShell::ShowMessage(std::string_view text) {
  messages.emplace_back(text);
  return TDone{};
}

TReply<TAnswer> TScriptedShell::Ask(std::string_view text, TQuestionButtons buttons) {
  questions.push_back({std::string(text), buttons});
  if (question_answers_.empty()) {
    ADD_FAILURE() << "unexpected question \"" << text << "\"";
    return TAnswer::Cancel;
  }
  const TAnswer answer = question_answers_.front();
  question_answers_.pop_front();
  return answer;
}

TReply<TDone> TScriptedShell::ShowError(std::string_view text) {
  errors.emplace_back(text);
  return TDone{};
}

}  // namespace dat::test_support
