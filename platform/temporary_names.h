// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The names of the temporary files that saves have in flight, so that a save stopped by a
// signal (SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGUSR1, any whose default action ends the
// program) leaves none of them behind. Where the system lets a temporary file have no name
// until it takes its target's place (Linux's unnamed files) there is nothing to remove; this
// is for the file systems and systems where it must be named at once.
//
// The first name noted installs a handler for each of those signals, where it still has the
// system's default action (a program that handles or ignores one keeps its own way). The
// handler removes every noted name, then lets the signal end the program as it would have.
// It may run at any moment, on any thread, so the names live in a fixed table of slots, each
// claimed and freed with one atomic step, and the handler only reads them and calls unlink,
// which may be called there. The table is global because a signal handler can reach nothing
// else.
#include <string>

namespace dat {

// Notes `path` as a temporary file's name; returns its slot, or -1 when it could not be noted
// (every slot taken, or a name longer than a slot holds: such a file can be left behind by a
// signal, as before). On systems without these signals it notes nothing.
[[nodiscard]] int NoteTemporaryName(const std::string& path) noexcept;
// The file has taken its target's place or been removed: its name is no longer a temporary
// file's. Does nothing for -1.
void ForgetTemporaryName(int slot) noexcept;

// A fresh name for a temporary file: short whatever the target's length (".dat-" and 16 hex
// digits and ".tmp", 25 bytes), and random, so that two saves into one folder never meet.
[[nodiscard]] std::string NewTemporaryName();
// Fresh names tried before a creation that keeps meeting existing files gives up.
inline constexpr int kTemporaryNameAttempts = 8;

}  // namespace dat
