// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/dat_pack.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "cli/cli_texts.h"
#include "cli/command.h"
#include "cli/completion_script.h"
#include "cli/dat_source.h"
#include "cli/help_format.h"
#include "cli/printer.h"
#include "dat_version.h"
#include "platform/errors.h"
#include "platform/format.h"
#include "platform/platform_texts.h"
#include "platform/thread_count.h"

namespace dat {

namespace {

namespace ct = texts::cli;

std::string Text(std::string_view text) {
  return std::string(text);
}

// The first argument that is not an option: the command, when the parser found none.
std::string FirstWord(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] != '-') return argv[i];
  }
  return {};
}

// A command's parser and the command whose fields it fills.
struct TBoundCommand {
  CLI::App* parser;
  std::unique_ptr<TCommand> command;
};

// Runs the command; whatever ends it early becomes the report's failure.
TReport RunReport(TCommand& command, TCommandContext& context) {
  try {
    return command.Run(context);
  } catch (...) {
    TReport report;
    report.failure = FailureOf(std::current_exception());
    return report;
  }
}

TReport RunCommand(TCommand& command, TCommandContext& context) {
  TReport report = RunReport(command, context);
  if (report.failure && report.failure->code == TExitCode::Failure) {
    report.failure->code = command.TroubleCode();
  }
  return report;
}

// "-" after "--" is a file of that name, not standard input (dat_source.h).
std::vector<std::string> Arguments(int argc, const char* const* argv) {
  std::vector<std::string> arguments(argv, argv + argc);
  const auto end_of_options =
      std::find(arguments.begin() + std::min(argc, 1), arguments.end(), "--");
  for (auto argument = end_of_options; argument != arguments.end(); ++argument) {
    if (*argument == kStandardInputName) *argument = kFileNamedDash;
  }
  return arguments;
}

// The option a failed parse stumbled on, when neither the program nor the command it comes
// after knows it: the parser itself would only say that a command is missing, or that an
// argument was not expected.
std::optional<std::string> UnrecognizedOption(const CLI::App& app,
                                              const std::vector<std::string>& arguments) {
  const CLI::App* scope = &app;
  const auto known = [&](const std::string& name) -> const CLI::Option* {
    if (const CLI::Option* option = scope->get_option_no_throw(name)) return option;
    return app.get_option_no_throw(name);  // -q, -v and --threads may follow the command
  };
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& word = arguments[i];
    if (word == "--") break;
    if (word.size() < 2 || word[0] != '-') {
      if (scope == &app) {
        for (const CLI::App* command : app.get_subcommands({})) {
          if (command->check_name(word)) scope = command;
        }
      }
      continue;
    }
    const bool long_form = word[1] == '-';
    const std::size_t equals = word.find('=');
    // The name as written: --name for a long one, -x for the first of a bundle of short ones.
    const std::string name = long_form ? word.substr(0, equals) : word.substr(0, 2);
    const CLI::Option* option = known(name);
    if (option == nullptr) return name;
    const bool takes_value = option->get_items_expected_min() > 0;
    if (!long_form && !takes_value) {
      // -qn: each letter a flag of its own, up to one that takes the rest as its value.
      for (std::size_t letter = 2; letter < word.size(); ++letter) {
        const std::string flag{'-', word[letter]};
        const CLI::Option* bundled = known(flag);
        if (bundled == nullptr) return flag;
        if (bundled->get_items_expected_min() > 0) break;
      }
      continue;
    }
    const bool value_attached = long_form ? equals != std::string::npos : word.size() > 2;
    if (takes_value && !value_attached) ++i;
  }
  return std::nullopt;
}

// DAT_THREADS decides the thread count when --threads does not: a value that is not a count is
// refused as --threads refuses it, instead of being passed over in silence.
std::optional<std::string> ThreadsVariableError(int threads_option) {
  if (threads_option != 0) return std::nullopt;
  const std::optional<std::string> value = InvalidThreadsVariable();
  if (!value) return std::nullopt;
  return Format(ct::kBadThreadsVariable, *value);
}

// `datpack --completion SHELL` prints the completion script for that shell; the build writes
// the installed scripts with it. Not in the help: it is for the build, not for users.
constexpr std::string_view kCompletionOption = "--completion";

void PrintUsageHint() {
  std::fwrite(ct::kUsageHint.data(), 1, ct::kUsageHint.size(), stderr);
  std::fputc('\n', stderr);
}

// The options of the program itself, which may come before or after the command's name.
struct TProgramOptions {
  bool quiet = false;
  bool verbose = false;
  int threads = 0;
};

// The parser of the program's options and of every command's, each bound to its fields.
std::vector<TBoundCommand> DefineArguments(CLI::App& app, TProgramOptions& options) {
  // Before the commands are added, which take the parent's formatter.
  app.formatter(std::make_shared<THelpFormatter>());
  app.footer(Text(ct::kFooter));
  app.set_version_flag("-V,--version", Format(ct::kVersion, kProgramVersion),
                       Text(ct::kVersionHelp));
  app.require_subcommand(1);
  // -q and -v may also come after the command's name: the command hands the options it does not
  // know to the program.
  app.fallthrough();
  app.add_flag("-q,--quiet", options.quiet, Text(ct::kQuietHelp));
  app.add_flag("-v,--verbose", options.verbose, Text(ct::kVerboseHelp));
  app.add_option("--threads", options.threads, Text(ct::kThreadsHelp))
      ->option_text("N")
      ->check(CLI::Range(1, 1024));
  std::vector<TBoundCommand> commands;
  for (const TCommandEntry& entry : Commands()) {
    TBoundCommand& bound = commands.emplace_back(
        TBoundCommand{app.add_subcommand(Text(entry.name), Text(entry.help)), entry.make()});
    bound.command->Bind(*bound.parser);
  }
  return commands;
}

