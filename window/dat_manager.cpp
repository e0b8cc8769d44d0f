// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "window/dat_manager.h"

#include <exception>
#include <new>
#include <utility>

#include "dat_version.h"
#include "document/message_text.h"
#include "document/section_kind.h"
#include "document/window_texts.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/platform_texts.h"

namespace dat {

// Named, not anonymous: the flows' coroutine frames hold these.
namespace manager_detail {

// The busy cursor for as long as the guard lives, around a document call that compresses,
// decompresses or moves file bytes. Never held across an answer of the user.
class TBusy {
 public:
  explicit TBusy(TShell& shell) : shell_(shell) { shell_.ShowBusy(true); }
  ~TBusy() { shell_.ShowBusy(false); }
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;

 private:
  TShell& shell_;
};

// How one attempt at writing the DAT file ended.
enum class TSaveOutcome { Written, PartlyRead, ChangedOnDisk, NotCreatable };

}  // namespace manager_detail

using manager_detail::TBusy;
using manager_detail::TSaveOutcome;

namespace {

// The message the default error display shows for what a command let pass.
std::string MessageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const Exception& failure) {
    return failure.Message();
  } catch (const std::bad_alloc&) {
    return std::string(texts::kOutOfMemory);
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (...) {
    return std::string(texts::kUnknownError);
  }
}

}  // namespace

TDatManager::TDatManager(TShell& shell, TWindowView& view) : shell_(shell), view_(view) {}

void TDatManager::Run(TCommand command) {
  Start(Command(command));
}

void TDatManager::Start(TFlow<> flow) {
  dat::Start(Guarded(std::move(flow)));
}

TFlow<> TDatManager::Command(TCommand command) {
  switch (command) {
    case TCommand::New:
      return New1Click();
    case TCommand::Open:
      return Open1Click();
    case TCommand::Save:
      return Save1Click();
    case TCommand::SaveAs:
      return SaveAs1Click();
    case TCommand::Exit:
      return Exit1Click();
    case TCommand::About:
      return About1Click();
    case TCommand::Add:
      return btnAddClick();
    case TCommand::Delete:
      return btnDelClick();
    case TCommand::MoveUp:
      return btnMoveUpClick();
    case TCommand::MoveDown:
      return btnMoveDownClick();
    case TCommand::Extract:
      return btnExtractClick();
    case TCommand::Undo:
      return Undo1Click();
    case TCommand::Redo:
      return Redo1Click();
    case TCommand::Replace:
      return Replace1Click();
    case TCommand::None:
      break;
  }
  return []() -> TFlow<> { co_return; }();
}

bool TDatManager::Enabled(TCommand command) const {
  const TRowSelection rows = SelectedRows();
  switch (command) {
    case TCommand::Undo:
      return fDocument.CanUndo();
    case TCommand::Redo:
      return fDocument.CanRedo();
    case TCommand::Replace:
      return rows.size() == 1;
    case TCommand::Delete:
    case TCommand::Extract:
      return !rows.empty();
    // A selected row moves unless it is at the edge it moves towards, and then the next one
    // does.
    case TCommand::MoveUp:
      return !rows.empty() && rows.back() > 0;
    case TCommand::MoveDown:
      return !rows.empty() && rows.front() < fDocument.Count() - 1;
    default:
      return true;
  }
}

TFlow<> TDatManager::Guarded(TFlow<> flow) {
  // No answer can be awaited inside a handler, so the message is taken out first.
  std::exception_ptr failed;
  try {
    co_await flow;
  } catch (...) {
    failed = std::current_exception();
  }
  if (failed) co_await ShowDefaultError(MessageOf(failed));
  if (command_ended_) command_ended_();
}

TFlow<> TDatManager::ShowDefaultError(std::string message) {
  std::optional<TReply<TDone>> shown;
  try {
    shown.emplace(shell_.ShowError(ErrorDisplayText(message)));
  } catch (...) {
    // Nothing is left to tell the user with; the command has ended either way.
  }
  if (shown) co_await *shown;
}

