// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/command_progress.h"

#include "cli/cli_texts.h"
#include "cli/command_support.h"
#include "cli/dat_source.h"
#include "cli/progress_figures.h"
#include "cli/terminal_text.h"
#include "platform/format.h"

namespace dat {

namespace ct = texts::cli;

namespace {

// The line made by `make(name)` with the file's name shortened to what the terminal leaves
// of its width.
template <typename TMake>
void ShowFitted(TProgressLine& line, const std::string& name, const TMake& make) {
  // Makes the line with an empty name first to measure the rest: if that takes 50 of 80 columns,
  // the name gets 30. The result is negative when the rest alone is too wide.
  const int room = TProgressLine::Columns() - TextColumns(make(std::string()));
  line.Show(make(FitName(name, room)));
}

}  // namespace

TReadProgress ReadingLine(const std::string& path, TProgressLine& line) {
  if (!line.Enabled()) return {};
  const bool size_unknown = IsStandardInput(path);
  // The callback refers to the progress line, which must outlive it, but owns the name and the
  // meter. The meter is created here, not at the first report.
  return [&line, name = TerminalText(path), size_unknown, meter = TByteMeter()](
             int sections, std::int64_t done, std::int64_t total) {
    // Returns before any text is built, so reports that come between two redraws cost little.
    if (!line.Due()) return;
    const std::string count = SectionCount(sections);
    // A total of -1 tells the meter that the size is unknown, whatever total the reader passes.
    const std::string figures = meter.Figures(done, size_unknown ? -1 : total);
    ShowFitted(line, name, [&](const std::string& shown) {
      return Format(ct::kProgressReading, shown, count, figures);
    });
  };
}

TProgress WritingLine(const std::string& path, TProgressLine& line) {
  if (!line.Enabled()) return {};
  return [&line, name = TerminalText(path), meter = TByteMeter()](std::int64_t done,
                                                                  std::int64_t total) {
    if (!line.Due()) return;
    const std::string figures = meter.Figures(done, total);
    ShowFitted(line, name, [&](const std::string& shown) {
      return Format(ct::kProgressWriting, shown, figures);
    });
  };
}

TReadProgress ExtractingLine(const std::string& path, int sections, TProgressLine& line) {
  if (!line.Enabled()) return {};
  // The number of sections to write is fixed when the callback is made, while the number written
  // comes with each report: 3 and 12 show as "3 of 12 sections".
  return [&line, name = TerminalText(path), sections, meter = TByteMeter()](
             int written, std::int64_t done, std::int64_t total) {
    if (!line.Due()) return;
    const std::string figures = meter.Figures(done, total);
    ShowFitted(line, name, [&](const std::string& shown) {
      return Format(ct::kProgressExtracting, shown, written, sections, figures);
    });
  };
}

}  // namespace dat
