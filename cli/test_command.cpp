// datpack test: decodes every section and reports the first damaged one. With --json, the
// facts of every section read and of the damage (json_report.h).
#include <CLI/CLI.hpp>

#include "cli/cli_texts.h"
#include "cli/command_support.h"

namespace dat {

namespace {

class TTestCommand final : public TCommand {
 public:
  void Bind(CLI::App& command) override {
    BindDatFile(command, dat_path_, texts::cli::kDatFileHelp);
    BindJson(command, json_);
  }

  TReport Run(TCommandContext& context) override {
    TReport report;
    if (json_) {
      TDatDocument document;
      const TOpenResult opened = OpenDat(document, dat_path_, context);
      report.form = TOutputForm::Json;
      report.pack = FactsOf(dat_path_, document, opened);
      report.failure = DamageOf(opened, document.Count(), dat_path_);
      return report;
    }
    const TDatDocument document = OpenIntact(dat_path_, context);
    report.summary = TIntactSummary{dat_path_, document.Count()};
    return report;
  }

 private:
  std::string dat_path_;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<TCommand> MakeTestCommand() {
  return std::make_unique<TTestCommand>();
}

}  // namespace dat