void TDatManager::RefreshList() {
  std::vector<std::string> rows;
  rows.reserve(std::size_t(fDocument.Count()));
  for (int i = 0; i < fDocument.Count(); ++i) rows.push_back(fDocument.Line(i));
  view_.SetRows(rows);
}

void TDatManager::SelectAndShowRows(const TRowSelection& rows) {
  view_.SelectRows(rows);
  if (!rows.empty() && rows.front() >= 0 && rows.front() < fDocument.Count()) {
    view_.ShowRow(rows.front());
  }
}

std::string TDatManager::StartFolder() {
  return FileName().empty() ? shell_.ExecutableFolder() : ExtractFilePath(FileName());
}

TFlow<> TDatManager::New1Click() {
  fDocument.New();
  RefreshList();
  co_return;
}

TFlow<> TDatManager::Open1Click() {
  TDialogSettings settings;
  settings.title = texts::kDatDialogTitle;
  settings.filter = texts::kDatFileTypes;
  settings.defaultExt = texts::kDatDefaultExt;
  settings.initialDir = StartFolder();
  settings.hideReadOnly = true;
  settings.fileMustExist = true;
  const TDialogResult chosen = co_await shell_.ExecuteOpenDialog(settings);
  if (!chosen.accepted || chosen.files.empty()) co_return;
  if (!co_await SaveFirst()) co_return;
  co_await OpenFile(chosen.files.front());
}

TFlow<bool> TDatManager::SaveFirst() {
  bool go_on = true;
  if (!Saved()) {
    const TAnswer answer = co_await shell_.Ask(texts::kSaveFirst, TQuestionButtons::YesNoCancel);
    // Cancel and the close box both stop the command; Yes goes on only when the save is written.
    go_on = answer == TAnswer::No;
    if (answer == TAnswer::Yes) go_on = co_await SaveDat(false);
  }
  co_return go_on;
}

void TDatManager::OpenAtStart(const std::string& path) {
  Start(OpenFile(path));
}

void TDatManager::OpenDropped(const std::string& path) {
  Start([](TDatManager& self, std::string name) -> TFlow<> {
    if (co_await self.SaveFirst()) co_await self.OpenFile(std::move(name));
  }(*this, path));
}

TFlow<TByteBuffer> TDatManager::ReadNamed(TFileAccess& files, std::string name, bool opened) {
  TFileBytes read = co_await files.Read(name, opened);
  if (!read.bytes) throw Exception(Format(texts::kCannotOpenFile, name, read.reason));
  co_return std::move(*read.bytes);
}

TFlow<> TDatManager::OpenFile(std::string path) {
  // A file that cannot be read leaves the document empty under its name, and its error goes to
  // the default error display like any other. A damaged file keeps the sections before the
  // damage; the list shows them, then the damage is told.
  TFileAccess* const files = shell_.Files();
  std::exception_ptr failed;
  std::optional<TByteBuffer> bytes;
  if (files) {
    try {
      bytes = co_await ReadNamed(*files, path, true);
    } catch (...) {
      failed = std::current_exception();
      fDocument.OpenUnreadable(path);
    }
  }
  std::optional<TDamage> damage;
  if (!failed) {
    try {
      const TBusy busy(shell_);
      const TReadProgress progress = [this](int, std::int64_t done, std::int64_t total) {
        shell_.ShowProgress(done, total);
      };
      TOpenResult opened =
          bytes ? fDocument.OpenBytes(path, *bytes, progress) : fDocument.Open(path, progress);
      damage = std::move(opened.damage);
    } catch (...) {
      failed = std::current_exception();
    }
  }
  RefreshList();
  if (failed) std::rethrow_exception(failed);
  view_.FocusList();
  if (damage) co_await shell_.ShowOpenDamage(path, damage->row, MessageOf(damage->error));
}

