// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// datpack add: appends each file as a new section, in the order given or, with --sorted, in
// natural order of their names.
#include <CLI/CLI.hpp>

#include "cli/add_inputs.h"
#include "cli/cli_texts.h"
#include "cli/rewrite_command.h"

namespace dat {

namespace {

namespace ct = texts::cli;

class TAddCommand final : public TRewriteCommand {
 private:
  void BindArguments(CLI::App& command) override {
    command.add_option("FILE", files_, std::string(ct::kInputFilesHelp))->type_name("")->required();
    command.add_flag("--sorted", sorted_, std::string(ct::kSortedHelp));
  }

  TEdited Edit(TDatDocument& document, TCommandContext& context,
               std::vector<std::string>& done) override {
    const int first_row = document.Count();
    const std::vector<std::string> files = InputOrder(files_, sorted_);
    AddFilesTo(document, files);
    if (context.verbose) NameAdded(files, first_row, done);
    return TEdited::Changed;
  }

  std::vector<std::string> files_;
  bool sorted_ = false;
};

}  // namespace

std::unique_ptr<TCommand> MakeAddCommand() {
  return std::make_unique<TAddCommand>();
}

}  // namespace dat
