// SPDX-License-Identifier: MIT
#include "ui/fdat_manager.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <array>
#include <exception>
#include <new>
#include <utility>

#include "dat_version.h"
#include "document/message_text.h"
#include "document/section_kind.h"
#include "document/title_text.h"
#include "document/window_texts.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/platform_texts.h"
#include "ui/busy_cursor.h"
#include "ui/qt_shell.h"
#include "ui/section_list_box.h"

namespace dat {

namespace {

// The window's layout, in pixels of the client area below the menu bar.
constexpr int kClientWidth = 345;
constexpr int kClientHeight = 329;
constexpr int kWindowLeft = 228;
constexpr int kWindowTop = 206;
constexpr int kFontPixels = 11;
constexpr int kItemHeight = 13;

struct TControlPlace {
  std::string_view name;
  int left, top, width, height;
  std::string_view text;
  int tabOrder;  // -1: not reached with Tab
  // For assistive technology; an empty name leaves the control's text to say it.
  std::string_view accessibleName;
  std::string_view accessibleDescription;
};

constexpr std::array<TControlPlace, 7> kLayout = {{
    {"Label1", 16, 8, 89, 13, texts::kContentsLabel, -1, {}, {}},
    {"lbContents", 8, 24, 329, 265, {}, 0, texts::kContentsName, texts::kContentsDescription},
    {"btnAdd", 8, 296, 57, 25, texts::kAddButton, 1, {}, texts::kAddDescription},
    {"btnDel", 72, 296, 57, 25, texts::kDeleteButton, 2, {}, texts::kDeleteDescription},
    {"btnMoveUp", 136, 296, 65, 25, texts::kMoveUpButton, 3, {}, texts::kMoveUpDescription},
    {"btnMoveDown", 208, 296, 65, 25, texts::kMoveDownButton, 4, {}, texts::kMoveDownDescription},
    {"btnExtract", 280, 296, 57, 25, texts::kExtractButton, 5, {}, texts::kExtractDescription},
}};

QString Name(std::string_view name) {
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Room a button leaves its text: its frame and a little air on each side.
constexpr int kButtonTextMargin = 4;

bool TextsFit(const QFont& font) {
  const QFontMetrics metrics(font);
  for (const TControlPlace& place : kLayout) {
    if (place.text.empty()) continue;
    const bool button = place.name.starts_with("btn");
    const int room = place.width - (button ? 2 * kButtonTextMargin : 0);
    if (metrics.horizontalAdvance(FromText(place.text)) > room || metrics.height() > place.height) {
      return false;
    }
  }
  return true;
}

// "MS Sans Serif" where it exists. Elsewhere the desktop's sans-serif at the same pixel size;
// the common ones are wider, so it is narrowed (a condensed face where there is one, scaled
// otherwise) until every text fits the control the layout gives it.
QFont WindowFont() {
  QFont wanted(QStringLiteral("MS Sans Serif"));
  wanted.setPixelSize(kFontPixels);
  if (QFontInfo(wanted).family() == wanted.family()) return wanted;
  QFont fallback = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  fallback.setStyleHint(QFont::SansSerif);
  fallback.setPixelSize(kFontPixels);
  constexpr int kNarrowest = 70;
  for (int stretch = 100; stretch >= kNarrowest; stretch -= 2) {
    fallback.setStretch(stretch);
    if (TextsFit(fallback)) break;
  }
  return fallback;
}

}  // namespace

TFDatManager::TFDatManager(TShell& shell, QWidget* parent) : QMainWindow(parent), shell_(shell) {
  CreateControls();
  CreateMenus();
  CreatePopupMenu();
  ConnectHandlers();
}

TFDatManager::~TFDatManager() = default;

void TFDatManager::CreateControls() {
  setObjectName(QStringLiteral("FDatManager"));
  setWindowTitle(FromText(texts::kWindowCaption));
  // A close box and nothing else, yet an ordinary top-level window (on the task bar, not a
  // tool palette).
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setFont(WindowFont());

  auto* client = new QWidget(this);
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);