TFlow<bool> TDatManager::SaveDat(bool askName) {
  TFileAccess* const files = shell_.Files();
  bool write_back = !askName && !FileName().empty();
  // A skin that reached the file only to read it asks where to store it.
  if (write_back && files) write_back = co_await files->CanWriteBack(FileName());
  if (write_back) {
    const bool written = co_await SaveFile(FileName());
    co_return written;
  }
  TDialogSettings settings;
  settings.title = texts::kDatDialogTitle;
  settings.filter = texts::kDatFileTypes;
  settings.defaultExt = texts::kDatDefaultExt;
  settings.fileName = FileName();
  settings.confirmOverwrite = true;
  const std::unique_ptr<TSaveDialog> dialog = shell_.CreateSaveDialog();
  const TDialogResult chosen = co_await dialog->Execute(settings);
  if (!chosen.accepted || chosen.files.empty()) co_return false;
  const bool written = co_await SaveFile(chosen.files.front());
  co_return written;
}

TFlow<bool> TDatManager::SaveFile(std::string name) {
  // A file that cannot be made or put in place (a folder of that name, a device, a folder
  // that is not there) is the one failure reported here; the document keeps the chosen name.
  // Any other goes to the default error display, the old file left as it was. A file that
  // could be read only in part, or that another program changed since it was read, is
  // overwritten only when the user says so.
  // A skin with files of its own stores the bytes itself: there a file read in part is asked
  // about before, as nothing else refuses the save.
  TFileAccess* const files = shell_.Files();
  TIfChanged if_changed = TIfChanged::Refuse;
  const TProgress progress = [this](std::int64_t done, std::int64_t total) {
    shell_.ShowProgress(done, total);
  };
  for (;;) {
    TSaveOutcome outcome = TSaveOutcome::Written;
    std::optional<TByteBuffer> bytes;
    try {
      const TBusy busy(shell_);
      if (!files) {
        fDocument.SaveAs(name, progress, if_changed);
      } else if (fDocument.OverwritesPartlyRead(name)) {
        outcome = TSaveOutcome::PartlyRead;
      } else {
        bytes = fDocument.SaveToBytes(progress);
      }
    } catch (const EPartlyRead&) {
      outcome = TSaveOutcome::PartlyRead;
    } catch (const EChangedOnDisk&) {
      outcome = TSaveOutcome::ChangedOnDisk;
    } catch (const EFCreateError&) {
      outcome = TSaveOutcome::NotCreatable;
    } catch (const EFReplaceError&) {
      outcome = TSaveOutcome::NotCreatable;
    }
    if (bytes) {
      if (co_await files->WriteDat(name, std::move(*bytes))) {
        fDocument.SavedAs(name);
      } else {
        outcome = TSaveOutcome::NotCreatable;
      }
    }
    switch (outcome) {
      case TSaveOutcome::Written:
        co_return true;
      case TSaveOutcome::NotCreatable:
        co_await shell_.ShowMessage(Format(texts::kCouldNotSaveDat, name));
        co_return false;
      case TSaveOutcome::PartlyRead:
        if (co_await shell_.Ask(OverwritePartlyReadQuestion(name, fDocument.Count()),
                                TQuestionButtons::YesNo) != TAnswer::Yes) {
          co_return false;
        }
        fDocument.AcceptPartlyRead();
        break;
      case TSaveOutcome::ChangedOnDisk:
        if (co_await shell_.Ask(Format(texts::kOverwriteChanged, FileName()),
                                TQuestionButtons::YesNo) != TAnswer::Yes) {
          co_return false;
        }
        if_changed = TIfChanged::Overwrite;
        break;
    }
  }
}

TFlow<> TDatManager::Save1Click() {
  static_cast<void>(co_await SaveDat(false));
}

TFlow<> TDatManager::SaveAs1Click() {
  static_cast<void>(co_await SaveDat(true));
}

TFlow<> TDatManager::Exit1Click() {
  view_.Close();
  co_return;
}

TFlow<> TDatManager::About1Click() {
  co_await shell_.ShowMessage(Format(texts::kAbout, kProgramVersion));
}

