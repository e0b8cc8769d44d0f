// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The figures of the progress line, and how a line is made to fit the terminal.
#include "cli/progress_figures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace dat {
namespace {

constexpr std::int64_t kMiB = std::int64_t{1} << 20;

TEST(ProgressFigures, ShareSpeedAndTimeLeft) {
  struct TCase {
    std::int64_t done;
    std::int64_t total;
    double seconds;  // since the work started
    std::string figures;
  };
  const TCase cases[] = {
      // Before a speed could be measured: the share alone.
      {0, 200 * kMiB, 0.5, "0.0 of 200.0 MiB (0 %)"},
      {120 * kMiB, 200 * kMiB, 0.0, "120.0 of 200.0 MiB (60 %)"},
      // The time left only once the work has run two seconds.
      {50 * kMiB, 200 * kMiB, 1.9, "50.0 of 200.0 MiB (25 %), 26.3 MiB/s"},
      {50 * kMiB, 200 * kMiB, 2.0, "50.0 of 200.0 MiB (25 %), 25.0 MiB/s, 6 s left"},
      // Rounded down, so that a share not yet done never shows as done; the time left up.
      {200 * kMiB - 1, 200 * kMiB, 4.0, "199.9 of 200.0 MiB (99 %), 49.9 MiB/s, 1 s left"},
      {200 * kMiB, 200 * kMiB, 4.0, "200.0 of 200.0 MiB (100 %), 50.0 MiB/s"},
      // Minutes and hours.
      {kMiB, 100 * kMiB, 2.0, "1.0 of 100.0 MiB (1 %), 512.0 KiB/s, 3 min 18 s left"},
      {kMiB, 2048 * kMiB, 2.0, "0.0 of 2.0 GiB (0 %), 512.0 KiB/s, 1 h 09 min left"},
      // The unit is the whole's: small wholes in bytes and KiB.
      {300, 900, 1.0, "300 of 900 B (33 %), 300 B/s"},
      {1536, 4096, 1.0, "1.5 of 4.0 KiB (37 %), 1.5 KiB/s"},
      // Nothing to do is done; a whole that is unknown (standard input) shows the bytes alone.
      {0, 0, 1.0, "0 of 0 B (100 %)"},
      {3 * kMiB, -1, 2.0, "3.0 MiB, 1.5 MiB/s"},
  };
  const auto start = std::chrono::steady_clock::time_point{};
  const TByteMeter meter(start);
  for (const TCase& c : cases) {
    const auto now = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(c.seconds));
    EXPECT_EQ(meter.Figures(c.done, c.total, now), c.figures)
        << c.done << " of " << c.total << " after " << c.seconds << " s";
  }
}

TEST(ProgressFigures, NamesAreShortenedToTheirEnd) {
  struct TCase {
    std::string name;
    int columns;
    std::string fitted;
  };
  const TCase cases[] = {
      {"pack.dat", 8, "pack.dat"},
      {"levels/pack.dat", 10, "...ack.dat"},
      // Characters, not bytes: a name in UTF-8 is cut between them.
      {"n\u00e4\u00e4r/p\u00e4ck.dat", 10, "...\u00e4ck.dat"},
      {"levels/pack.dat", 2, "..."},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FitName(c.name, c.columns), c.fitted) << c.name << " in " << c.columns;
  }
  EXPECT_EQ(TextColumns("p\u00e4ck"), 4);
  EXPECT_EQ(FirstColumns("p\u00e4ck", 2), "p\u00e4");
}

}  // namespace
}  // namespace dat
