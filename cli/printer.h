// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The one place datpack prints: the results of a command on standard output, as lines or as
// one JSON document, errors on standard error as "datpack: PATH: MESSAGE". The progress line
// is wiped before anything is printed. Quiet, it prints errors only.
#include <string>
#include <string_view>

#include "cli/command.h"
#include "cli/progress_line.h"

namespace dat {

class TPrinter final : public TOutput {
 public:
  explicit TPrinter(TProgressLine& progress) : progress_(progress) {}

  void SetQuiet(bool quiet) { quiet_ = quiet; }
  // Prints a command's report in its order; returns the exit code it ends with.
  TExitCode Render(const TReport& report);
  // An error line; an empty path means that no file is involved.
  void Error(const std::string& path, const std::string& message);
  // The error line "datpack: Out of memory", printed without taking any memory.
  void OutOfMemory() noexcept;
  void Line(const std::string& line);
  // What a command prints as it runs (command.h).
  void Row(std::string_view line) override;
  void Json(std::string_view text) override;
  TExitCode Part(const TReport& report) override { return Render(report); }
  // A line on standard error, as an error's, that is no error: quiet, it is not printed.
  void Notice(const std::string& path, const std::string& message);

 private:
  void SalvageLines(const TSalvageFacts& salvage);
  // A line of what a command did (-v), on standard output or standard error.
  void DoneLine(const std::string& line, bool on_standard_error);

  TProgressLine& progress_;
  bool quiet_ = false;
};

}  // namespace dat
