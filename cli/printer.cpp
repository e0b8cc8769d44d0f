// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/printer.h"

#include <algorithm>
#include <cstdio>

#include "cli/cli_texts.h"
#include "cli/json_report.h"
#include "cli/row_text.h"
#include "cli/terminal_text.h"
#include "document/section_kind.h"
#include "platform/format.h"
#include "platform/platform_texts.h"

namespace dat {

namespace ct = texts::cli;

namespace {

std::string Padded(std::string_view text, std::size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

}  // namespace

TExitCode TPrinter::Render(const TReport& report) {
  // What comes from the files (titles, names, and the messages that quote them) may hold
  // control characters; they are printed escaped.
  const auto text = [](const std::string& raw) { return TerminalText(raw); };
  if (report.summary) {
    Line(
        text(Format(ct::kAllIntact, report.summary->path, SectionCount(report.summary->sections))));
  }
  TExitCode code = report.partsCode;
  if (report.form == TOutputForm::Json && !report.jsonWritten) {
    // One document, whatever happened.
    if (report.salvage) {
      Line(JsonText(SalvageJson(*report.salvage)));
    } else if (report.failure) {
      Line(JsonText(FailureJson(*report.failure)));
    }
  } else if (report.salvage) {
    SalvageLines(*report.salvage);
  }
  for (const std::string& line : report.done) DoneLine(text(line), report.doneOnStandardError);
  if (report.differs) code = TExitCode::Failure;
  if (report.salvage && !report.salvage->Complete()) code = TExitCode::Failure;
  for (const TWrittenFile& file : report.files) {
    if (file.kept) {
      Notice(text(file.path), std::string(ct::kKeptExisting));
    } else if (file.error.empty()) {
      Line(text(file.path));
    } else {
      Error(text(file.path), text(file.error));
      code = TExitCode::Failure;
    }
  }
  if (report.failure) {
    Error(text(report.failure->path), text(report.failure->message));
    code = report.failure->code;
  }
  return code;
}

// One line per stretch of the damaged file: kept or lost, its bytes, and the kept section's
// row in the new file or why the stretch was lost; then the summary.
void TPrinter::SalvageLines(const TSalvageFacts& salvage) {
  const auto range = [](const TSalvageEntry& entry) {
    // The end is inclusive: offset 100 with size 50 gives 100 and 149.
    return Format(ct::kSalvageRange, entry.offset, entry.offset + entry.size - 1);
  };
  std::size_t width = 0;
  for (const TSalvageLine& line : salvage.lines) width = std::max(width, range(line.entry).size());
  for (const TSalvageLine& line : salvage.lines) {
    const bool kept = line.section.has_value();
    Line(std::string(kept ? ct::kSalvageKept : ct::kSalvageLost) + "  " +
         Padded(range(line.entry), width) + "  " +
         TerminalText(kept ? line.section->line : line.entry.message));
  }
  const std::string kept = SectionCount(salvage.kept);
  if (salvage.Complete()) {
    Line(TerminalText(Format(ct::kSalvageAllKept, salvage.path, kept, salvage.outPath)));
    return;
  }
  // Neighbouring lost stretches count as one place, so this number can be below the count of lost
  // lines above.
  const std::string places = salvage.lostRanges == 1
                                 ? std::string(ct::kSalvageOnePlace)
                                 : Format(ct::kSalvagePlaces, std::int64_t{salvage.lostRanges});
  Line(TerminalText(
      Format(ct::kSalvageSummary, salvage.path, kept, salvage.outPath, salvage.lostBytes, places)));
}

void TPrinter::DoneLine(const std::string& line, bool on_standard_error) {
  if (quiet_) return;
  if (!on_standard_error) {
    Line(line);
    return;
  }
  progress_.Clear();
  std::fputs(line.c_str(), stderr);
  std::fputc('\n', stderr);
}

// Writes its arguments as they are, so callers escape text from files first, as Render does. Quiet
// is not looked at here; Notice does that.
void TPrinter::Error(const std::string& path, const std::string& message) {
  progress_.Clear();
  std::string line = path.empty() ? Format(ct::kErrorWithoutPath, ct::kProgramName, message)
                                  : Format(ct::kErrorWithPath, ct::kProgramName, path, message);
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

void TPrinter::OutOfMemory() noexcept {
  progress_.Clear();
  // The program's name, ": " and the message, as kErrorWithoutPath has them.
  std::fwrite(ct::kProgramName.data(), 1, ct::kProgramName.size(), stderr);
  std::fputs(": ", stderr);
  std::fwrite(texts::kOutOfMemory.data(), 1, texts::kOutOfMemory.size(), stderr);
  std::fputc('\n', stderr);
}

void TPrinter::Notice(const std::string& path, const std::string& message) {
  if (!quiet_) Error(path, message);
}

void TPrinter::Row(std::string_view line) {
  if (!quiet_) Line(TerminalText(line));
}

void TPrinter::Json(std::string_view text) {
  if (quiet_) return;
  progress_.Clear();
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void TPrinter::Line(const std::string& line) {
  // Returns before Clear, so a quiet run leaves the progress line alone.
  if (quiet_) return;
  progress_.Clear();
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace dat
