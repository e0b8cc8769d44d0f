// SPDX-License-Identifier: MIT
// datpack create: a new DAT file with one section per file, in the order given or, with
// --sorted, in natural order of their names; it refuses to replace an existing file unless
// forced.
#include <CLI/CLI.hpp>

#include "cli/cli_texts.h"
#include "cli/command_support.h"
#include "platform/atomic_file.h"
#include "platform/file_system.h"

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
    RefuseStandardInput(dat_path_);
    CheckStandardInputOnce(files_);
    // Whatever has that name counts: a FIFO, a device or a link that points nowhere is never
    // taken for room to write in. With -f, a save still refuses what is not a regular file.
    if (!force_ && PathExists(dat_path_)) {
      throw ECommandError(TExitCode::Failure, dat_path_, std::string(ct::kOutputExists));
    }
    // A name that no file may replace is refused before the inputs are read.
    try {
      TAtomicFile::CheckTarget(dat_path_,
                               force_ ? TTargetRule::FollowLinks : TTargetRule::MustBeNew);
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
