// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/progress_line.h"

#include <algorithm>
#include <cstdio>

#include "cli/progress_figures.h"
#include "platform/terminal.h"

namespace dat {

namespace {

constexpr auto kQuietTime = std::chrono::milliseconds(500);
constexpr auto kRedrawInterval = std::chrono::milliseconds(200);
// A terminal that does not tell its width is taken for the usual one.
constexpr int kUsualColumns = 80;

}  // namespace

TProgressLine::TProgressLine() : TProgressLine(StandardErrorIsTerminal()) {}

TProgressLine::TProgressLine(bool enabled) : enabled_(enabled), start_(TClock::now()) {}

TProgressLine::~TProgressLine() {
  Clear();
}

int TProgressLine::Columns() {
  const int columns = StandardErrorColumns();
  return std::max(columns > 0 ? columns - 1 : kUsualColumns - 1, 1);
}

bool TProgressLine::Due() const {
  if (!enabled_) return false;
  const auto now = TClock::now();
  if (now - start_ < kQuietTime) return false;
  return shown_columns_ == 0 || now - last_shown_ >= kRedrawInterval;
}

void TProgressLine::Show(std::string_view text) {
  if (!Due()) return;
  last_shown_ = TClock::now();
  const int columns = Columns();
  const std::string_view shown = FirstColumns(text, columns);
  const int shown_columns = TextColumns(shown);
  std::string line = "\r";
  line += shown;
  // Blanks over whatever a longer earlier line left behind.
  const int left_over = std::min(shown_columns_, columns) - shown_columns;
  if (left_over > 0) line.append(static_cast<std::size_t>(left_over), ' ');
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  shown_columns_ = std::max(shown_columns, 1);
}

void TProgressLine::Clear() {
  if (shown_columns_ == 0) return;
  std::string line = "\r";
  line.append(static_cast<std::size_t>(std::min(shown_columns_, Columns())), ' ');
  line += '\r';
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  shown_columns_ = 0;
}

void TProgressLine::Silence() {
  Clear();
  enabled_ = false;
}

}  // namespace dat