  Label1 = new QLabel(client);
  lbContents = new TSectionListBox(kItemHeight, client);
  lbContents->setSelectionMode(QAbstractItemView::ExtendedSelection);
  btnAdd = new QPushButton(client);
  btnDel = new QPushButton(client);
  btnMoveUp = new QPushButton(client);
  btnMoveDown = new QPushButton(client);
  btnExtract = new QPushButton(client);

  const std::array<QWidget*, kLayout.size()> controls = {Label1,    lbContents,  btnAdd,    btnDel,
                                                         btnMoveUp, btnMoveDown, btnExtract};
  std::array<QWidget*, kLayout.size()> tab_chain{};
  for (std::size_t i = 0; i < kLayout.size(); ++i) {
    const TControlPlace& place = kLayout[i];
    QWidget* control = controls[i];
    control->setObjectName(Name(place.name));
    control->setGeometry(place.left, place.top, place.width, place.height);
    if (auto* label = qobject_cast<QLabel*>(control)) label->setText(FromText(place.text));
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      button->setText(FromText(place.text));
      button->setAutoDefault(false);
    }
    if (!place.accessibleName.empty()) control->setAccessibleName(FromText(place.accessibleName));
    if (!place.accessibleDescription.empty()) {
      control->setAccessibleDescription(FromText(place.accessibleDescription));
    }
    if (place.tabOrder >= 0) tab_chain[std::size_t(place.tabOrder)] = control;
  }
  for (std::size_t i = 0; i + 1 < tab_chain.size() && tab_chain[i + 1] != nullptr; ++i) {
    setTabOrder(tab_chain[i], tab_chain[i + 1]);
  }
  // The label names the list for assistive technology; it has no "&", so no shortcut.
  Label1->setBuddy(lbContents);
  lbContents->setFocus();

  // The window keeps the size of its client area plus the menu bar: no resizing.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  move(kWindowLeft, kWindowTop);
}

void TFDatManager::CreateMenus() {
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  setMenuBar(MainMenu1);

  const auto menu = [this](const char* name, std::string_view title) {
    QMenu* result = MainMenu1->addMenu(FromText(title));
    result->setObjectName(QString::fromLatin1(name));
    result->menuAction()->setObjectName(QString::fromLatin1(name));
    return result;
  };
  const auto item = [](QMenu* owner, const char* name, std::string_view text) {
    QAction* action = owner->addAction(FromText(text));
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };

  File1 = menu("File1", texts::kFileMenu);
  New1 = item(File1, "New1", texts::kNewItem);
  Open1 = item(File1, "Open1", texts::kOpenItem);
  Save1 = item(File1, "Save1", texts::kSaveItem);
  SaveAs1 = item(File1, "SaveAs1", texts::kSaveAsItem);
  N1 = File1->addSeparator();
  N1->setObjectName(QStringLiteral("N1"));
  Exit1 = item(File1, "Exit1", texts::kExitItem);
  Help1 = menu("Help1", texts::kHelpMenu);
  About1 = item(Help1, "About1", texts::kAboutItem);
}

void TFDatManager::CreatePopupMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  const auto item = [this](const char* name, std::string_view text) {
    QAction* action = PopupMenu1->addAction(FromText(text));
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  Undo1 = item("Undo1", texts::kUndoItem);
  Redo1 = item("Redo1", texts::kRedoItem);
  N2 = PopupMenu1->addSeparator();
  N2->setObjectName(QStringLiteral("N2"));
  Replace1 = item("Replace1", texts::kReplaceItem);
  Add1 = item("Add1", texts::kAddItem);
  Delete1 = item("Delete1", texts::kDeleteItem);
  MoveUp1 = item("MoveUp1", texts::kMoveUpItem);
  MoveDown1 = item("MoveDown1", texts::kMoveDownItem);
  Extract1 = item("Extract1", texts::kExtractItem);
}

