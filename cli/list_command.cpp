// datpack list: one line per section, as the window's list shows it. A damaged file lists the
// rows before the damage, as the window does, and then fails. Each section is dropped as soon
// as its line is made.
#include "cli/cli_texts.h"
#include "cli/command_support.h"
#include "document/section_kind.h"

namespace dat {

namespace {

class TListCommand final : public TCommand {
 public:
  void Bind(CLI::App& command) override {
    BindDatFile(command, dat_path_, texts::cli::kDatFileHelp);
  }

  TReport Run(TCommandContext& context) override {
    TReport report;
    const TOpenResult opened = ReadEachSection(
        dat_path_,
        [&](int row, std::span<const std::uint8_t> bytes) {
          report.rows.push_back(SectionLine(row, bytes));
        },
        context);
    report.failure = DamageOf(opened, static_cast<int>(report.rows.size()), dat_path_);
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
