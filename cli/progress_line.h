// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The one-line progress indicator on standard error. It appears only when standard error is
// a terminal and the command has run for half a second, so quick commands and scripts that
// capture standard error never see it; it is redrawn a few times a second at most, never
// wider than the terminal, and wiped before anything else is printed and when the command
// ends.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace dat {

class TProgressLine {
 public:
  // Enabled when standard error is a terminal.
  TProgressLine();
  explicit TProgressLine(bool enabled);
  ~TProgressLine();
  TProgressLine(const TProgressLine&) = delete;
  TProgressLine& operator=(const TProgressLine&) = delete;

  // Whether a line may ever be shown: a command that makes its figures as it works asks no
  // one for them when none is.
  [[nodiscard]] bool Enabled() const { return enabled_; }
  // Whether Show would draw now: the command has run long enough and the last line was drawn
  // long enough ago. A caller builds the line only then.
  [[nodiscard]] bool Due() const;
  // Replaces the line with `text` when it is due, cut to the terminal's width.
  void Show(std::string_view text);
  // Wipes the line, so the next output starts on a clean line.
  void Clear();
  // Wipes the line and shows none from now on (datpack -q).
  void Silence();
  // The columns a line may take: one fewer than the terminal has, so the cursor never wraps.
  [[nodiscard]] static int Columns();

 private:
  using TClock = std::chrono::steady_clock;

  bool enabled_;
  TClock::time_point start_;
  TClock::time_point last_shown_;
  // The columns the line on the screen takes.
  int shown_columns_ = 0;
};

}  // namespace dat