// `datpack --completion SHELL`: the script, and the exit code.
TExitCode PrintCompletion(const CLI::App& app, const char* shell, TPrinter& printer) {
  if (const std::optional<std::string> script = CompletionScript(app, shell)) {
    std::fwrite(script->data(), 1, script->size(), stdout);
    return std::fflush(stdout) == 0 ? TExitCode::Success : TExitCode::Failure;
  }
  printer.Error({}, Format(ct::kUnknownShell, shell));
  return TExitCode::Usage;
}

// What a parse that ends the program says: help and version, which are "errors" with exit
// code 0 that print to standard output, or what was wrong with the arguments.
// `command` is the first word that is not an option, as given.
TExitCode EndOfParse(CLI::App& app, const CLI::ParseError& error,
                     const std::vector<std::string>& arguments, const std::string& command,
                     TPrinter& printer) {
  if (error.get_exit_code() == 0) {
    // What a failed write leaves in errno is its reason; nothing else here sets it.
    errno = 0;
    app.exit(error);
    if (std::cout.flush().fail()) {
      printer.Error(Text(ct::kStandardOutput), MessageWithReason(EWriteError({}, errno)));
      return TExitCode::Failure;
    }
    return TExitCode::Success;
  }
  const auto named = [&](CLI::App* sub) { return sub->check_name(command); };
  if (const std::optional<std::string> option = UnrecognizedOption(app, arguments)) {
    printer.Error({}, Format(ct::kUnrecognizedOption, *option));
  } else if (app.get_subcommands().empty() && !command.empty() &&
             app.get_subcommands(named).empty()) {
    printer.Error({}, Format(ct::kUnknownCommand, command));
  } else {
    printer.Error({}, error.what());
  }
  PrintUsageHint();
  return TExitCode::Usage;
}

// Parses the arguments; the exit code when that ends the program.
std::optional<TExitCode> Parse(CLI::App& app, int argc, const char* const* argv,
                               const TProgramOptions& options, TPrinter& printer) {
  const std::vector<std::string> arguments = Arguments(argc, argv);
  std::vector<const char*> words;
  for (const std::string& argument : arguments) words.push_back(argument.c_str());
  try {
    app.parse(argc, words.data());
  } catch (const CLI::ParseError& error) {
    return EndOfParse(app, error, arguments, FirstWord(argc, argv), printer);
  }
  if (const std::optional<std::string> problem = ThreadsVariableError(options.threads)) {
    printer.Error({}, *problem);
    PrintUsageHint();
    return TExitCode::Usage;
  }
  return std::nullopt;
}

// How the command that ran ended.
struct TRunEnd {
  TExitCode code = TExitCode::Success;
  // The command's code for trouble (TCommand::TroubleCode).
  TExitCode trouble = TExitCode::Failure;
  // It ended on a failed write to standard output and has said so, with the reason.
  bool outputFailed = false;
};

// Runs the command that was named and prints its report.
TRunEnd RunNamedCommand(const std::vector<TBoundCommand>& commands, TCommandContext& context,
                        TPrinter& printer) {
  TRunEnd end;
  for (const TBoundCommand& bound : commands) {
    if (!bound.parser->parsed()) continue;
    end.trouble = bound.command->TroubleCode();
    try {
      const TReport report = RunCommand(*bound.command, context);
      context.progress.Clear();
      end.code = printer.Render(report);
      end.outputFailed = report.failure && report.failure->path == Text(ct::kStandardOutput);
    } catch (const std::bad_alloc&) {
      // Not even the report could be made or printed: the error line alone, which needs no
      // memory, rather than an abort.
      printer.OutOfMemory();
      end.code = end.trouble;
    }
  }
  return end;
}

// A full disk or a broken device behind standard output must not pass for success, nor for
// the answer of a diff. The bytes still in the buffer fail again here; that is said once.
// Where standard output is not buffered (a pipe on Windows) the write itself failed, and
// what it left in errno is the reason.
TExitCode CheckStandardOutput(const TRunEnd& end, TPrinter& printer) {
  const int flush_error = std::fflush(stdout) != 0 || std::ferror(stdout) != 0 ? errno : 0;
  if (flush_error == 0 && std::ferror(stdout) == 0) return end.code;
  if (!end.outputFailed) {
    printer.Error(Text(ct::kStandardOutput), MessageWithReason(EWriteError({}, flush_error)));
  }
  if (end.code == TExitCode::Success || end.trouble != TExitCode::Failure) return end.trouble;
  return end.code;
}

}  // namespace

int TDatPack::Run(int argc, const char* const* argv) {
  TProgressLine progress;
  TPrinter printer(progress);
  CLI::App app{Text(ct::kDescription), Text(ct::kProgramName)};
  TProgramOptions options;
  const std::vector<TBoundCommand> commands = DefineArguments(app, options);
  if (argc == 3 && argv[1] == kCompletionOption) {
    return static_cast<int>(PrintCompletion(app, argv[2], printer));
  }
  if (const std::optional<TExitCode> ended = Parse(app, argc, argv, options, printer)) {
    return static_cast<int>(*ended);
  }
  if (options.quiet) {
    progress.Silence();
    printer.SetQuiet(true);
  }
  TCommandContext context{progress, printer, options.threads, options.verbose && !options.quiet};
  return static_cast<int>(
      CheckStandardOutput(RunNamedCommand(commands, context, printer), printer));
}

}  // namespace dat
