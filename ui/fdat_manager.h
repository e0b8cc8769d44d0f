#pragma once
// The program's one window: the sections of the open DAT file as a list, five buttons under
// it and the File and Help menus. The window owns the document (the sections, the current
// file name, whether there are unsaved changes), whose commands do the work; the handlers ask
// the user, show messages, keep the selection and refresh the list, on the one UI thread.
#include <QMainWindow>
#include <cstdint>
#include <string>
#include <vector>

#include "document/dat_document.h"
#include "ui/shell.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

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

 private:
  void CreateControls();
  void CreateMenus();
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
  [[nodiscard]] std::vector<bool> Selection() const;
  [[nodiscard]] std::vector<int> SelectedRows() const;
  void Select(const std::vector<bool>& selection);
  void AddFiles(const std::vector<std::string>& paths);

  void New1Click();
  void Open1Click();
  [[nodiscard]] bool SaveDat(bool askName);
  void Save1Click();
  void SaveAs1Click();
  void Exit1Click();
  void About1Click();
  void btnAddClick();
  void btnDelClick();
  void btnMoveUpClick();
  void btnMoveDownClick();
  void btnExtractClick();

  TShell& shell_;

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
};

}  // namespace dat