void TFDatManager::ConnectHandlers() {
  const auto on_trigger = [this](QAction* action, void (TFDatManager::*handler)()) {
    connect(action, &QAction::triggered, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
  };
  const auto on_click = [this](QPushButton* button, void (TFDatManager::*handler)()) {
    connect(button, &QPushButton::clicked, this,
            [this, handler] { Guarded([&] { (this->*handler)(); }); });
  };
  on_trigger(New1, &TFDatManager::New1Click);
  on_trigger(Open1, &TFDatManager::Open1Click);
  on_trigger(Save1, &TFDatManager::Save1Click);
  on_trigger(SaveAs1, &TFDatManager::SaveAs1Click);
  on_trigger(Exit1, &TFDatManager::Exit1Click);
  on_trigger(About1, &TFDatManager::About1Click);
  on_click(btnAdd, &TFDatManager::btnAddClick);
  on_click(btnDel, &TFDatManager::btnDelClick);
  on_click(btnMoveUp, &TFDatManager::btnMoveUpClick);
  on_click(btnMoveDown, &TFDatManager::btnMoveDownClick);
  on_click(btnExtract, &TFDatManager::btnExtractClick);
  // The context menu's entries for the buttons' commands run the buttons' handlers.
  on_trigger(Undo1, &TFDatManager::Undo1Click);
  on_trigger(Redo1, &TFDatManager::Redo1Click);
  on_trigger(Replace1, &TFDatManager::Replace1Click);
  on_trigger(Add1, &TFDatManager::btnAddClick);
  on_trigger(Delete1, &TFDatManager::btnDelClick);
  on_trigger(MoveUp1, &TFDatManager::btnMoveUpClick);
  on_trigger(MoveDown1, &TFDatManager::btnMoveDownClick);
  on_trigger(Extract1, &TFDatManager::btnExtractClick);
  lbContents->OnFilesDropped(
      [this](const std::vector<std::string>& paths) { Guarded([&] { AddFiles(paths); }); });
  lbContents->OnRowsDragged([this](const std::vector<int>& rows, int before) {
    Guarded([&] { lbContentsDragDrop(rows, before); });
  });
  lbContents->OnRowsExport([this](const std::vector<int>& rows) {
    std::vector<std::string> files;
    Guarded([&] { files = lbContentsExport(rows); });
    return files;
  });
  lbContents->OnDragEnded([this] { Guarded([&] { lbContentsDragEnded(); }); });
  lbContents->OnContextMenu(
      [this](QPoint where) { Guarded([&] { lbContentsContextPopup(where); }); });
}

template <typename Handler>
void TFDatManager::Guarded(Handler&& handler) noexcept {
  try {
    handler();
  } catch (const Exception& error) {
    ShowDefaultError(error.Message());
  } catch (const std::bad_alloc&) {
    ShowDefaultError(texts::kOutOfMemory);
  } catch (const std::exception& error) {
    ShowDefaultError(error.what());
  } catch (...) {
    ShowDefaultError(texts::kUnknownError);
  }
}

void TFDatManager::ShowDefaultError(std::string_view message) noexcept {
  try {
    shell_.ShowError(ErrorDisplayText(message));
  } catch (...) {
    // Nothing is left to tell the user with; the command has ended either way.
  }
}

void TFDatManager::RefreshList() {
  lbContents->clear();
  for (int i = 0; i < fDocument.Count(); ++i) {
    // Rows hold single-byte text: level titles are shown as Latin-1, each byte below 32 as its
    // visible symbol, so every row keeps to one line.
    const std::string shown = ShownRow(fDocument.Line(i));
    lbContents->addItem(QString::fromUtf8(shown.data(), qsizetype(shown.size())));
  }
  lbContents->scrollToTop();
}

template <typename Change>
void TFDatManager::ChangeSections(Change&& change) {
  try {
    change();
  } catch (...) {
    RefreshList();
    throw;
  }
  RefreshList();
}

std::string TFDatManager::StartFolder() {
  return FileName().empty() ? shell_.ExecutableFolder() : ExtractFilePath(FileName());
}

int TFDatManager::SelectedCount() const {
  return int(lbContents->selectedItems().size());
}

TRowSelection TFDatManager::SelectedRows() const {
  TRowSelection rows;
  for (int i = 0; i < lbContents->count(); ++i) {
    if (lbContents->item(i)->isSelected()) rows.push_back(i);
  }
  return rows;
}

void TFDatManager::SelectRows(const TRowSelection& rows) {
  lbContents->clearSelection();
  for (const int row : rows) {
    if (row >= 0 && row < lbContents->count()) lbContents->item(row)->setSelected(true);
  }
}

void TFDatManager::SelectAndShowRows(const TRowSelection& rows) {
  SelectRows(rows);
  if (rows.empty() || rows.front() < 0 || rows.front() >= lbContents->count()) return;
  // The keyboard goes on from the first of them, and the user sees where they are.
  const QModelIndex first = lbContents->model()->index(rows.front(), 0);
  lbContents->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
  lbContents->scrollTo(first);
}

void TFDatManager::New1Click() {
  fDocument.New();
  RefreshList();
}

void TFDatManager::Open1Click() {
  TDialogSettings settings;
  settings.title = texts::kDatDialogTitle;
  settings.filter = texts::kDatFileTypes;
  settings.defaultExt = texts::kDatDefaultExt;
  settings.initialDir = StartFolder();
  settings.hideReadOnly = true;
  settings.fileMustExist = true;
  const TDialogResult chosen = shell_.ExecuteOpenDialog(settings);
  if (!chosen.accepted || chosen.files.empty()) return;

  if (!Saved()) {
    switch (shell_.Ask(texts::kSaveFirst, TQuestionButtons::YesNoCancel)) {
      case TAnswer::Yes:
        if (!Save()) return;
        break;
      case TAnswer::No:
        break;
      case TAnswer::Cancel:
      case TAnswer::Closed:
        return;
    }
  }

  OpenFile(chosen.files.front());
}

void TFDatManager::OpenAtStart(const std::string& path) {
  Guarded([&] { OpenFile(path); });
}

void TFDatManager::OpenFile(const std::string& path) {
  // A damaged file keeps the sections before the damage; the list shows them, then the error
  // goes to the default error display like any other.
  ChangeSections([&] {
    TBusyCursor busy;
    const TOpenResult opened = fDocument.Open(path);
    if (opened.damage) std::rethrow_exception(opened.damage->error);
  });
}

bool TFDatManager::SaveDat(bool askName) {
  if (!askName && !FileName().empty()) return SaveFile(FileName());
  const std::optional<std::string> name = AskDatName();
  return name && SaveFile(*name);
}

std::optional<std::string> TFDatManager::AskDatName() {
  TDialogSettings settings;
  settings.title = texts::kDatDialogTitle;
  settings.filter = texts::kDatFileTypes;
  settings.defaultExt = texts::kDatDefaultExt;
  settings.fileName = FileName();
  settings.confirmOverwrite = true;
  const TDialogResult chosen = shell_.CreateSaveDialog()->Execute(settings);
  if (!chosen.accepted || chosen.files.empty()) return std::nullopt;
  return chosen.files.front();
}

bool TFDatManager::SaveFile(const std::string& name) {
  // A file that cannot be made or put in place (a folder of that name, a device, a folder
  // that is not there) is the one failure reported here; the document keeps the chosen name.
  // Any other goes to the default error display, the old file left as it was. A file that
  // could be read only in part, or that another program changed since it was read, is
  // overwritten only when the user says so.
  TIfChanged if_changed = TIfChanged::Refuse;
  for (;;) {
    try {
      TBusyCursor busy;
      fDocument.SaveAs(name, {}, if_changed);
      return true;
    } catch (const EPartlyRead&) {
      if (shell_.Ask(OverwritePartlyReadQuestion(FileName(), fDocument.Count()),
                     TQuestionButtons::YesNo) != TAnswer::Yes) {
        return false;
      }
      fDocument.AcceptPartlyRead();
    } catch (const EChangedOnDisk&) {
      if (shell_.Ask(Format(texts::kOverwriteChanged, FileName()), TQuestionButtons::YesNo) !=
          TAnswer::Yes) {
        return false;
      }
      if_changed = TIfChanged::Overwrite;
    } catch (const EFCreateError&) {
      shell_.ShowMessage(Format(texts::kCouldNotSaveDat, FileName()));
      return false;
    } catch (const EFReplaceError&) {
      shell_.ShowMessage(Format(texts::kCouldNotSaveDat, FileName()));
      return false;
    }
  }
}

void TFDatManager::Save1Click() {
  static_cast<void>(Save());
}

void TFDatManager::SaveAs1Click() {
  static_cast<void>(SaveAs());
}

void TFDatManager::Exit1Click() {
  QCoreApplication::exit(0);
}

void TFDatManager::About1Click() {
  shell_.ShowMessage(Format(texts::kAbout, kProgramVersion));
}

void TFDatManager::btnAddClick() {
  TDialogSettings settings;
  settings.title = texts::kAddDialogTitle;
  settings.filter = texts::kAddFileTypes;
  settings.filterIndex = fAddFilterIndex;
  settings.initialDir = StartFolder();
  settings.multiSelect = true;
  settings.hideReadOnly = true;
  settings.fileMustExist = true;
  const TDialogResult chosen = shell_.ExecuteOpenDialog(settings);
  if (!chosen.accepted) return;
  fAddFilterIndex = chosen.filterIndex;
  AddFiles(chosen.files);
}

void TFDatManager::AddFiles(const std::vector<std::string>& paths) {
  ChangeSections([&] {
    TBusyCursor busy;
    static_cast<void>(fDocument.AddFiles(paths, SelectedRows()));
  });
}

void TFDatManager::btnDelClick() {
  static_cast<void>(fDocument.DeleteRows(SelectedRows()));
  RefreshList();
}

void TFDatManager::btnMoveUpClick() {
  const TRowSelection sel = fDocument.MoveUp(SelectedRows());
  RefreshList();
  SelectRows(sel);
}

void TFDatManager::btnMoveDownClick() {
  const TRowSelection sel = fDocument.MoveDown(SelectedRows());
  RefreshList();
  SelectRows(sel);
}

void TFDatManager::btnExtractClick() {
  const int selected = SelectedCount();
  if (selected == 0) return;

  // Only a plain No writes every section under its proposed name; Yes and the close box both
  // leave the choice with the user, section by section.
  bool ask_each = true;
  if (!FileName().empty() && selected >= 2) {
    ask_each = shell_.Ask(texts::kManualNames, TQuestionButtons::YesNo) != TAnswer::No;
  }
  const std::string executable_folder = shell_.ExecutableFolder();

  // One dialog for the whole command, as the user sees it: what they do in it carries over
  // from one section to the next.
  const std::unique_ptr<TSaveDialog> dialog = shell_.CreateSaveDialog();
  TDialogSettings settings;
  settings.filter = texts::kExtractFileTypes;
  settings.confirmOverwrite = true;

  for (const int i : SelectedRows()) {
    settings.title = std::string(texts::kExtractDialogTitle) +
                     lbContents->item(i)->text().toLatin1().toStdString();
    settings.filterIndex = IsLevel(IdentifySection(fDocument.Bytes(i))) ? 1 : 2;
    settings.fileName = fDocument.ProposedName(i, executable_folder);

    std::string name = settings.fileName;
    if (ask_each) {
      const TDialogResult chosen = dialog->Execute(settings);
      if (!chosen.accepted || chosen.files.empty()) continue;
      name = chosen.files.front();
    }
    if (const std::optional<std::string> failed = WriteSection(i, name)) {
      shell_.ShowMessage(*failed);
    }
  }
}

std::optional<std::string> TFDatManager::WriteSection(int row, const std::string& name) {
  try {
    TBusyCursor busy;
    fDocument.ExtractRow(row, name);
    return std::nullopt;
  } catch (const std::exception&) {
    return Format(texts::kCouldNotSaveSection, ZeroPad(row, 2), name);
  }
}

std::vector<std::string> TFDatManager::lbContentsExport(const TRowSelection& rows) {
  auto folder =
      std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/datmanager-drag-XXXXXX"));
  if (!folder->isValid()) {
    drag_failures_.push_back(Format(texts::kCouldNotSaveSection,
                                    ZeroPad(rows.empty() ? 0 : rows.front(), 2),
                                    ToPath(folder->path())));
    return {};
  }
  const std::string target = WithTrailingSeparator(ToPath(folder->path()));
  const std::string executable_folder = shell_.ExecutableFolder();
  std::vector<std::string> written;
  for (const int row : rows) {
    if (row < 0 || row >= fDocument.Count()) continue;
    // The proposed name's file name: the one Extract answered with No would write.
    const std::string proposed = fDocument.ProposedName(row, executable_folder);
    const std::string name = target + proposed.substr(ExtractFilePath(proposed).size());
    if (const std::optional<std::string> failed = WriteSection(row, name)) {
      drag_failures_.push_back(*failed);
    } else {
      written.push_back(name);
    }
  }
  drag_folders_.push_back(std::move(folder));
  return written;
}

void TFDatManager::lbContentsDragEnded() {
  // Not during the drag: a box then would appear while the pointer still carries the rows.
  const std::vector<std::string> failures = std::exchange(drag_failures_, {});
  for (const std::string& message : failures) shell_.ShowMessage(message);
}

void TFDatManager::Undo1Click() {
  TRowSelection rows = SelectedRows();
  if (!fDocument.Undo(rows)) return;
  RefreshList();
  SelectAndShowRows(rows);
}

void TFDatManager::Redo1Click() {
  TRowSelection rows = SelectedRows();
  if (!fDocument.Redo(rows)) return;
  RefreshList();
  SelectAndShowRows(rows);
}

void TFDatManager::Replace1Click() {
  const TRowSelection rows = SelectedRows();
  if (rows.size() != 1) return;
  const int row = rows.front();

  // Add's dialog for one file, with Add's file types and the entry chosen last in either.
  TDialogSettings settings;
  settings.title = Format(texts::kReplaceDialogTitle, ZeroPad(row + 1, 2));
  settings.filter = texts::kAddFileTypes;
  settings.filterIndex = fAddFilterIndex;
  settings.initialDir = StartFolder();
  settings.hideReadOnly = true;
  settings.fileMustExist = true;
  const TDialogResult chosen = shell_.ExecuteOpenDialog(settings);
  if (!chosen.accepted || chosen.files.empty()) return;
  fAddFilterIndex = chosen.filterIndex;

  // A file that cannot be read changes nothing: the list stays as it is, selection and all.
  {
    TBusyCursor busy;
    fDocument.Replace(row, chosen.files.front());
  }
  RefreshList();
  SelectAndShowRows(rows);
}

void TFDatManager::lbContentsContextPopup(QPoint where) {
  // Only here do entries show whether they can act; the buttons and the menu bar are always
  // enabled.
  const TRowSelection rows = SelectedRows();
  const int count = lbContents->count();
  Undo1->setEnabled(fDocument.CanUndo());
  Redo1->setEnabled(fDocument.CanRedo());
  Replace1->setEnabled(rows.size() == 1);
  Delete1->setEnabled(!rows.empty());
  // A selected row moves unless it is at the edge it moves towards, and then the next one does.
  MoveUp1->setEnabled(!rows.empty() && rows.back() > 0);
  MoveDown1->setEnabled(!rows.empty() && rows.front() < count - 1);
  Extract1->setEnabled(!rows.empty());
  PopupMenu1->popup(where);
}

void TFDatManager::lbContentsDragDrop(const TRowSelection& rows, int before) {
  const TRowSelection moved = fDocument.MoveRows(rows, before);
  RefreshList();
  SelectAndShowRows(moved);
}

}  // namespace dat
