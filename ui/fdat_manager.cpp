// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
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
#include <utility>

#include "document/title_text.h"
#include "document/window_texts.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "ui/qt_shell.h"
#include "ui/section_list_box.h"
#include "window/window_layout.h"

namespace dat {

namespace {

QString Name(std::string_view name) {
  return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Room a button leaves its text: its frame and a little air on each side.
constexpr int kButtonTextMargin = 4;

bool TextsFit(const QFont& font) {
  const QFontMetrics metrics(font);
  for (const TControlPlace& place : kLayout) {
    if (place.text.empty()) continue;
    const bool button = place.kind == TControlKind::Button;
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
  QFont wanted(Name(kFontName));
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

TFDatManager::TFDatManager(TShell& shell, QWidget* parent)
    : QMainWindow(parent), manager_(shell, *this) {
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

  std::array<QWidget*, kLayout.size()> tab_chain{};
  for (const TControlPlace& place : kLayout) {
    QWidget* control = nullptr;
    switch (place.kind) {
      case TControlKind::Label:
        Label1 = new QLabel(FromText(place.text), client);
        control = Label1;
        break;
      case TControlKind::List:
        lbContents = new TSectionListBox(kItemHeight, client);
        lbContents->setSelectionMode(QAbstractItemView::ExtendedSelection);
        control = lbContents;
        break;
      case TControlKind::Button: {
        auto* button = new QPushButton(FromText(place.text), client);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this,
                [this, command = place.command] { manager_.Run(command); });
        control = button;
        break;
      }
    }
    control->setObjectName(Name(place.name));
    control->setGeometry(place.left, place.top, place.width, place.height);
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
  for (const TMenuPlace& place : kMainMenu) {
    QMenu* menu = MainMenu1->addMenu(FromText(place.title));
    menu->setObjectName(Name(place.name));
    menu->menuAction()->setObjectName(Name(place.name));
    for (const TMenuEntry& entry : place.entries) {
      QAction* action =
          entry.Separator() ? menu->addSeparator() : menu->addAction(FromText(entry.text));
      action->setObjectName(Name(entry.name));
      if (entry.command != TCommand::None) {
        connect(action, &QAction::triggered, this,
                [this, command = entry.command] { manager_.Run(command); });
      }
    }
  }
}

void TFDatManager::CreatePopupMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  for (const TMenuEntry& entry : kPopupEntries) {
    QAction* action = entry.Separator() ? PopupMenu1->addSeparator()
                                        : PopupMenu1->addAction(FromText(entry.text));
    action->setObjectName(Name(entry.name));
    if (entry.command != TCommand::None) {
      connect(action, &QAction::triggered, this,
              [this, command = entry.command] { manager_.Run(command); });
      popup_entries_.emplace_back(action, entry.command);
    }
  }
}

void TFDatManager::ConnectHandlers() {
  lbContents->OnFilesDropped(
      [this](const std::vector<std::string>& paths) { manager_.AddDropped(paths); });
  lbContents->OnRowsDragged([this](const std::vector<int>& rows, int before) {
    manager_.lbContentsDragDrop(rows, before);
  });
  lbContents->OnRowsExport([this](const std::vector<int>& rows) { return lbContentsExport(rows); });
  lbContents->OnDragEnded([this] { manager_.lbContentsDragEnded(); });
  lbContents->OnContextMenu([this](QPoint where) { lbContentsContextPopup(where); });
}

void TFDatManager::SetRows(const std::vector<std::string>& rows) {
  lbContents->clear();
  // Rows hold single-byte text: level titles are drawn as Latin-1, each byte below 32 as its
  // visible symbol, so every row keeps to one line.
  for (const std::string& row : rows) {
    const std::string shown = ShownRow(row);
    lbContents->addItem(QString::fromUtf8(shown.data(), qsizetype(shown.size())));
  }
  lbContents->scrollToTop();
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

void TFDatManager::ShowRow(int row) {
  if (row < 0 || row >= lbContents->count()) return;
  const QModelIndex index = lbContents->model()->index(row, 0);
  lbContents->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  lbContents->scrollTo(index);
}

void TFDatManager::Close() {
  QCoreApplication::exit(0);
}

void TFDatManager::lbContentsContextPopup(QPoint where) {
  // Only here do entries show whether they can act; the buttons and the menu bar are always
  // enabled.
  for (const auto& [action, command] : popup_entries_)
    action->setEnabled(manager_.Enabled(command));
  PopupMenu1->popup(where);
}

std::vector<std::string> TFDatManager::lbContentsExport(const TRowSelection& rows) {
  auto folder =
      std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/datmanager-drag-XXXXXX"));
  const std::string path = ToPath(folder->path());
  if (!folder->isValid()) {
    // Reported once the drag is over, as a section that could not be written there.
    return manager_.lbContentsExport(rows, WithTrailingSeparator(path + "/missing"));
  }
  std::vector<std::string> written = manager_.lbContentsExport(rows, WithTrailingSeparator(path));
  drag_folders_.push_back(std::move(folder));
  return written;
}

}  // namespace dat
