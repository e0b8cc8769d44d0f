// SPDX-License-Identifier: MIT
// datpack list and datpack test: one read of the DAT file, one section at a time, each section
// dropped as soon as its line or its facts are made, so memory is bounded by the largest
// section.
//
// list prints one line per section, as the window's list shows it; test decodes every section
// and prints one summary line when all are intact. A damaged file fails both the same way: the
// first damaged section is the report's failure, after the rows read before it (list shows
// them, as the window does). With --json both print the facts of every section read and of the
// damage (json_report.h), and a file that cannot be read at all still gets its document.
#include <CLI/CLI.hpp>

#include "cli/cli_texts.h"
#include "cli/command_support.h"
#include "cli/dat_source.h"
#include "document/section_kind.h"

namespace dat {

namespace {

// What the text form shows of a file read: its rows, or a summary when it is intact.
enum class TScanText { Rows, Summary };

class TScanCommand final : public TCommand {
 public:
  explicit TScanCommand(TScanText text) : text_(text) {}

  void Bind(CLI::App& command) override {
    BindDatFile(command, dat_path_, texts::cli::kReadDatFileHelp);
    BindJson(command, json_);
  }

  TReport Run(TCommandContext& context) override {
    if (!json_) return Scan(context);
    try {
      return Scan(context);
    } catch (const ECommandError& error) {
      return UnreadPackReport(dat_path_, error);
    }
  }

 private:
  TReport Scan(TCommandContext& context) {
    TReport report;
    // The JSON's compressed sizes come from a second walk over the headers.
    TDatSource source(dat_path_, json_ ? TDatSource::TPasses::Several : TDatSource::TPasses::One);
    std::vector<TSectionFacts> sections;
    int count = 0;
    const TOpenResult opened = ReadEachSection(
        source,
        [&](int row, std::span<const std::uint8_t> bytes) {
          ++count;
          if (json_) {
            sections.push_back(SectionFactsOf(row, bytes));
          } else if (text_ == TScanText::Rows) {
            report.rows.push_back(SectionFactsOf(row, bytes).line);
          }
        },
        context);
    report.failure = DamageOf(opened, count, dat_path_);
    if (json_) {
      report.form = TOutputForm::Json;
      report.pack = FactsOf(source, std::move(sections), opened);
    } else if (text_ == TScanText::Summary && !report.failure) {
      report.summary = TIntactSummary{dat_path_, count};
    }
    return report;
  }

  TScanText text_;
  std::string dat_path_;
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
