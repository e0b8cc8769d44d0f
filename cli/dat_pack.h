// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// datpack, the DAT file commands for scripts and machines without a desktop. Each subcommand
// is a unit of its own (command.h) that works through the document, as the window does, and
// returns what it found and did; Run parses the arguments, runs the one command named and
// has the printer show its report.
namespace dat {

class TDatPack {
 public:
  // Parses the arguments, runs the command and returns the exit code (TExitCode).
  [[nodiscard]] int Run(int argc, const char* const* argv);
};

}  // namespace dat
