// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/rewrite_command.h"

#include <CLI/CLI.hpp>

#include "cli/command_arguments.h"
#include "cli/dat_open.h"
#include "cli/dat_save.h"

namespace dat {

void TRewriteCommand::Bind(CLI::App& command) {
  BindDatFile(command, dat_path_, layout_.datHelp, layout_.datName);
  // Exactly one of the two calls runs; only the order of registration differs.
  if (!layout_.noWaitLast) BindNoWait(command, no_wait_);
  BindArguments(command);
  if (layout_.noWaitLast) BindNoWait(command, no_wait_);
}

TReport TRewriteCommand::Run(TCommandContext& context) {
  CheckArguments();
  TDatDocument document = OpenToRewrite(dat_path_, no_wait_, context);
  TReport report;
  if (Edit(document, context, report.done) == TEdited::Changed) {
    SaveDat(document, dat_path_, context);
  }
  return report;
}

}  // namespace dat
