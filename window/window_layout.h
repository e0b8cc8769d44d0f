// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The window as every skin builds it: its size and place, its font, its controls with their
// places, texts, tab order and commands, its menu bar and the list's context menu, in order.
// The Qt window and the Windows window make their controls from these tables and nothing else;
// the texts themselves are in document/window_texts.h, which the web page reads as well.
#include <array>
#include <span>
#include <string_view>

#include "document/window_texts.h"
#include "window/commands.h"

namespace dat {

// In pixels of the client area, below the menu bar.
inline constexpr int kClientWidth = 345;
inline constexpr int kClientHeight = 329;
// The frame's top-left corner on the screen.
inline constexpr int kWindowLeft = 228;
inline constexpr int kWindowTop = 206;
// "MS Sans Serif" at 8 points at 96 pixels per inch: a cell height of 11 pixels (Windows'
// height -11).
inline constexpr std::string_view kFontName = "MS Sans Serif";
inline constexpr int kFontPixels = 11;
inline constexpr int kItemHeight = 13;

enum class TControlKind { Label, List, Button };

struct TControlPlace {
  std::string_view name;
  TControlKind kind;
  int left, top, width, height;
  std::string_view text;
  int tabOrder;  // -1: not reached with Tab
  // For assistive technology; an empty name leaves the control's text to say it.
  std::string_view accessibleName;
  std::string_view accessibleDescription;
  TCommand command;  // what a click runs
};

inline constexpr std::array<TControlPlace, 7> kLayout = {{
    {"Label1",
     TControlKind::Label,
     16,
     8,
     89,
     13,
     texts::kContentsLabel,
     -1,
     {},
     {},
     TCommand::None},
    {"lbContents",
     TControlKind::List,
     8,
     24,
     329,
     265,
     {},
     0,
     texts::kContentsName,
     texts::kContentsDescription,
     TCommand::None},
    {"btnAdd",
     TControlKind::Button,
     8,
     296,
     57,
     25,
     texts::kAddButton,
     1,
     {},
     texts::kAddDescription,
     TCommand::Add},
    {"btnDel",
     TControlKind::Button,
     72,
     296,
     57,
     25,
     texts::kDeleteButton,
     2,
     {},
     texts::kDeleteDescription,
     TCommand::Delete},
    {"btnMoveUp",
     TControlKind::Button,
     136,
     296,
     65,
     25,
     texts::kMoveUpButton,
     3,
     {},
     texts::kMoveUpDescription,
     TCommand::MoveUp},
    {"btnMoveDown",
     TControlKind::Button,
     208,
     296,
     65,
     25,
     texts::kMoveDownButton,
     4,
     {},
     texts::kMoveDownDescription,
     TCommand::MoveDown},
    {"btnExtract",
     TControlKind::Button,
     280,
     296,
     57,
     25,
     texts::kExtractButton,
     5,
     {},
     texts::kExtractDescription,
     TCommand::Extract},
}};

// One entry of a menu; an entry without text is a separator.
struct TMenuEntry {
  std::string_view name;
  std::string_view text;
  TCommand command;
  [[nodiscard]] constexpr bool Separator() const { return text.empty(); }
};

struct TMenuPlace {
  std::string_view name;
  std::string_view title;
  std::span<const TMenuEntry> entries;
};

inline constexpr std::array<TMenuEntry, 6> kFileEntries = {{
    {"New1", texts::kNewItem, TCommand::New},
    {"Open1", texts::kOpenItem, TCommand::Open},
    {"Save1", texts::kSaveItem, TCommand::Save},
    {"SaveAs1", texts::kSaveAsItem, TCommand::SaveAs},
    {"N1", {}, TCommand::None},
    {"Exit1", texts::kExitItem, TCommand::Exit},
}};
inline constexpr std::array<TMenuEntry, 1> kHelpEntries = {{
    {"About1", texts::kAboutItem, TCommand::About},
}};
// The menu bar, MainMenu1. No shortcuts and no mnemonics; every entry always enabled.
inline constexpr std::array<TMenuPlace, 2> kMainMenu = {{
    {"File1", texts::kFileMenu, kFileEntries},
    {"Help1", texts::kHelpMenu, kHelpEntries},
}};

// The list's context menu, PopupMenu1; its entries are enabled where they can act (TDatManager::
// Enabled). The buttons' entries run the buttons' commands.
inline constexpr std::array<TMenuEntry, 9> kPopupEntries = {{
    {"Undo1", texts::kUndoItem, TCommand::Undo},
    {"Redo1", texts::kRedoItem, TCommand::Redo},
    {"N2", {}, TCommand::None},
    {"Replace1", texts::kReplaceItem, TCommand::Replace},
    {"Add1", texts::kAddItem, TCommand::Add},
    {"Delete1", texts::kDeleteItem, TCommand::Delete},
    {"MoveUp1", texts::kMoveUpItem, TCommand::MoveUp},
    {"MoveDown1", texts::kMoveDownItem, TCommand::MoveDown},
    {"Extract1", texts::kExtractItem, TCommand::Extract},
}};

}  // namespace dat
