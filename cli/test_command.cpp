// datpack test: decodes every section and reports the first damaged one.
#include "cli/cli_texts.h"
#include "cli/command_support.h"

namespace dat {

namespace {

class TTestCommand final : public TCommand {
 public:
  void Bind(CLI::App& command) override {
    BindDatFile(command, dat_path_, texts::cli::kDatFileHelp);
  }

  TReport Run(TCommandContext& context) override {
    const TDatDocument document = OpenIntact(dat_path_, context);
    TReport report;
    report.summary = TIntactSummary{dat_path_, document.Count()};
    return report;
  }

 private:
  std::string dat_path_;
};

}  // namespace

std::unique_ptr<TCommand> MakeTestCommand() {
  return std::make_unique<TTestCommand>();
}

}  // namespace dat
