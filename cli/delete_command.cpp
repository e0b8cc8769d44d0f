// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// datpack delete: removes rows (lists and ranges too); every number means the row before any
// deletion.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <optional>

#include "cli/cli_texts.h"
#include "cli/rewrite_command.h"
#include "cli/row_list.h"
#include "cli/row_text.h"
#include "platform/format.h"

namespace dat {

namespace {

namespace ct = texts::cli;

class TDeleteCommand final : public TRewriteCommand {
 private:
  void BindArguments(CLI::App& command) override {
    command.add_option("ROW", rows_, std::string(ct::kRowsHelp))->type_name("")->required();
  }

  void CheckArguments() override { given_.emplace(rows_); }

  TEdited Edit(TDatDocument& document, TCommandContext& context,
               std::vector<std::string>& done) override {
    std::vector<int> rows = given_->Resolve(document.Count(), DatPath());
    if (context.verbose) {
      std::sort(rows.begin(), rows.end());
      for (const int row : rows) done.push_back(Format(ct::kDidDelete, RowLine(document, row)));
    }
    static_cast<void>(document.DeleteRows(rows));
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