TFlow<> TDatManager::btnAddClick() {
  TDialogSettings settings;
  settings.title = texts::kAddDialogTitle;
  settings.filter = texts::kAddFileTypes;
  settings.filterIndex = fAddFilterIndex;
  settings.initialDir = StartFolder();
  settings.multiSelect = true;
  settings.hideReadOnly = true;
  settings.fileMustExist = true;
  TDialogResult chosen = co_await shell_.ExecuteOpenDialog(settings);
  if (!chosen.accepted) co_return;
  fAddFilterIndex = chosen.filterIndex;
  co_await AddFiles(std::move(chosen.files));
}

void TDatManager::AddDropped(const std::vector<std::string>& paths) {
  Start(AddFiles(paths));
}

TFlow<> TDatManager::AddFiles(std::vector<std::string> paths) {
  // The files before one that cannot be read stay added and are shown; then its error goes to
  // the default error display.
  TFileAccess* const files = shell_.Files();
  std::exception_ptr failed;
  std::vector<TByteBuffer> contents;
  if (files) {
    try {
      for (std::string& path : paths) {
        contents.push_back(co_await ReadNamed(*files, std::move(path), false));
      }
    } catch (...) {
      failed = std::current_exception();
    }
  }
  try {
    const TBusy busy(shell_);
    if (!files) {
      static_cast<void>(fDocument.AddFiles(paths, SelectedRows()));
    } else if (!contents.empty()) {
      static_cast<void>(fDocument.AddBytes({contents.begin(), contents.end()}, SelectedRows()));
    }
  } catch (...) {
    if (!failed) failed = std::current_exception();
  }
  RefreshList();
  if (failed) std::rethrow_exception(failed);
  co_return;
}

TFlow<> TDatManager::btnDelClick() {
  static_cast<void>(fDocument.DeleteRows(SelectedRows()));
  RefreshList();
  co_return;
}

TFlow<> TDatManager::btnMoveUpClick() {
  const TRowSelection sel = fDocument.MoveUp(SelectedRows());
  RefreshList();
  view_.SelectRows(sel);
  co_return;
}

TFlow<> TDatManager::btnMoveDownClick() {
  const TRowSelection sel = fDocument.MoveDown(SelectedRows());
  RefreshList();
  view_.SelectRows(sel);
  co_return;
}

TFlow<> TDatManager::btnExtractClick() {
  const TRowSelection rows = SelectedRows();
  if (rows.empty()) co_return;

  // Only a plain No writes every section under its proposed name; Yes and the close box both
  // leave the choice with the user, section by section.
  bool ask_each = true;
  if (!FileName().empty() && rows.size() >= 2) {
    ask_each = co_await shell_.Ask(texts::kManualNames, TQuestionButtons::YesNo) != TAnswer::No;
  }
  const std::string executable_folder = shell_.ExecutableFolder();
  // Written under their proposed names, the sections go where the skin settles once.
  TFileAccess* const files = shell_.Files();
  const bool proposed_batch = files && !ask_each;
  if (proposed_batch && !co_await files->BeginProposed(FileName())) co_return;

  // One dialog for the whole command, as the user sees it: what they do in it carries over
  // from one section to the next.
  const std::unique_ptr<TSaveDialog> dialog = shell_.CreateSaveDialog();
  TDialogSettings settings;
  settings.filter = texts::kExtractFileTypes;
  settings.confirmOverwrite = true;

  for (const int i : rows) {
    if (i < 0 || i >= fDocument.Count()) continue;
    settings.title = std::string(texts::kExtractDialogTitle) + fDocument.Line(i);
    settings.filterIndex = IsLevel(IdentifySection(fDocument.Bytes(i))) ? 1 : 2;
    settings.fileName = fDocument.ProposedName(i, executable_folder);

    std::string name = settings.fileName;
    if (ask_each) {
      const TDialogResult chosen = co_await dialog->Execute(settings);
      if (!chosen.accepted || chosen.files.empty()) continue;
      name = chosen.files.front();
    }
    if (const std::optional<std::string> failed = co_await ExtractSection(i, name, !ask_each)) {
      co_await shell_.ShowMessage(*failed);
    }
  }
  if (proposed_batch) co_await files->EndProposed();
}

