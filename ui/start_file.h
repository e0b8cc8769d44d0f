// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The DAT file named when the program was started: the desktop's "Open with" and the launcher
// (Exec=datmanager %f) pass it as the one argument.
#include <QStringList>
#include <optional>
#include <string>

namespace dat {

// The first argument after the program's own name, as a full path (a name relative to the
// folder the program was started in is taken from there); none when no file was named. The
// command line (ui/command_line.h) passes the one FILE it allows here.
[[nodiscard]] std::optional<std::string> StartFile(const QStringList& arguments);

}  // namespace dat
