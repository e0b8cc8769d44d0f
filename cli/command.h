// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// One datpack subcommand: its arguments, bound to its own fields, and its run, which returns
// what it found and did as data for the printer. Commands print nothing themselves.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_error.h"
#include "cli/pack_facts.h"
#include "cli/progress_line.h"

namespace CLI {
class App;
}

namespace dat {

// A file a command wrote, or failed to write (then `error` holds the message), or kept as it was
// (extract -n).
struct TWrittenFile {
  std::string path;
  std::string error;
  bool kept = false;
};

// A check that found nothing wrong: the file and its number of sections.
struct TIntactSummary {
  std::string path;
  int sections = 0;
};

// How a command's findings are printed: as lines of text, or as one JSON document.
enum class TOutputForm { Text, Json };

struct TReport;

// Where a command prints, while it runs, what grows with its files: a list's rows, a diff's
// lines, the parts of a JSON document. Nothing of it is held, so a file of a million sections
// costs no more memory than one of ten. The printer is behind it (printer.h); quiet, it prints
// none of it.
class TOutput {
 public:
  virtual ~TOutput() = default;
  // A line that may hold what came from the files: printed with its controls escaped.
  virtual void Row(std::string_view line) = 0;
  // A part of a JSON document, printed as it is.
  virtual void Json(std::string_view text) = 0;
  // The report of one file of several, printed as soon as that file is done, in the order
  // the final report would be; returns the exit code it ends with (list and test of several
  // files).
  virtual TExitCode Part(const TReport& report) = 0;
};

// Everything a command has to say once it has run, in the order it is printed, after what it
// printed as it ran: the summary, the JSON document if it did not write it itself, the files
// written, then what ended it.
struct TReport {
  TOutputForm form = TOutputForm::Text;
  // The command wrote its JSON document as it ran, complete with its error: only the error
  // line is left to print.
  bool jsonWritten = false;
  std::optional<TIntactSummary> summary;
  // diff: two files that differ end with exit code 1 although nothing failed.
  bool differs = false;
  // salvage: anything lost ends with exit code 1 although nothing failed.
  std::optional<TSalvageFacts> salvage;
  std::vector<TWrittenFile> files;
  std::optional<TFailure> failure;
  // With -v, what the command did, one line for each file added, replaced or extracted and
  // each row deleted or moved; filled only once the command has succeeded, so nothing is said
  // to be done that a failed save undid. On standard output, or on standard error where
  // standard output carries the data (create -, extract -O).
  std::vector<std::string> done;
  bool doneOnStandardError = false;
  // The worst exit code of the parts printed as the command ran (TOutput::Part).
  TExitCode partsCode = TExitCode::Success;
};

// What a running command may use besides its arguments.
struct TCommandContext {
  TProgressLine& progress;
  TOutput& output;
  // Threads that compress when a command writes a DAT file; 0 takes the program's count.
  int threads = 0;
  // -v and not -q: the report names what the command did (TReport::done).
  bool verbose = false;
};

class TCommand {
 public:
  virtual ~TCommand() = default;
  // Declares the arguments on the command's own parser.
  virtual void Bind(CLI::App& command) = 0;
  // Runs with the parsed arguments. ECommandError, when it ends early, stands for a report
  // holding only that failure.
  [[nodiscard]] virtual TReport Run(TCommandContext& context) = 0;
  // The exit code of a failure that is not wrong usage: a file that cannot be read or written,
  // damaged data. Failure, but a command whose exit code 1 means something else gives another.
  [[nodiscard]] virtual TExitCode TroubleCode() const { return TExitCode::Failure; }
};

// One line of the command table: the word, its help text and how to make the command.
struct TCommandEntry {
  std::string_view name;
  std::string_view help;
  std::unique_ptr<TCommand> (*make)();
};

// Every subcommand, in the order the help lists them.
[[nodiscard]] std::span<const TCommandEntry> Commands();

// The units, each in its own file.
std::unique_ptr<TCommand> MakeListCommand();
std::unique_ptr<TCommand> MakeTestCommand();
std::unique_ptr<TCommand> MakeExtractCommand();
std::unique_ptr<TCommand> MakeCreateCommand();
std::unique_ptr<TCommand> MakeAddCommand();
std::unique_ptr<TCommand> MakeDeleteCommand();
std::unique_ptr<TCommand> MakeMoveCommand();
std::unique_ptr<TCommand> MakeReplaceCommand();
std::unique_ptr<TCommand> MakeImportCommand();
std::unique_ptr<TCommand> MakeDiffCommand();
std::unique_ptr<TCommand> MakeSalvageCommand();

}  // namespace dat
