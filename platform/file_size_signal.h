// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// A write past the process's file-size limit (ulimit -f) makes the system send SIGXFSZ, whose
// default action ends the program at once, in the middle of a save and without a word. With
// the signal ignored the write fails instead ("File too large"), the save reports it as any
// other write error, and the old file stays as it was.
namespace dat {

// Ignores SIGXFSZ for the rest of the program (where the system has it); for main to call.
void IgnoreFileSizeSignal();

}  // namespace dat
