// SPDX-License-Identifier: MIT
// datpack test: decodes every section and reports the first damaged one. With --json, the
// facts of every section read and of the damage (json_report.h). Each section is dropped as
// soon as it has been checked: memory is bounded by the largest section.
#include <CLI/CLI.hpp>

#include "cli/cli_texts.h"
#include "cli/command_support.h"
#include "cli/dat_source.h"

namespace dat {

namespace {

class TTestCommand final : public TCommand {
 public:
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
    TDatSource source(dat_path_);
    std::vector<TSectionFacts> sections;
    int count = 0;
    const TOpenResult opened = ReadEachSection(
        source,
        [&](int row, std::span<const std::uint8_t> bytes) {
          if (json_) sections.push_back(SectionFactsOf(row, bytes));
          ++count;
        },
        context);
    if (json_) {
      report.form = TOutputForm::Json;
      report.pack = FactsOf(source, std::move(sections), opened);
      report.failure = DamageOf(opened, count, dat_path_);
      return report;
    }
    if (const std::optional<TFailure> damage = DamageOf(opened, count, dat_path_)) {
      throw ECommandError(damage->code, damage->path, damage->message);
    }
    report.summary = TIntactSummary{dat_path_, count};
    return report;
  }

  std::string dat_path_;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<TCommand> MakeTestCommand() {
  return std::make_unique<TTestCommand>();
}

}  // namespace dat
