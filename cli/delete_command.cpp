// SPDX-License-Identifier: MIT
// datpack delete: removes rows (lists and ranges too); every number means the row before any
// deletion.
#include <CLI/CLI.hpp>

#include "cli/cli_texts.h"
#include "cli/command_support.h"
#include "cli/row_list.h"

namespace dat {

namespace {

namespace ct = texts::cli;

class TDeleteCommand final : public TCommand {
 public:
  void Bind(CLI::App& command) override {
    BindDatFile(command, dat_path_, ct::kDatFileHelp);
    BindNoWait(command, no_wait_);
    command.add_option("ROW", rows_, std::string(ct::kRowsHelp))->type_name("")->required();
  }

  TReport Run(TCommandContext& context) override {
    const TRowList given(rows_);
    TDatDocument document = OpenToRewrite(dat_path_, no_wait_, context);
    static_cast<void>(document.DeleteRows(given.Resolve(document.Count(), dat_path_)));
    SaveDat(document, dat_path_, context);
    return {};
  }

 private:
  std::string dat_path_;
  bool no_wait_ = false;
  std::vector<std::string> rows_;
};

}  // namespace

std::unique_ptr<TCommand> MakeDeleteCommand() {
  return std::make_unique<TDeleteCommand>();
}

}  // namespace dat
