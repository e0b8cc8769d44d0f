// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// datpack list and datpack test: the DAT file read one section at a time, each section dropped
// as soon as its line or its facts are printed, so memory is bounded by the largest section,
// whatever the number of sections.
//
// list prints one line per section as it is read, as the window's list shows it; test decodes
// every section and prints one summary line when all are intact. A damaged file fails both the
// same way: the first damaged section is the report's failure, after the rows read before it
// (list shows them, as the window does). With --json both print the facts of every section
// read and of the damage (json_report.h), and a file that cannot be read at all still gets its
// document.
//
// Both take several files, each read and reported on its own as if it were the only one,
// one after another: list heads each file's rows with "==> NAME <==" (as head does), test gives
// each its summary or its error, --json one document per file. A file that cannot be read is
// reported in its place and the others are still read; the exit code is the worst of them.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <new>
#include <vector>

#include "cli/cli_texts.h"
#include "cli/command_error.h"
#include "cli/dat_open.h"
#include "cli/dat_source.h"
#include "cli/json_report.h"
#include "platform/format.h"
#include "platform/platform_texts.h"

namespace dat {

namespace {

// What the text form shows of a file read: its rows, or a summary when it is intact.
enum class TScanText { Rows, Summary };

// The facts of at most this many sections are kept while a file is read for its document. Each
// holds its fields (about 100 bytes), its line (at most some 110 bytes: the row, the kind's
// label and a title of 32 bytes, each up to two bytes in UTF-8) and its title (32 bytes): under
// 300 bytes, so the kept facts stay under 1.2 MiB whatever the file.
constexpr std::size_t kHeldSections = 4096;

// Whether two reads of one file ended alike; when they did not, another program changed it in
// between.
bool SameEnd(const TOpenResult& first, int first_count, const TOpenResult& second,
             int second_count) {
  return first_count == second_count && first.tailBytes == second.tailBytes &&
         first.damage.has_value() == second.damage.has_value();
}

class TScanCommand final : public TCommand {
 public:
  explicit TScanCommand(TScanText text) : text_(text) {}

  void Bind(CLI::App& command) override {
    command.add_option("FILE.dat", dat_paths_, std::string(texts::cli::kReadDatFilesHelp))
        ->type_name("")
        ->required();
    command.add_flag("--json", json_, std::string(texts::cli::kJsonEachFileHelp));
  }

  TReport Run(TCommandContext& context) override {
    CheckStandardInputOnce(dat_paths_);
    if (dat_paths_.size() == 1) return ScanOne(dat_paths_.front(), false, context);
    TReport last;
    for (std::size_t i = 0; i < dat_paths_.size(); ++i) {
      TReport part;
      try {
        part = ScanOne(dat_paths_[i], i > 0, context);
      } catch (const ECommandError& error) {
        part.failure = FailureOf(error);
      }
      const TExitCode code = context.output.Part(part);
      last.partsCode = std::max(last.partsCode, code);
    }
    return last;
  }

 private:
  // One file's report; `after_another` when a file was reported before it.
  TReport ScanOne(const std::string& path, bool after_another, TCommandContext& context) const {
    if (json_) return ScanToJson(path, context);
    return Scan(path, after_another, context);
  }

  // The rows or the summary of one file; the rows headed by the file's name when there are
  // several files, apart from the file before by an empty line.
  TReport Scan(const std::string& path, bool after_another, TCommandContext& context) const {
    TReport report;
    TDatSource source(path, TDatSource::TPasses::One);
    if (text_ == TScanText::Rows && dat_paths_.size() > 1) {
      if (after_another) context.output.Row({});
      context.output.Row(Format(texts::cli::kFileHeading, path));
    }
    int count = 0;
    const TOpenResult opened = ReadEachSection(
        source,
        [&](int row, std::span<const std::uint8_t> bytes, const TStoredSection&) {
          ++count;
          if (text_ == TScanText::Rows) context.output.Row(SectionFactsOf(row, bytes).line);
        },
        context);
    report.failure = DamageOf(opened, count, path);
    if (text_ == TScanText::Summary && !report.failure) {
      report.summary = TIntactSummary{path, count};
    }
    return report;
  }

  // The document says whether the file is intact before it lists the sections, so it is
  // written once the file has been read to its end. Whatever stops it, the document is closed
  // with the error, out of memory included.
  static TReport ScanToJson(const std::string& path, TCommandContext& context) {
    TReport report;
    report.form = TOutputForm::Json;
    report.jsonWritten = true;
    TPackJsonWriter document(context.output, path);
    std::optional<TPackDamage> damage;
    int tail_bytes = 0;
    try {
      // Standard input keeps what it has read, for a second read of a file of many sections.
      TDatSource source(path, TDatSource::TPasses::Several);
      const TReadEnd last = WriteSections(source, document, context);
      if (last.result.damage) {
        damage = TPackDamage{last.result.damage->row, last.result.damage->message};
      }
      tail_bytes = last.result.tailBytes;
      report.failure = DamageOf(last.result, last.count, path);
      if (!report.failure && last.changedMeanwhile) {
        report.failure =
            TFailure{TExitCode::Failure, path, std::string(texts::cli::kChangedWhileRead)};
      }
    } catch (const ECommandError& error) {
      report.failure = FailureOf(error);
    } catch (const Exception& error) {
      report.failure = TFailure{TExitCode::Failure, path, ErrorAbout(path, error)};
    } catch (const std::bad_alloc&) {
      report.failure = FailureOf(std::current_exception());
    }
    document.End(damage, tail_bytes, report.failure);
    return report;
  }

  // How the last read of the file ended, and after how many sections; whether it ended
  // otherwise than the read before it, when there were two.
  struct TReadEnd {
    TOpenResult result;
    int count = 0;
    bool changedMeanwhile = false;
  };

  // Opens the document and writes each section's facts. The facts of up to kHeldSections
  // sections are kept while the file is read, and a file of no more is read once; a longer one
  // is read again, each section's facts written as it comes.
  static TReadEnd WriteSections(TDatSource& source, TPackJsonWriter& document,
                                TCommandContext& context) {
    TReadEnd first;
    std::vector<TSectionFacts> held;
    bool all_held = true;
    first.result = ReadEachSection(
        source,
        [&](int row, std::span<const std::uint8_t> bytes, const TStoredSection& stored) {
          ++first.count;
          if (all_held && held.size() == kHeldSections) {
            all_held = false;
            held.clear();
            held.shrink_to_fit();
          }
          if (all_held) held.push_back(SectionFactsOf(row, bytes, stored));
        },
        context);
    document.Begin(first.result.Intact());
    // A short tail is read as an empty last section; the document names it as a tail.
    const int sections = first.result.tailBytes > 0 ? first.count - 1 : first.count;
    if (all_held) {
      for (const TSectionFacts& section : held) {
        if (section.row < sections) document.Section(section);
      }
      return first;
    }
    TReadEnd last;
    last.result = ReadEachSection(
        source,
        [&](int row, std::span<const std::uint8_t> bytes, const TStoredSection& stored) {
          ++last.count;
          if (row < sections) document.Section(SectionFactsOf(row, bytes, stored));
        },
        context);
    last.changedMeanwhile = !SameEnd(first.result, first.count, last.result, last.count);
    return last;
  }

  TScanText text_;
  std::vector<std::string> dat_paths_;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<TCommand> MakeListCommand() {
  return std::make_unique<TScanCommand>(TScanText::Rows);
}

std::unique_ptr<TCommand> MakeTestCommand() {
  return std::make_unique<TScanCommand>(TScanText::Summary);
}

}  // namespace dat
