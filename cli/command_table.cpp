// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include <array>

#include "cli/cli_texts.h"
#include "cli/command.h"

namespace dat {

// Holds the fixed list from which DefineArguments builds one parser and one command object per
// entry, in this order.
std::span<const TCommandEntry> Commands() {
  namespace ct = texts::cli;
  // Static storage keeps the returned span valid. The count must match the rows: a spare entry
  // would have a null maker, which DefineArguments would call.
  static constexpr std::array<TCommandEntry, 11> kCommands = {{
      {"list", ct::kListHelp, MakeListCommand},
      {"test", ct::kTestHelp, MakeTestCommand},
      {"extract", ct::kExtractHelp, MakeExtractCommand},
      {"create", ct::kCreateHelp, MakeCreateCommand},
      {"add", ct::kAddHelp, MakeAddCommand},
      {"delete", ct::kDeleteHelp, MakeDeleteCommand},
      {"move", ct::kMoveHelp, MakeMoveCommand},
      {"replace", ct::kReplaceHelp, MakeReplaceCommand},
      {"import", ct::kImportHelp, MakeImportCommand},
      {"diff", ct::kDiffHelp, MakeDiffCommand},
      {"salvage", ct::kSalvageHelp, MakeSalvageCommand},
  }};
  return kCommands;
}

}  // namespace dat
