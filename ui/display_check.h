// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Whether the window has a display to open on, asked before the toolkit asks: the toolkit, when
// it finds none, ends the program with an abort and six lines that suggest reinstalling it.
// The program instead says in one line what is missing and what to use instead, and ends with
// exit code 1.
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

namespace dat {

// The exit code when there is no display: a plain failure.
inline constexpr int kNoDisplayExitCode = 1;

// Reads an environment variable: its value, empty when it is not set.
using TEnvironment = std::function<std::string(const char* name)>;

// The line to print (ending in a line break) when the window certainly has no display: the
// toolkit's platform (`-platform NAME` among `arguments`, else QT_QPA_PLATFORM, else the
// default, X11 or Wayland) needs a variable that is not set. Nothing when it may have one;
// platforms that need no display (offscreen, minimal, vnc) always may.
[[nodiscard]] std::optional<std::string> MissingDisplay(const QStringList& arguments,
                                                        const TEnvironment& environment);

// For the time the application object is made: the toolkit's complaints are held back, and
// when it gives up (it cannot connect to the display that is set) the program prints one line
// with the toolkit's first complaint and ends with kNoDisplayExitCode. Once the application
// object stands, the held messages are printed as they would have been.
class TDisplayGuard {
 public:
  TDisplayGuard();
  ~TDisplayGuard();
  TDisplayGuard(const TDisplayGuard&) = delete;
  TDisplayGuard& operator=(const TDisplayGuard&) = delete;
};

}  // namespace dat
