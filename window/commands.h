// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The window's commands, one for each button, menu entry and context-menu entry: the skins
// connect their controls to these, and the window's behaviour runs them.
namespace dat {

enum class TCommand {
  None,  // a separator, or a control that runs nothing (the label, the list)
  New,
  Open,
  Save,
  SaveAs,
  Exit,
  About,
  Add,
  Delete,
  MoveUp,
  MoveDown,
  Extract,
  Undo,
  Redo,
  Replace,
};

}  // namespace dat
