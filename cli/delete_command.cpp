// SPDX-License-Identifier: MIT
// datpack delete: removes rows (lists and ranges too); every number means the row before any
// deletion.
#include <CLI/CLI.hpp>

#include <optional>

#include "cli/cli_texts.h"
#include "cli/rewrite_command.h"
#include "cli/row_list.h"

namespace dat {

namespace {

namespace ct = texts::cli;

class TDeleteCommand final : public TRewriteCommand {
 private:
  void BindArguments(CLI::App& command) override {
    command.add_option("ROW", rows_, std::string(ct::kRowsHelp))->type_name("")->required();
  }

  void CheckArguments() override { given_.emplace(rows_); }

  TEdited Edit(TDatDocument& document, TCommandContext& /*context*/) override {
    static_cast<void>(document.DeleteRows(given_->Resolve(document.Count(), DatPath())));
    return TEdited::Changed;
  }

  std::vector<std::string> rows_;
  // The rows, once their syntax has been checked.
  std::optional<TRowList> given_;
};

}  // namespace

std::unique_ptr<TCommand> MakeDeleteCommand() {
  return std::make_unique<TDeleteCommand>();
}

}  // namespace dat
