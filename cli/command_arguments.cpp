// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/command_arguments.h"

#include <CLI/CLI.hpp>

#include "cli/cli_texts.h"

namespace dat {

namespace ct = texts::cli;

// Registers arguments that commands share on a CLI11 parser. The parser keeps references to the
// variables and fills them during parsing, so the command's fields must still exist then; a
// missing DAT file argument makes parsing fail.
void BindDatFile(CLI::App& command, std::string& path, std::string_view help,
                 std::string_view name) {
  command.add_option(std::string(name), path, std::string(help))->type_name("")->required();
}

void BindNoWait(CLI::App& command, bool& no_wait) {
  command.add_flag("--no-wait", no_wait, std::string(ct::kNoWaitHelp));
}

void BindJson(CLI::App& command, bool& json) {
  command.add_flag("--json", json, std::string(ct::kJsonHelp));
}

}  // namespace dat
