// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// datpack create: a new DAT file with one section per file, in the order given or, with
// --sorted, in natural order of their names; it refuses to replace an existing file unless
// forced. "-" as the new file's name writes it to standard output instead, as tar cf - does:
// the same bytes, refused on a terminal and where standard output is one of the files stored,
// and read back where it is a regular file.
#include <CLI/CLI.hpp>

#include <optional>

#include "cli/add_inputs.h"
#include "cli/cli_texts.h"
#include "cli/command_arguments.h"
#include "cli/dat_open.h"
#include "cli/dat_save.h"
#include "cli/dat_source.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/standard_streams.h"
#include "platform/terminal.h"

namespace dat {

namespace {

namespace ct = texts::cli;

class TCreateCommand final : public TCommand {
 public:
  void Bind(CLI::App& command) override {
    command.add_option("OUT.dat", dat_path_, std::string(ct::kNewDatFileHelp))
        ->type_name("")
        ->required();
    command.add_option("FILE", files_, std::string(ct::kInputFilesHelp))->type_name("");
    command.add_flag("-f,--force", force_, std::string(ct::kForceHelp));
    command.add_flag("--sorted", sorted_, std::string(ct::kSortedHelp));
    BindNoWait(command, no_wait_);
  }

  TReport Run(TCommandContext& context) override {
    CheckStandardInputOnce(files_);
    if (IsStandardOutput(dat_path_)) return CreateOnStandardOutput(context);
    // Whatever has that name counts: a FIFO, a device or a link that points nowhere is never
    // taken for room to write in. With -f, a save still refuses what is not a regular file.
    if (!force_ && PathExists(dat_path_)) {
      throw ECommandError(TExitCode::Failure, dat_path_, std::string(ct::kOutputExists));
    }
    // A name that no file may replace is refused before the inputs are read.
    try {
      CheckSaveTarget(dat_path_, force_ ? TIfExists::Replace : TIfExists::Keep);
    } catch (const EFileError& error) {
      throw FileFailure(dat_path_, error);
    }
    TDatDocument document;
    // A file that is replaced is locked, so that a rewrite of it running now is not lost
    // under the new file without a word.
    if (FileExists(dat_path_)) LockDat(document, dat_path_, no_wait_);
    const std::vector<std::string> files = InputOrder(files_, sorted_);
    AddFilesTo(document, files);
    // Without -f the new file takes the name only if it is still free when the sections are
    // written: a file that appeared meanwhile (another program, a second create) is kept.
    SaveDat(document, dat_path_, context, force_ ? TIfExists::Replace : TIfExists::Keep);
    TReport report;
    if (context.verbose) NameAdded(files, 0, report.done);
    return report;
  }

 private:
  static bool IsStandardOutput(const std::string& path) { return IsStandardInput(path); }

  [[noreturn]] static void RefuseOutput(std::string_view message) {
    throw ECommandError(TExitCode::Usage, std::string(ct::kStandardOutput), std::string(message));
  }

  // Standard output that is a file being stored (`create - a.lvl >> a.lvl`, under any of its
  // names, or the file standard input reads) would be read while it is written: refused
  // before anything is read.
  void RefuseOutputIntoAnInput() const {
    if (!IsRegularFile(stdout)) return;
    const TFileIdentity output = IdentityOf(stdout);
    for (const std::string& file : files_) {
      const std::optional<TFileIdentity> read =
          IsStandardInput(file) ? IdentityOf(stdin) : IdentityOf(file);
      if (read && SameFile(*read, output)) RefuseOutput(Format(ct::kStdoutIsAnInput, file));
    }
  }

  TReport CreateOnStandardOutput(TCommandContext& context) const {
    // A DAT file is binary: on a terminal it would be noise, and could set the terminal's
    // modes.
    if (StandardOutputIsTerminal()) RefuseOutput(ct::kPackToTerminal);
    RefuseOutputIntoAnInput();
    TDatDocument document;
    const std::vector<std::string> files = InputOrder(files_, sorted_);
    AddFilesTo(document, files);
    const TByteBuffer bytes = PackBytes(document, std::string(ct::kStandardOutput), context);
    try {
      WriteStandardOutput(bytes);
      FlushStandardOutput();
    } catch (const Exception& error) {
      throw ECommandError(TExitCode::Failure, std::string(ct::kStandardOutput),
                          MessageWithReason(error));
    }
    CheckWrittenOutput(bytes);
    TReport report;
    report.doneOnStandardError = true;
    if (context.verbose) NameAdded(files, 0, report.done);
    return report;
  }

  // Where standard output is a regular file, the bytes it now holds where they were written
  // must be the pack's: another writer of the same file, or a file system that lost them, is
  // told rather than passed over.
  static void CheckWrittenOutput(std::span<const std::uint8_t> bytes) {
    if (!IsRegularFile(stdout)) return;
    const std::int64_t end = StandardOutputPosition();
    const auto size = static_cast<std::int64_t>(bytes.size());
    // A file that cannot be read again (write permission only) cannot be checked, but its
    // position must still have moved by the pack's size.
    const bool good = end >= size && StandardOutputHolds(end - size, bytes).value_or(true);
    if (!good) {
      throw ECommandError(TExitCode::Failure, std::string(ct::kStandardOutput),
                          std::string(ct::kNotWrittenOut));
    }
  }

  std::string dat_path_;
  std::vector<std::string> files_;
  bool force_ = false;
  bool sorted_ = false;
  bool no_wait_ = false;
};

}  // namespace

std::unique_ptr<TCommand> MakeCreateCommand() {
  return std::make_unique<TCreateCommand>();
}

}  // namespace dat
