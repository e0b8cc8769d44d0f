// SPDX-License-Identifier: MIT
// datpack move: one row to another row number; the rows between shift by one.
#include <CLI/CLI.hpp>

#include "cli/cli_texts.h"
#include "cli/command_support.h"

namespace dat {

namespace {

namespace ct = texts::cli;

class TMoveCommand final : public TCommand {
 public:
  void Bind(CLI::App& command) override {
    BindDatFile(command, dat_path_, ct::kDatFileHelp);
    BindNoWait(command, no_wait_);
    command.add_option("ROW", row_, std::string(ct::kRowHelp))->type_name("")->required();
    command.add_option("TO", to_, std::string(ct::kToHelp))->type_name("")->required();
  }

  TReport Run(TCommandContext& context) override {
    CheckRowSyntax({row_, to_});
    TDatDocument document = OpenToRewrite(dat_path_, no_wait_, context);
    const int from = RowIndex(row_, document.Count(), dat_path_);
    const int to = RowIndex(to_, document.Count(), dat_path_);
    // Nothing to do: the file keeps its bytes rather than being recompressed.
    if (!document.MoveRow(from, to)) return {};
    SaveDat(document, dat_path_, context);
    return {};
  }

 private:
  std::string dat_path_;
  bool no_wait_ = false;
  std::string row_;
  std::string to_;
};

}  // namespace

std::unique_ptr<TCommand> MakeMoveCommand() {
  return std::make_unique<TMoveCommand>();
}

}  // namespace dat
