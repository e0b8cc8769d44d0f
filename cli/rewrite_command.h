// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The commands that rewrite a DAT file (add, delete, move, replace, import) share one course:
// the DAT file and --no-wait as arguments; the command's own arguments checked before any file
// is touched; the file locked, read whole and refused when damaged (OpenToRewrite); the edit;
// and the save that replaces the file in one step. Each command writes only its arguments,
// its checks and its edit.
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_texts.h"
#include "cli/command.h"
#include "document/dat_document.h"

namespace dat {

class TRewriteCommand : public TCommand {
 public:
  void Bind(CLI::App& command) final;
  [[nodiscard]] TReport Run(TCommandContext& context) final;

 protected:
  // Whether the edit changed the document: an unchanged one is not saved, so the file keeps
  // its bytes rather than being recompressed.
  enum class TEdited { Changed, Unchanged };

  // How the DAT file is named in the help, and where --no-wait stands among the options the
  // help lists: after the DAT file, or after the command's own arguments.
  struct TLayout {
    std::string_view datName = "FILE.dat";
    std::string_view datHelp = texts::cli::kDatFileHelp;
    bool noWaitLast = false;
  };

  TRewriteCommand() = default;
  explicit TRewriteCommand(TLayout layout) : layout_(layout) {}

  // The command's own arguments.
  virtual void BindArguments(CLI::App& command) = 0;
  // Checks what can be checked without a file (row syntax, standard input), before the DAT
  // file is locked or read. ECommandError when the arguments are wrong.
  virtual void CheckArguments() {}
  // Edits the intact document read from the DAT file, and with -v (context.verbose) names
  // what it did in `done`, said once the file is saved. ECommandError when the edit cannot be
  // made: nothing is saved then.
  [[nodiscard]] virtual TEdited Edit(TDatDocument& document, TCommandContext& context,
                                     std::vector<std::string>& done) = 0;

  [[nodiscard]] const std::string& DatPath() const { return dat_path_; }

 private:
  TLayout layout_;
  std::string dat_path_;
  bool no_wait_ = false;
};

}  // namespace dat
