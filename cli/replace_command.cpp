// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// datpack replace: one section takes a file's bytes and keeps its place.
#include <CLI/CLI.hpp>

#include "cli/cli_texts.h"
#include "cli/dat_source.h"
#include "cli/rewrite_command.h"
#include "cli/row_number.h"
#include "cli/row_text.h"
#include "platform/format.h"

namespace dat {

namespace {

namespace ct = texts::cli;

class TReplaceCommand final : public TRewriteCommand {
 private:
  void BindArguments(CLI::App& command) override {
    command.add_option("ROW", row_, std::string(ct::kRowHelp))->type_name("")->required();
    command.add_option("FILE", file_, std::string(ct::kInputFileHelp))->type_name("")->required();
  }

  // Syntax only: whether the row exists depends on the section count, which Edit has.
  void CheckArguments() override { CheckRowSyntax({row_}); }

  TEdited Edit(TDatDocument& document, TCommandContext& context,
               std::vector<std::string>& done) override {
    const int row = RowIndex(row_, document.Count(), DatPath());
    try {
      document.Replace(row, file_, LoadInput);
    } catch (const Exception& error) {
      throw FileFailure(file_, error);
    }
    if (context.verbose) done.push_back(Format(ct::kDidReplace, RowNumber(row), file_));
    return TEdited::Changed;
  }

  std::string row_;
  std::string file_;
};

}  // namespace

std::unique_ptr<TCommand> MakeReplaceCommand() {
  return std::make_unique<TReplaceCommand>();
}

}  // namespace dat
