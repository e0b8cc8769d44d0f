// SPDX-License-Identifier: MIT
#pragma once
// The program's one window: the sections of the open DAT file as a list, five buttons under
// it and the File and Help menus, and a context menu on the list with Undo, Redo, Replace and
// the buttons' commands. The window owns the document (the sections, the current file name,
// whether there are unsaved changes, the undo history), whose commands do the work; the
// handlers ask the user, show messages, keep the selection and refresh the list, on the one UI
// thread.
#include <QMainWindow>
#include <QPoint>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/dat_document.h"
#include "ui/shell.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTemporaryDir;

namespace dat {

class TSectionListBox;

class TFDatManager : public QMainWindow {
  Q_OBJECT

 public:
  // The shell must outlive the window.
  explicit TFDatManager(TShell& shell, QWidget* parent = nullptr);
  ~TFDatManager() override;

  // The document, for whoever needs to look at it (the tests do).
  [[nodiscard]] std::int32_t AddFilterIndex() const { return fAddFilterIndex; }
  [[nodiscard]] const std::string& FileName() const { return fDocument.FileName(); }
  [[nodiscard]] bool Saved() const { return fDocument.Saved(); }
  [[nodiscard]] const TSections& Sections() const { return fDocument.Sections(); }
  // The document itself, for the tests that reach below the window.
  [[nodiscard]] TDatDocument& Document() { return fDocument; }

  // Opens a DAT file named when the program was started (the desktop's "Open with"), exactly
  // as Open does once its dialog has given the name. Runs through the error wrapper.
  void OpenAtStart(const std::string& path);

 private:
  void CreateControls();
  void CreateMenus();
  void CreatePopupMenu();
  void ConnectHandlers();

  // Every handler runs through here: whatever it lets pass goes to the default error display,
  // so no exception ever reaches Qt's event loop.
  template <typename Handler>
  void Guarded(Handler&& handler) noexcept;
  void ShowDefaultError(std::string_view message) noexcept;

  void RefreshList();
  // Runs a change of the sections and then RefreshList, also when the change fails part-way.
  template <typename Change>
  void ChangeSections(Change&& change);
  [[nodiscard]] std::string StartFolder();
  [[nodiscard]] int SelectedCount() const;
  // The selected rows, ascending: what every command on the selection takes.
  [[nodiscard]] TRowSelection SelectedRows() const;
  // Selects exactly these rows; the current row and what the list shows stay as they are, as
  // Move Up and Move Down leave the freshly filled list.
  void SelectRows(const TRowSelection& rows);
  // Selects exactly these rows, and the keyboard goes on from the first of them, which the
  // list brings into view.
  void SelectAndShowRows(const TRowSelection& rows);
  void AddFiles(const std::vector<std::string>& paths);
  void OpenFile(const std::string& path);

  void New1Click();
  void Open1Click();
  // Writes the document, asking for a name first when `askName` is set or it has none. True
  // when the DAT file was written; false when the user cancelled the dialog or the question
  // about a file another program changed, or the file could not be made or put in place (said
  // in a message); any other error goes on to the caller, the old file left as it was.
  [[nodiscard]] bool SaveDat(bool askName);
  // Its two readings, which the call sites use: Save asks only when the document has no name,
  // Save As always.
  [[nodiscard]] bool Save() { return SaveDat(false); }
  [[nodiscard]] bool SaveAs() { return SaveDat(true); }
  // The name the DAT dialog gives, proposing the document's own; none when cancelled.
  [[nodiscard]] std::optional<std::string> AskDatName();
  // Writes the document as the DAT file `name`, which it takes as its name; both saves end
  // here.
  [[nodiscard]] bool SaveFile(const std::string& name);
  void Save1Click();
  void SaveAs1Click();
  void Exit1Click();
  void About1Click();
  void btnAddClick();
  void btnDelClick();
  void btnMoveUpClick();
  void btnMoveDownClick();
  void btnExtractClick();
  void Undo1Click();
  void Redo1Click();
  void Replace1Click();
  // The context menu, its entries enabled where they can act, at `where` on the screen.
  void lbContentsContextPopup(QPoint where);
  // Rows dragged within the list and dropped into the gap before row `before`.
  void lbContentsDragDrop(const TRowSelection& rows, int before);
  // Rows dragged out of the window, asked for as files: each is written under its proposed
  // name, as Extract answered with No writes it, into a folder of the drag's own, from which
  // the file manager takes them. Returns the files written.
  [[nodiscard]] std::vector<std::string> lbContentsExport(const TRowSelection& rows);
  // Shows what could not be written for a drag, once the drag is over.
  void lbContentsDragEnded();
  // Writes one section's bytes to a file through the safe save; the message to show when it
  // could not. Extract and a drag out of the window both write through here.
  [[nodiscard]] std::optional<std::string> WriteSection(int row, const std::string& name);

  TShell& shell_;
  // The folders the files of drags out of the window were written to: a file manager may
  // still be copying from them after the drop, so they go only with the window.
  std::vector<std::unique_ptr<QTemporaryDir>> drag_folders_;
  // The messages of sections a drag could not write, shown when it ends.
  std::vector<std::string> drag_failures_;

  // The Add dialog's file-type entry chosen last: the window's own memory, which outlives any
  // one document (New and Open keep it).
  std::int32_t fAddFilterIndex = 1;
  // The sections, the file name and the unsaved-changes flag.
  TDatDocument fDocument;

  // Owned by their Qt parents.
  QLabel* Label1 = nullptr;
  TSectionListBox* lbContents = nullptr;
  QPushButton* btnAdd = nullptr;
  QPushButton* btnDel = nullptr;
  QPushButton* btnMoveUp = nullptr;
  QPushButton* btnMoveDown = nullptr;
  QPushButton* btnExtract = nullptr;
  QMenuBar* MainMenu1 = nullptr;
  QMenu* File1 = nullptr;
  QAction* New1 = nullptr;
  QAction* Open1 = nullptr;
  QAction* Save1 = nullptr;
  QAction* SaveAs1 = nullptr;
  QAction* N1 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* About1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* Undo1 = nullptr;
  QAction* Redo1 = nullptr;
  QAction* N2 = nullptr;
  QAction* Replace1 = nullptr;
  QAction* Add1 = nullptr;
  QAction* Delete1 = nullptr;
  QAction* MoveUp1 = nullptr;
  QAction* MoveDown1 = nullptr;
  QAction* Extract1 = nullptr;
};

}  // namespace dat
