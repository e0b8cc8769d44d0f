// SPDX-License-Identifier: MIT
// datpack replace: one section takes a file's bytes and keeps its place.
#include <CLI/CLI.hpp>

#include "cli/cli_texts.h"
#include "cli/command_support.h"

namespace dat {

namespace {

namespace ct = texts::cli;

class TReplaceCommand final : public TCommand {
 public:
  void Bind(CLI::App& command) override {
    BindDatFile(command, dat_path_, ct::kDatFileHelp);
    BindNoWait(command, no_wait_);
    command.add_option("ROW", row_, std::string(ct::kRowHelp))->type_name("")->required();
    command.add_option("FILE", file_, std::string(ct::kInputFileHelp))->type_name("")->required();
  }

  TReport Run(TCommandContext& context) override {
    CheckRowSyntax({row_});
    TDatDocument document = OpenToRewrite(dat_path_, no_wait_, context);
    const int row = RowIndex(row_, document.Count(), dat_path_);
    try {
      document.Replace(row, file_, LoadInput);
    } catch (const Exception& error) {
      throw ECommandError(TExitCode::Failure, file_, error.Message());
    }
    SaveDat(document, dat_path_, context);
    return {};
  }

 private:
  std::string dat_path_;
  bool no_wait_ = false;
  std::string row_;
  std::string file_;
};

}  // namespace

std::unique_ptr<TCommand> MakeReplaceCommand() {
  return std::make_unique<TReplaceCommand>();
}

}  // namespace dat
