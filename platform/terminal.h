// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// What the program's standard streams are connected to.

namespace dat {

// Whether standard error goes to a terminal (and not to a file or a pipe).
[[nodiscard]] bool StandardErrorIsTerminal();
// Whether standard output goes to a terminal.
[[nodiscard]] bool StandardOutputIsTerminal();
// How many columns the terminal of standard error has now (it may be resized while the
// program runs); 0 when it does not say.
[[nodiscard]] int StandardErrorColumns();

}  // namespace dat
