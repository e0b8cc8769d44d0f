// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// datpack import: copies sections from another DAT file into one, after its last row or at a
// row. Both files must be intact; the target is rewritten in one step, like every rewrite, and
// holds its lock from before it is read until then.
#include <CLI/CLI.hpp>

#include <optional>
#include <string_view>

#include "cli/cli_texts.h"
#include "cli/dat_open.h"
#include "cli/dat_source.h"
#include "cli/rewrite_command.h"
#include "cli/row_list.h"
#include "cli/row_number.h"
#include "cli/row_text.h"
#include "platform/format.h"

namespace dat {

namespace {

namespace ct = texts::cli;

class TImportCommand final : public TRewriteCommand {
 public:
  TImportCommand()
      : TRewriteCommand(
            {.datName = "TARGET.dat", .datHelp = ct::kTargetDatHelp, .noWaitLast = true}) {}

 private:
  void BindArguments(CLI::App& command) override {
    command.add_option("SOURCE.dat", source_path_, std::string(ct::kSourceDatHelp))
        ->type_name("")
        ->required();
    command.add_option("ROW", rows_, std::string(ct::kSourceRowsHelp))->type_name("")->required();
    at_given_ = command.add_option("--at", at_, std::string(ct::kAtHelp))->option_text("ROW");
  }

  void CheckArguments() override {
    given_.emplace(rows_);
    if (*at_given_) CheckRowSyntax({at_});
    // The source is read as a whole document, which a pipe cannot give it.
    if (IsStandardInput(source_path_)) {
      throw ECommandError(TExitCode::Usage, source_path_,
                          std::string(ct::kStandardInputNotASource));
    }
  }

  TEdited Edit(TDatDocument& target, TCommandContext& context,
               std::vector<std::string>& done) override {
    const TDatDocument source = OpenIntact(source_path_, context);
    const std::vector<int> rows = given_->Resolve(source.Count(), source_path_);
    const int at = *at_given_ ? Place(target.Count()) : target.Count();
    target.Import(source, rows, at);
    if (context.verbose) {
      for (std::size_t i = 0; i < rows.size(); ++i) {
        done.push_back(Format(ct::kDidImport, source_path_, RowNumber(rows[i]),
                              RowNumber(at + static_cast<int>(i))));
      }
    }
    return TEdited::Changed;
  }

  // The 0-based place of --at: any row of the target, or the one after its last.
  [[nodiscard]] int Place(int count) const {
    // The syntax was checked before any file was read.
    const std::optional<std::int64_t> number = DigitsValue(at_);
    const std::int64_t places = std::int64_t{count} + 1;
    if (!number || *number < 1 || *number > places) {
      throw ECommandError(TExitCode::Usage, DatPath(),
                          Format(ct::kNoSuchPlace, at_, RowsOfFile(count), places));
    }
    return static_cast<int>(*number - 1);
  }

  std::string source_path_;
  std::vector<std::string> rows_;
  // The rows, once their syntax has been checked.
  std::optional<TRowList> given_;
  std::string at_;
  CLI::Option* at_given_ = nullptr;
};

}  // namespace

std::unique_ptr<TCommand> MakeImportCommand() {
  return std::make_unique<TImportCommand>();
}

}  // namespace dat
