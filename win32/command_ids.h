// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The identifiers that the Windows window's controls and menu entries send with WM_COMMAND:
// each button and each menu entry sends its command's, so a button and the menu entries for
// the same command run the same handler. Programs that drive the window (its tests) send them
// too.
#include "window/commands.h"

namespace dat {

inline constexpr int kFirstCommandId = 100;
inline constexpr int kListId = 10;
inline constexpr int kLabelId = 11;

[[nodiscard]] constexpr int CommandId(TCommand command) {
  return kFirstCommandId + static_cast<int>(command);
}
[[nodiscard]] constexpr bool IsCommandId(int id) {
  return id > CommandId(TCommand::None) && id <= CommandId(TCommand::Replace);
}
[[nodiscard]] constexpr TCommand CommandOf(int id) {
  return static_cast<TCommand>(id - kFirstCommandId);
}

// The window's class, by which FindWindowW finds it beside its caption.
inline constexpr wchar_t kWindowClass[] = L"TFDatManager";
// Posted to the window once it is on screen, to open the file named on the command line.
inline constexpr unsigned kOpenAtStartMessage = 0x8000 + 1;  // WM_APP + 1

}  // namespace dat
