// SPDX-License-Identifier: MIT
// datpack extract: writes sections to files under the names the window proposes, or under
// names from a template (--name), beside the DAT file or in a folder given with -o. As in the
// window, one section that cannot be written does not stop the others; names that a template
// cannot give every section once are refused before anything is written.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <system_error>

#include "cli/cli_texts.h"
#include "cli/command_support.h"
#include "cli/row_list.h"
#include "document/name_template.h"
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
    name_given_ =
        command.add_option("--name", name_, std::string(ct::kNameHelp))->option_text("TEMPLATE");
  }

  TReport Run(TCommandContext& context) override {
    const TRowList given(rows_);
    std::optional<TNameTemplate> name_template;
    if (*name_given_) {
      try {
        name_template.emplace(name_);
      } catch (const ENameTemplateError& error) {
        throw ECommandError(TExitCode::Usage, {}, error.Message());
      }
    }
    CheckOutputFolder();
    const TDatDocument document = OpenIntact(dat_path_, context);
    std::vector<int> rows = given.Resolve(document.Count(), dat_path_);
    // All of them when none is given.
    if (given.Empty()) {
      for (int i = 0; i < document.Count(); ++i) rows.push_back(i);
    }
    const std::vector<std::string> targets = name_template
                                                 ? NamedTargets(document, rows, *name_template)
                                                 : ProposedTargets(document, rows);

    TReport report;
    for (const std::string& target : targets) report.files.push_back(TWrittenFile{target, {}});
    document.ExtractRows(rows, targets, [&](std::size_t k, const Exception* error) {
      if (error != nullptr) report.files[k].error = MessageWithReason(*error);
      context.progress.Show(
          Format(ct::kProgressExtracting,
                 {static_cast<std::int64_t>(k + 1), static_cast<std::int64_t>(rows.size())}));
    });
    return report;
  }

 private:
  void CheckOutputFolder() const {
    if (output_folder_.empty() || FolderExists(output_folder_)) return;
    const bool exists = PathExists(output_folder_);
    throw ECommandError(TExitCode::Failure, output_folder_,
                        std::string(exists ? ct::kNotAFolder : ct::kNoSuchFolder));
  }

  // The folder the files go into: the one given, or the DAT file's own.
  [[nodiscard]] std::string Folder() const {
    return output_folder_.empty() ? ExtractFilePath(dat_path_)
                                  : WithTrailingSeparator(output_folder_);
  }

  [[nodiscard]] std::vector<std::string> ProposedTargets(const TDatDocument& document,
                                                         const std::vector<int>& rows) const {
    const std::string executable_folder = ExtractFilePath(ExecutablePath());
    std::vector<std::string> targets;
    for (const int row : rows) {
      std::string target = document.ProposedName(row, executable_folder);
      // The proposed file name, in the folder given instead of its own.
      if (!output_folder_.empty())
        target = Folder() + target.substr(ExtractFilePath(target).size());
      targets.push_back(std::move(target));
    }
    return targets;
  }

  // Each row's name from the template, in the folder. The names are plain file names
  // (name_template.h), so none can reach outside it; two rows must not share one.
  [[nodiscard]] std::vector<std::string> NamedTargets(const TDatDocument& document,
                                                      const std::vector<int>& rows,
                                                      const TNameTemplate& name_template) const {
    const std::string folder = Folder();
    std::map<std::string, int> taken;  // FileNameKey -> row
    std::vector<std::string> targets;
    for (const int row : rows) {
      const std::span<const std::uint8_t> bytes = document.Bytes(row);
      const TSectionKind kind = IdentifySection(bytes);
      const std::string title = IsLevel(kind) ? SectionTitle(bytes) : std::string();
      const std::string name = name_template.Expand(TNameFields{row, kind, title});
      const std::int64_t listed = row + 1;
      if (name.empty()) throw ECommandError(TExitCode::Usage, {}, Format(ct::kEmptyName, {listed}));
      const auto [at, fresh] = taken.emplace(FileNameKey(name), row);
      if (!fresh) {
        const std::int64_t first = at->second + 1;
        throw ECommandError(TExitCode::Usage, {}, Format(ct::kSameName, {first, listed, name}));
      }
      // A section written over the DAT file it comes from would destroy the rest of it.
      std::string target = folder + name;
      if (SameFile(target, dat_path_)) {
        throw ECommandError(TExitCode::Usage, {}, Format(ct::kNameOfTheDatFile, {listed, name}));
      }
      targets.push_back(std::move(target));
    }
    return targets;
  }

  std::string dat_path_;
  std::vector<std::string> rows_;
  std::string output_folder_;
  std::string name_;
  CLI::Option* name_given_ = nullptr;
};

}  // namespace

std::unique_ptr<TCommand> MakeExtractCommand() {
  return std::make_unique<TExtractCommand>();
}

}  // namespace dat
