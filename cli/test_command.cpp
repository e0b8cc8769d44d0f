// datpack test: decodes every section and reports the first damaged one. Each section is
// dropped as soon as it has been checked: memory is bounded by the largest section.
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
    int sections = 0;
    const TOpenResult opened = ReadEachSection(
        dat_path_, [&](int, std::span<const std::uint8_t>) { ++sections; }, context);
    if (const std::optional<TFailure> damage = DamageOf(opened, sections, dat_path_)) {
      throw ECommandError(damage->code, damage->path, damage->message);
    }
    TReport report;
    report.summary = TIntactSummary{dat_path_, sections};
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
