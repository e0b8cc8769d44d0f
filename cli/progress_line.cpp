// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/progress_line.h"

#include <cstdio>

#include "platform/terminal.h"

namespace dat {

namespace {

constexpr auto kQuietTime = std::chrono::milliseconds(500);
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

}  // namespace

TProgressLine::TProgressLine() : TProgressLine(StandardErrorIsTerminal()) {}

TProgressLine::TProgressLine(bool enabled) : enabled_(enabled), start_(TClock::now()) {}

TProgressLine::~TProgressLine() {
  Clear();
}

void TProgressLine::Show(std::string_view text) {
  if (!enabled_) return;
  const auto now = TClock::now();
  if (now - start_ < kQuietTime) return;
  if (shown_length_ > 0 && now - last_shown_ < kRedrawInterval) return;
  last_shown_ = now;
  std::string line = "\r";
  line += text;
  // Blanks over whatever a longer earlier text left behind.
  if (text.size() < shown_length_) line.append(shown_length_ - text.size(), ' ');
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  shown_length_ = text.size() > 0 ? text.size() : 1;
}

void TProgressLine::Clear() {
  if (shown_length_ == 0) return;
  std::string line = "\r";
  line.append(shown_length_, ' ');
  line += '\r';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  shown_length_ = 0;
}

void TProgressLine::Silence() {
  Clear();
  enabled_ = false;
}

}  // namespace dat
