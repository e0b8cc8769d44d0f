// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The arguments that several datpack commands take alike, bound to a command's fields.
#include <string>
#include <string_view>

#include "cli/command.h"

namespace dat {

// The positional DAT file argument of every command, named FILE.dat unless the command has two.
void BindDatFile(CLI::App& command, std::string& path, std::string_view help,
                 std::string_view name = "FILE.dat");
// The --no-wait flag of the commands that rewrite a DAT file.
void BindNoWait(CLI::App& command, bool& no_wait);
// The --json flag of the commands that can print JSON.
void BindJson(CLI::App& command, bool& json);

}  // namespace dat
