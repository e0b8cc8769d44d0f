// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// `datmanager [--help] [--version] [FILE]`: what the program's command line asks for. Help and
// the version are printed without a window (and without a display); a FILE is opened once the
// window is on screen; anything else is a usage error.
#include <QStringList>
#include <optional>
#include <string>

namespace dat {

struct TCommandLine {
  enum class TAction { Run, Help, Version, UsageError };
  TAction action = TAction::Run;
  // What to print: the usage for Help, "datmanager X.Y.Z" for Version, the error and a hint
  // for UsageError; each ends with a line break.
  std::string text;
  // The file to open at start, as a full path (Run only).
  std::optional<std::string> file;
};

// The exit code of a usage error, as command-line tools have it.
inline constexpr int kUsageExitCode = 2;

// `arguments` as QCoreApplication::arguments() gives them: the program's own name first. `--`
// ends the options, so `datmanager -- --help` opens a file named "--help".
[[nodiscard]] TCommandLine ParseCommandLine(const QStringList& arguments);

// Whether the arguments hold one of the toolkit's own options (-platform, -style, ...), which
// only the application object knows and takes out: until it has, they are no usage error.
[[nodiscard]] bool HasToolkitOption(const QStringList& arguments);

}  // namespace dat
