// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The window's behaviour, written once for every skin (the Qt window, the Windows window, the
// web page): what each button, menu entry, context-menu entry, drag and drop does, and which
// context-menu entries can act. It owns the document (the sections, the current file name,
// whether there are unsaved changes, the undo history), whose commands do the work; it asks
// the user only through the Shell and sees the list only through the view. A skin creates its
// controls from window/window_layout.h, forwards their events here and implements the two
// interfaces.
//
// Each command is a flow (window/flow.h) that runs through one guard: whatever it lets pass
// goes to the default error display, so no exception ever reaches a skin's event loop.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/dat_document.h"
#include "window/commands.h"
#include "window/flow.h"
#include "window/shell.h"
#include "window/window_view.h"

namespace dat {

namespace manager_detail {
// How one attempt at writing the DAT file ended.
enum class TSaveOutcome : int;
}  // namespace manager_detail

class TDatManager {
 public:
  // The shell and the view must outlive the window's behaviour.
  TDatManager(TShell& shell, TWindowView& view);

  // Runs a command as its button or menu entry does.
  void Run(TCommand command);
  // Whether a context-menu entry can act now. The buttons and the menu bar are always enabled.
  [[nodiscard]] bool Enabled(TCommand command) const;

  // Opens a DAT file named when the program was started (the desktop's "Open with"), exactly
  // as Open does once its dialog has given the name.
  void OpenAtStart(const std::string& path);
  // A DAT file dropped onto the window: opened as Open opens it, after the save-first question.
  void OpenDropped(const std::string& path);
  // Files dropped onto the list: added as Add adds them, in the order dropped.
  void AddDropped(const std::vector<std::string>& paths);
  // Rows dragged within the list and dropped into the gap before row `before` (the row count
  // for the gap after the last row).
  void lbContentsDragDrop(const TRowSelection& rows, int before);
  // Rows dragged out of the window, asked for as files: each is written under the file name
  // of its proposed name, as Extract answered with No writes it, into `folder` (with its
  // trailing separator). Returns the files written; what could not be written is shown once
  // the drag is over (lbContentsDragEnded).
  [[nodiscard]] std::vector<std::string> lbContentsExport(const TRowSelection& rows,
                                                          const std::string& folder);
  void lbContentsDragEnded();

  // The document, for whoever needs to look at it (the skins' tests do).
  [[nodiscard]] std::int32_t AddFilterIndex() const { return fAddFilterIndex; }
  [[nodiscard]] const std::string& FileName() const { return fDocument.FileName(); }
  [[nodiscard]] bool Saved() const { return fDocument.Saved(); }
  [[nodiscard]] const TSections& Sections() const { return fDocument.Sections(); }
  // The document itself, for the tests that reach below the window.
  [[nodiscard]] TDatDocument& Document() { return fDocument; }

  // What a command is made of, for a page that runs its flows itself.
  [[nodiscard]] TFlow<> Command(TCommand command);
  // Runs a flow through the guard.
  void Start(TFlow<> flow);
  // Called each time a command has ended, its error display answered included: a skin whose
  // dialogs answer later (the page) runs one command at a time and waits for this.
  void SetCommandEnded(std::function<void()> ended) { command_ended_ = std::move(ended); }

 private:
  [[nodiscard]] TFlow<> Guarded(TFlow<> flow);
  [[nodiscard]] TFlow<> ShowDefaultError(std::string message);

  void RefreshList();
  // The selection, and selecting these rows with the first of them in view.
  [[nodiscard]] TRowSelection SelectedRows() const { return view_.SelectedRows(); }
  void SelectAndShowRows(const TRowSelection& rows);
  [[nodiscard]] std::string StartFolder();

  TFlow<> New1Click();
  TFlow<> Open1Click();
  // Asks "Do you want to save this file first?" when there are unsaved changes; true when the
  // command that asked goes on (the answer No, or Yes and the save written).
  TFlow<bool> SaveFirst();
  TFlow<> OpenFile(std::string path);
  // Writes the document, asking for a name first when `askName` is set or it has none. True
  // when the DAT file was written; false when the user cancelled the dialog or the question
  // about a file another program changed, or the file could not be made or put in place (said
  // in a message); any other error goes on to the caller, the old file left as it was.
  TFlow<bool> SaveDat(bool askName);
  // Writes the document as the DAT file `name`, which it takes as its name.
  TFlow<bool> SaveFile(std::string name);
  // One attempt at it, and how it ended: written, or refused for a question to the user, or
  // the file could not be made or put in place.
  TFlow<manager_detail::TSaveOutcome> TrySave(std::string name, TIfChanged if_changed);
  TFlow<> Save1Click();
  TFlow<> SaveAs1Click();
  TFlow<> Exit1Click();
  TFlow<> About1Click();
  TFlow<> btnAddClick();
  TFlow<> AddFiles(std::vector<std::string> paths);
  TFlow<> btnDelClick();
  TFlow<> btnMoveUpClick();
  TFlow<> btnMoveDownClick();
  TFlow<> btnExtractClick();
  TFlow<> Undo1Click();
  TFlow<> Redo1Click();
  TFlow<> Replace1Click();
  // Writes one section's bytes to a file through the safe save; the message to show when it
  // could not. Extract and a drag out of the window both write through here.
  [[nodiscard]] std::optional<std::string> WriteSection(int row, const std::string& name);
  // Extract's write of one section: WriteSection, or the skin's own files where it has them
  // (`proposed`: under its proposed name, Extract answered with No).
  [[nodiscard]] TFlow<std::optional<std::string>> ExtractSection(int row, std::string name,
                                                                 bool proposed);
  // The bytes of a file a dialog or a drop named, from the skin's own files; the error of one
  // that cannot be read, as the document's own reading of a path gives it.
  [[nodiscard]] TFlow<TByteBuffer> ReadNamed(TFileAccess& files, std::string name, bool opened);

  TShell& shell_;
  TWindowView& view_;
  // The messages of sections a drag could not write, shown when it ends.
  std::vector<std::string> drag_failures_;
  std::function<void()> command_ended_;

  // The Add dialog's file-type entry chosen last: the window's own memory, which outlives any
  // one document (New and Open keep it).
  std::int32_t fAddFilterIndex = 1;
  // The sections, the file name and the unsaved-changes flag.
  TDatDocument fDocument;
};

}  // namespace dat
