// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The figures of a progress line for work counted in bytes, and the fitting of the line into
// the terminal's width: "Writing big.dat: 120.0 of 200.0 MiB (60 %), 57.1 MiB/s, 2 s left".
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace dat {

// The work is timed from this meter's start, so each phase of a command (reading, then
// writing) has its own speed.
class TByteMeter {
 public:
  using TClock = std::chrono::steady_clock;

  explicit TByteMeter(TClock::time_point start = TClock::now()) : start_(start) {}

  // `done` bytes of `total` ("120.0 of 200.0 MiB (60 %)"; a negative total is unknown, as
  // standard input's: "120.0 MiB"), the speed since the start, and once the work has run for
  // a few seconds the time the rest takes at that speed ("2 s left").
  [[nodiscard]] std::string Figures(std::int64_t done, std::int64_t total,
                                    TClock::time_point now = TClock::now()) const;

 private:
  TClock::time_point start_;
};

// A number of bytes as its figure and unit, B below a KiB, else KiB, MiB or GiB with one
// decimal: "512 B", "1.5 KiB", "200.0 MiB".
[[nodiscard]] std::string ByteAmount(std::int64_t bytes);

// The columns a text takes on a terminal, one per UTF-8 character.
[[nodiscard]] int TextColumns(std::string_view text);
// The text's first characters that take at most `columns` columns, cut between characters.
[[nodiscard]] std::string_view FirstColumns(std::string_view text, int columns);
// A file's name in at most `columns` columns: as it is when it fits, else its end after
// "...", which tells the file apart better than its start.
[[nodiscard]] std::string FitName(std::string_view name, int columns);

}  // namespace dat
