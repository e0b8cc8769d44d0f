// datpack list: one line per section, as the window's list shows it. A damaged file lists the
// rows before the damage, as the window does, and then fails.
#include "cli/cli_texts.h"
#include "cli/command_support.h"

namespace dat {

namespace {

class TListCommand final : public TCommand {
 public:
  void Bind(CLI::App& command) override {
    BindDatFile(command, dat_path_, texts::cli::kDatFileHelp);
  }

  TReport Run(TCommandContext& context) override {
    TDatDocument document;
    const TOpenResult opened = OpenDat(document, dat_path_, context);
    TReport report;
    for (int i = 0; i < document.Count(); ++i) report.rows.push_back(document.Line(i));
    report.failure = DamageOf(opened, document.Count(), dat_path_);
    return report;
  }

 private:
  std::string dat_path_;
};

}  // namespace

std::unique_ptr<TCommand> MakeListCommand() {
  return std::make_unique<TListCommand>();
}

}  // namespace dat
