// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/progress_figures.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "cli/cli_texts.h"
#include "document/section_kind.h"
#include "platform/format.h"

namespace dat {

namespace ct = texts::cli;

namespace {

// The time left is told once the speed has been measured over this long: a speed taken over
// the first moments (files still being opened, the threads starting) would promise too much.
constexpr double kTimeLeftAfterSeconds = 2.0;

constexpr std::array<std::string_view, 4> kUnits = {"B", "KiB", "MiB", "GiB"};

// The unit for `bytes`: the largest whose one is at most `bytes`.
int UnitOf(std::int64_t bytes) {
  int unit = 0;
  while (unit + 1 < static_cast<int>(kUnits.size()) && bytes >= std::int64_t{1}
                                                                    << (10 * (unit + 1))) {
    ++unit;
  }
  return unit;
}

// `bytes` in `unit`, with one decimal above bytes, rounded down so that a share not yet done
// never shows as done.
std::string InUnit(std::int64_t bytes, int unit) {
  if (unit == 0) return std::to_string(bytes);
  const std::int64_t tenths = bytes * 10 >> (10 * unit);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string UnitText(std::int64_t bytes, int unit) {
  return InUnit(bytes, unit) + " " + std::string(kUnits[static_cast<std::size_t>(unit)]);
}

// Seconds, rounded up: the rest takes at least what is shown, and never "0 s".
std::string TimeText(double seconds) {
  const auto whole = static_cast<std::int64_t>(std::ceil(seconds));
  if (whole < 60) return Format(ct::kSecondsLeft, whole);
  if (whole < 3600) {
    return Format(ct::kMinutesLeft, whole / 60, ZeroPad(static_cast<std::int32_t>(whole % 60), 2));
  }
  const std::int64_t minutes = (whole + 59) / 60;
  return Format(ct::kHoursLeft, minutes / 60, ZeroPad(static_cast<std::int32_t>(minutes % 60), 2));
}

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string ByteAmount(std::int64_t bytes) {
  return UnitText(bytes, UnitOf(bytes));
}

std::string TByteMeter::Figures(std::int64_t done, std::int64_t total,
                                TClock::time_point now) const {
  done = std::max<std::int64_t>(done, 0);
  std::string figures;
  if (total < 0) {
    figures = ByteAmount(done);
  } else {
    done = std::min(done, total);
    const int unit = UnitOf(total);
    // Rounded down, so that 100 % means all of it; no work at all is all done.
    const std::int64_t percent = total == 0
                                     ? 100
                                     : static_cast<std::int64_t>(static_cast<double>(done) * 100 /
                                                                 static_cast<double>(total));
    figures = Format(ct::kProgressShare, InUnit(done, unit), UnitText(total, unit),
                     done < total ? std::min<std::int64_t>(percent, 99) : 100);
  }
  const double seconds = std::chrono::duration<double>(now - start_).count();
  if (seconds <= 0 || done == 0) return figures;
  const double rate = static_cast<double>(done) / seconds;
  figures = Format(ct::kProgressRate, figures, ByteAmount(static_cast<std::int64_t>(rate)));
  if (total > done && seconds >= kTimeLeftAfterSeconds) {
    figures =
        Format(ct::kProgressLeft, figures, TimeText(static_cast<double>(total - done) / rate));
  }
  return figures;
}

int TextColumns(std::string_view text) {
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
}

std::string_view FirstColumns(std::string_view text, int columns) {
  int seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuationByte(text[i])) continue;
    if (seen == columns) return text.substr(0, i);
    ++seen;
  }
  return text;
}

std::string FitName(std::string_view name, int columns) {
  constexpr std::string_view kCut = "...";
  const int length = TextColumns(name);
  if (length <= columns) return std::string(name);
  const int kept = std::max(columns - static_cast<int>(kCut.size()), 0);
  // The last `kept` characters: skip the first length - kept of them.
  const std::string_view head = FirstColumns(name, length - kept);
  return std::string(kCut) + std::string(name.substr(head.size()));
}

}  // namespace dat
