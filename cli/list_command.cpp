// datpack list: one line per section, as the window's list shows it. A damaged file lists the
// rows before the damage, as the window does, and then fails. With --json, the facts of each
// section and of the damage instead (json_report.h).
#include <CLI/CLI.hpp>

#include "cli/cli_texts.h"
#include "cli/command_support.h"

namespace dat {

namespace {

class TListCommand final : public TCommand {
 public:
  void Bind(CLI::App& command) override {
    BindDatFile(command, dat_path_, texts::cli::kDatFileHelp);
    BindJson(command, json_);
  }

  TReport Run(TCommandContext& context) override {
    TDatDocument document;
    const TOpenResult opened = OpenDat(document, dat_path_, context);
    TReport report;
    if (json_) {
      report.form = TOutputForm::Json;
      report.pack = FactsOf(dat_path_, document, opened);
    } else {
      for (int i = 0; i < document.Count(); ++i) report.rows.push_back(document.Line(i));
    }
    report.failure = DamageOf(opened, document.Count(), dat_path_);
    return report;
  }

 private:
  std::string dat_path_;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<TCommand> MakeListCommand() {
  return std::make_unique<TListCommand>();
}

}  // namespace dat
