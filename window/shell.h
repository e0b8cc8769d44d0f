// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Everything the window asks of the desktop: file dialogs, message boxes, the default error
// display, the busy cursor and where the program lives. The window's commands talk only to
// this interface, so tests can answer its dialogs from a script and each skin (Qt, Windows,
// the web page) stays a thin translation. Every answer is a TReply (window/flow.h): a desktop
// shell's is there at once, the page's comes when the user has answered.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/message_text.h"
#include "window/file_access.h"
#include "window/flow.h"

namespace dat {

// The settings a command gives a file dialog before showing it.
struct TDialogSettings {
  std::string title;
  // Label and pattern pairs, all separated by "|": "LVL Files|*.lvl|All files|*".
  std::string filter;
  int filterIndex = 1;     // the selected file-type entry, 1-based
  std::string defaultExt;  // ".dat"; added to a typed name that has none; empty for none
  std::string initialDir;  // empty: the dialog's own choice
  std::string fileName;    // the proposed file name; empty for none
  bool multiSelect = false;
  bool fileMustExist = false;
  bool hideReadOnly = false;
  bool confirmOverwrite = false;
};

// What a file dialog hands back. `files` holds one name, or several with multiSelect, in the
// order the dialog lists them; `filterIndex` is the file-type entry chosen last (1-based).
struct TDialogResult {
  bool accepted = false;
  std::vector<std::string> files;
  int filterIndex = 1;
};

enum class TQuestionButtons { YesNoCancel, YesNo };
// Closed: the box was shut with its close box, which counts as neither Yes nor No.
enum class TAnswer { Yes, No, Cancel, Closed };

// A save-file dialog that lives as long as its owner keeps it, so one dialog can serve a
// series of requests (every section of one Extract) and keep what the user did in it.
class TSaveDialog {
 public:
  virtual ~TSaveDialog() = default;
  [[nodiscard]] virtual TReply<TDialogResult> Execute(const TDialogSettings& settings) = 0;
};

class TShell {
 public:
  virtual ~TShell() = default;

  [[nodiscard]] virtual TReply<TDialogResult> ExecuteOpenDialog(
      const TDialogSettings& settings) = 0;
  [[nodiscard]] virtual std::unique_ptr<TSaveDialog> CreateSaveDialog() = 0;
  // A plain box: no icon, OK. A "\r" in the text is a line break.
  [[nodiscard]] virtual TReply<TDone> ShowMessage(std::string_view text) = 0;
  // A question box without icon; Enter answers Yes, Escape Cancel where there is one and No
  // otherwise.
  [[nodiscard]] virtual TReply<TAnswer> Ask(std::string_view text, TQuestionButtons buttons) = 0;
  // The default error display: error icon, OK. Gets the text exactly as it is to be shown
  // (the full stop already added), "\r" being a line break.
  [[nodiscard]] virtual TReply<TDone> ShowError(std::string_view text) = 0;
  // The folder of the program's executable, with its trailing separator.
  [[nodiscard]] virtual std::string ExecutableFolder() = 0;
  // The busy cursor on (a command compresses, decompresses or moves file bytes and blocks the
  // window meanwhile) and off again. Nothing by default.
  virtual void ShowBusy(bool busy) { static_cast<void>(busy); }
  // How far the work under the busy cursor has come, as a fraction done/total (the bytes read
  // of a file being opened, what the save has written of the sections). Nothing by default.
  virtual void ShowProgress(std::int64_t done, std::int64_t total) {
    static_cast<void>(done);
    static_cast<void>(total);
  }

  // A DAT file `name` that opened only up to the section at `row` (0-based), which could not be
  // read (`message`, the reader's own words): the default error display, unless the skin says
  // more about what was lost.
  [[nodiscard]] virtual TReply<TDone> ShowOpenDamage(std::string_view name, int row,
                                                     std::string_view message) {
    static_cast<void>(name);
    static_cast<void>(row);
    return ShowError(ErrorDisplayText(message));
  }
  // The files of a skin whose dialogs name files only it can reach; none on a desktop, whose
  // dialogs give paths (window/file_access.h).
  [[nodiscard]] virtual TFileAccess* Files() { return nullptr; }
};

}  // namespace dat
