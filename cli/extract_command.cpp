// datpack extract: writes sections to files under the names the window proposes, beside the
// DAT file or in a folder given with -o. As in the window, one section that cannot be written
// does not stop the others.
#include <CLI/CLI.hpp>

#include <set>

#include "cli/cli_texts.h"
#include "cli/command_support.h"
#include "platform/file_system.h"
#include "platform/format.h"

namespace dat {

namespace {

namespace ct = texts::cli;

class TExtractCommand final : public TCommand {
 public:
  void Bind(CLI::App& command) override {
    BindDatFile(command, dat_path_, ct::kDatFileHelp);
    command.add_option("ROW", rows_, std::string(ct::kRowsHelp))->type_name("");
    command.add_option("-o,--output", output_folder_, std::string(ct::kOutputFolderHelp))
        ->option_text("DIR");
  }

  TReport Run(TCommandContext& context) override {
    CheckRowSyntax(rows_);
    CheckOutputFolder();
    const TDatDocument document = OpenIntact(dat_path_, context);
    const std::vector<int> rows = Rows(document.Count());

    const std::string executable_folder = ExtractFilePath(ExecutablePath());
    TReport report;
    for (const int row : rows) {
      std::string target = document.ProposedName(row, executable_folder);
      if (!output_folder_.empty()) {
        // The proposed file name, in the folder given instead of its own.
        target =
            WithTrailingSeparator(output_folder_) + target.substr(ExtractFilePath(target).size());
      }
      TWrittenFile& written = report.files.emplace_back(TWrittenFile{target, {}});
      try {
        document.ExtractRow(row, target);
      } catch (const Exception& error) {
        written.error = error.Message();
      }
      context.progress.Show(
          Format(ct::kProgressExtracting, {static_cast<std::int64_t>(report.files.size()),
                                           static_cast<std::int64_t>(rows.size())}));
    }
    return report;
  }

 private:
  void CheckOutputFolder() const {
    if (output_folder_.empty() || FolderExists(output_folder_)) return;
    const bool exists = FileExists(output_folder_);
    throw ECommandError(TExitCode::Failure, output_folder_,
                        std::string(exists ? ct::kNotAFolder : ct::kNoSuchFolder));
  }

  // The rows in the order given, each once; all of them when none is given.
  [[nodiscard]] std::vector<int> Rows(int count) const {
    std::vector<int> rows;
    if (rows_.empty()) {
      for (int i = 0; i < count; ++i) rows.push_back(i);
      return rows;
    }
    std::set<int> seen;
    for (const std::string& row : rows_) {
      const int index = RowIndex(row, count, dat_path_);
      if (seen.insert(index).second) rows.push_back(index);
    }
    return rows;
  }

  std::string dat_path_;
  std::vector<std::string> rows_;
  std::string output_folder_;
};

}  // namespace

std::unique_ptr<TCommand> MakeExtractCommand() {
  return std::make_unique<TExtractCommand>();
}

}  // namespace dat
