// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// datpack move: one row to another row number; the rows between shift by one.
#include <CLI/CLI.hpp>

#include "cli/cli_texts.h"
#include "cli/rewrite_command.h"
#include "cli/row_number.h"
#include "cli/row_text.h"
#include "platform/format.h"

namespace dat {

namespace {

namespace ct = texts::cli;

class TMoveCommand final : public TRewriteCommand {
 private:
  void BindArguments(CLI::App& command) override {
    command.add_option("ROW", row_, std::string(ct::kRowHelp))->type_name("")->required();
    command.add_option("TO", to_, std::string(ct::kToHelp))->type_name("")->required();
  }

  void CheckArguments() override { CheckRowSyntax({row_, to_}); }

  TEdited Edit(TDatDocument& document, TCommandContext& context,
               std::vector<std::string>& done) override {
    const int from = RowIndex(row_, document.Count(), DatPath());
    const int to = RowIndex(to_, document.Count(), DatPath());
    const std::string line = context.verbose ? RowLine(document, from) : std::string();
    // A row moved to its own place changes nothing, and is not said to be moved.
    if (!document.MoveRow(from, to)) return TEdited::Unchanged;
    if (context.verbose) done.push_back(Format(ct::kDidMove, line, RowNumber(to)));
    return TEdited::Changed;
  }

  std::string row_;
  std::string to_;
};

}  // namespace

std::unique_ptr<TCommand> MakeMoveCommand() {
  return std::make_unique<TMoveCommand>();
}

}  // namespace dat
