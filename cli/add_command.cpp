// SPDX-License-Identifier: MIT
// datpack add: appends each file as a new section, in the order given or, with --sorted, in
// natural order of their names.
#include <CLI/CLI.hpp>

#include "cli/cli_texts.h"
#include "cli/command_support.h"

namespace dat {

namespace {

namespace ct = texts::cli;

class TAddCommand final : public TCommand {
 public:
  void Bind(CLI::App& command) override {
    BindDatFile(command, dat_path_, ct::kDatFileHelp);
    BindNoWait(command, no_wait_);
    command.add_option("FILE", files_, std::string(ct::kInputFilesHelp))->type_name("")->required();
    command.add_flag("--sorted", sorted_, std::string(ct::kSortedHelp));
  }

  TReport Run(TCommandContext& context) override {
    TDatDocument document = OpenToRewrite(dat_path_, no_wait_, context);
    AddFilesTo(document, InputOrder(files_, sorted_));
    SaveDat(document, dat_path_, context);
    return {};
  }

 private:
  std::string dat_path_;
  bool no_wait_ = false;
  std::vector<std::string> files_;
  bool sorted_ = false;
};

}  // namespace

std::unique_ptr<TCommand> MakeAddCommand() {
  return std::make_unique<TAddCommand>();
}

}  // namespace dat
