// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The one-line progress indicator on standard error. It appears only when standard error is
// a terminal and the command has run for half a second, so quick commands and scripts that
// capture standard error never see it; it is wiped before anything else is printed and when
// the command ends.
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

  // Replaces the line with `text`, once the command has run long enough, at most ten times a
  // second.
  void Show(std::string_view text);
  // Wipes the line, so the next output starts on a clean line.
  void Clear();
  // Wipes the line and shows none from now on (datpack -q).
  void Silence();

 private:
  using TClock = std::chrono::steady_clock;

  bool enabled_;
  TClock::time_point start_;
  TClock::time_point last_shown_;
  std::size_t shown_length_ = 0;
};

}  // namespace dat
