// SPDX-License-Identifier: MIT
// datpack list: one line per section, as the window's list shows it. A damaged file lists the
// rows before the damage, as the window does, and then fails. With --json, the facts of each
// section and of the damage instead (json_report.h). Each section is dropped as soon as its
// line or its facts are made: memory is bounded by the largest section.
#include <CLI/CLI.hpp>

#include "cli/cli_texts.h"
#include "cli/command_support.h"
#include "cli/dat_source.h"
#include "document/section_kind.h"

namespace dat {

namespace {

class TListCommand final : public TCommand {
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
    const TOpenResult opened = ReadEachSection(
        source,
        [&](int row, std::span<const std::uint8_t> bytes) {
          TSectionFacts facts = SectionFactsOf(row, bytes);
          if (json_) {
            sections.push_back(std::move(facts));
          } else {
            report.rows.push_back(std::move(facts.line));
          }
        },
        context);
    const int count = static_cast<int>(json_ ? sections.size() : report.rows.size());
    if (json_) {
      report.form = TOutputForm::Json;
      report.pack = FactsOf(source, std::move(sections), opened);
    }
    report.failure = DamageOf(opened, count, dat_path_);
    return report;
  }

  std::string dat_path_;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<TCommand> MakeListCommand() {
  return std::make_unique<TListCommand>();
}

}  // namespace dat