TFlow<std::optional<std::string>> TDatManager::ExtractSection(int row, std::string name,
                                                              bool proposed) {
  TFileAccess* const files = shell_.Files();
  if (!files) co_return WriteSection(row, name);
  const std::span<const std::uint8_t> bytes = fDocument.Bytes(row);
  if (co_await files->WriteSection(name, TByteBuffer(bytes.begin(), bytes.end()), proposed)) {
    co_return std::nullopt;
  }
  co_return Format(texts::kCouldNotSaveSection, ZeroPad(row, 2), name);
}

std::optional<std::string> TDatManager::WriteSection(int row, const std::string& name) {
  try {
    const TBusy busy(shell_);
    fDocument.ExtractRow(row, name);
    return std::nullopt;
  } catch (const std::exception&) {
    return Format(texts::kCouldNotSaveSection, ZeroPad(row, 2), name);
  }
}

std::vector<std::string> TDatManager::lbContentsExport(const TRowSelection& rows,
                                                       const std::string& folder) {
  const std::string executable_folder = shell_.ExecutableFolder();
  std::vector<std::string> written;
  for (const int row : rows) {
    if (row < 0 || row >= fDocument.Count()) continue;
    // The proposed name's file name: the one Extract answered with No would write.
    const std::string proposed = fDocument.ProposedName(row, executable_folder);
    const std::string name = folder + proposed.substr(ExtractFilePath(proposed).size());
    if (const std::optional<std::string> failed = WriteSection(row, name)) {
      drag_failures_.push_back(*failed);
    } else {
      written.push_back(name);
    }
  }
  return written;
}

void TDatManager::lbContentsDragEnded() {
  // Not during the drag: a box then would appear while the pointer still carries the rows.
  Start([](TDatManager& self) -> TFlow<> {
    const std::vector<std::string> failures = std::exchange(self.drag_failures_, {});
    for (const std::string& message : failures) co_await self.shell_.ShowMessage(message);
  }(*this));
}

TFlow<> TDatManager::Undo1Click() {
  TRowSelection rows = SelectedRows();
  if (!fDocument.Undo(rows)) co_return;
  RefreshList();
  SelectAndShowRows(rows);
}

TFlow<> TDatManager::Redo1Click() {
  TRowSelection rows = SelectedRows();
  if (!fDocument.Redo(rows)) co_return;
  RefreshList();
  SelectAndShowRows(rows);
}

TFlow<> TDatManager::Replace1Click() {
  const TRowSelection rows = SelectedRows();
  if (rows.size() != 1) co_return;
  const int row = rows.front();

  // Add's dialog for one file, with Add's file types and the entry chosen last in either.
  TDialogSettings settings;
  settings.title = Format(texts::kReplaceDialogTitle, ZeroPad(row + 1, 2));
  settings.filter = texts::kAddFileTypes;
  settings.filterIndex = fAddFilterIndex;
  settings.initialDir = StartFolder();
  settings.hideReadOnly = true;
  settings.fileMustExist = true;
  const TDialogResult chosen = co_await shell_.ExecuteOpenDialog(settings);
  if (!chosen.accepted || chosen.files.empty()) co_return;
  fAddFilterIndex = chosen.filterIndex;

  // A file that cannot be read changes nothing: the list stays as it is, selection and all.
  TFileAccess* const files = shell_.Files();
  std::optional<TByteBuffer> bytes;
  if (files) bytes = co_await ReadNamed(*files, chosen.files.front(), false);
  {
    const TBusy busy(shell_);
    if (bytes) {
      fDocument.ReplaceBytes(row, *bytes);
    } else {
      fDocument.Replace(row, chosen.files.front());
    }
  }
  RefreshList();
  SelectAndShowRows(rows);
}

void TDatManager::lbContentsDragDrop(const TRowSelection& rows, int before) {
  Start([](TDatManager& self, TRowSelection dragged, int gap) -> TFlow<> {
    const TRowSelection moved = self.fDocument.MoveRows(dragged, gap);
    self.RefreshList();
    self.SelectAndShowRows(moved);
    co_return;
  }(*this, rows, before));
}

}  // namespace dat
