// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The zsh and fish completion scripts of datpack, written from the same command table that
// its help is made of, so the two never disagree: every command with its help line, every
// option of the program and of each command, DAT files where a DAT file goes, folders after
// -o, any file where a file to store goes. (The bash script is kept by hand, in
// datpack.bash-completion, and held to the help by the tests.)
#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace dat {

// The shells a script is written for, by the name `datpack --completion SHELL` takes.
inline constexpr std::string_view kCompletionShells[] = {"zsh", "fish"};

// The script for `shell` from the parser that holds every command; nothing for an unknown
// shell.
[[nodiscard]] std::optional<std::string> CompletionScript(const CLI::App& program,
                                                          std::string_view shell);

}  // namespace dat
