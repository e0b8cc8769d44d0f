// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// datpack extract: writes sections to files under the names the window proposes, or under
// names from a template (--name), beside the DAT file or in a folder given with -o (made, with
// the folders above it, when it does not exist), or sends their bytes to standard output
// (--stdout). As in the window, one section that cannot be written does not stop the others;
// names that a template cannot give every section once are refused before anything is written.
//
// The sections are found from their headers and only the rows asked for are decoded, one at a
// time: memory is bounded by the largest section extracted, whatever lies before it. A file
// whose headers do not lead to its end is refused before anything is written, since its rows
// cannot be counted; a row whose data is damaged is reported in its place and the others are
// still written (with --stdout, where a gap would go unseen, the output stops there).
#include <CLI/CLI.hpp>

#include <map>
#include <optional>

#include "cli/cli_texts.h"
#include "cli/command_progress.h"
#include "cli/command_support.h"
#include "cli/dat_source.h"
#include "cli/row_list.h"
#include "document/extract_files.h"
#include "document/name_template.h"
#include "document/section_index.h"
#include "document/section_names.h"
#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/format.h"
#include "platform/make_folders.h"
#include "platform/standard_streams.h"

namespace dat {

namespace {

namespace ct = texts::cli;

// The progress of an extract: the rows' bytes decoded, also inside a large one, and the files
// written (or rows sent to standard output).
class TExtractProgress {
 public:
  TExtractProgress(const std::vector<int>& rows, const TSectionIndex& index, TReadProgress line)
      : line_(std::move(line)) {
    for (const int row : rows) total_ += index.sections[static_cast<std::size_t>(row)].size;
  }

  // For the next row to decode: the bytes of its output decoded so far.
  [[nodiscard]] TProgress Decoding() {
    if (!line_) return {};
    return [this](std::int64_t done, std::int64_t total) {
      line_(written_, decoded_ + done, total_);
      if (done == total) decoded_ += total;
    };
  }
  // One more file written, or kept, or failed.
  void Written() {
    ++written_;
    if (line_) line_(written_, decoded_, total_);
  }

 private:
  TReadProgress line_;
  std::int64_t total_ = 0;
  std::int64_t decoded_ = 0;
  int written_ = 0;
};

class TExtractCommand final : public TCommand {
 public:
  void Bind(CLI::App& command) override {
    BindDatFile(command, dat_path_, ct::kReadDatFileHelp);
    command.add_option("ROW", rows_, std::string(ct::kRowsHelp))->type_name("");
    output_given_ =
        command.add_option("-o,--output", output_folder_, std::string(ct::kOutputFolderHelp))
            ->option_text("DIR");
    name_given_ =
        command.add_option("--name", name_, std::string(ct::kNameHelp))->option_text("TEMPLATE");
    command.add_flag("-n,--no-clobber", keep_existing_, std::string(ct::kNoClobberHelp));
    command.add_flag("-O,--stdout", to_stdout_, std::string(ct::kStdoutHelp));
  }

  TReport Run(TCommandContext& context) override {
    // Standard output takes the bytes: no file is named, so nothing can be kept.
    if (to_stdout_ && (*output_given_ || *name_given_ || keep_existing_)) {
      throw ECommandError(TExitCode::Usage, {}, std::string(ct::kStdoutAlone));
    }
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
    if (to_stdout_) RefuseOutputIntoTheDatFile();
    TDatSource source(dat_path_);
    const TSectionIndex index = IndexSections(source.Stream());
    // A tail is the row after the last section, as the list shows it.
    const int listed = static_cast<int>(index.sections.size()) + (index.result.tailBytes > 0);
    RefuseDamage(index.result, listed, dat_path_);
    std::vector<int> rows = given.Resolve(static_cast<int>(index.sections.size()), dat_path_);
    // All of them when none is given.
    if (given.Empty()) {
      for (int i = 0; i < static_cast<int>(index.sections.size()); ++i) rows.push_back(i);
    }
    TExtractProgress progress(
        rows, index, ExtractingLine(dat_path_, static_cast<int>(rows.size()), context.progress));
    if (to_stdout_) {
      for (const int row : rows) {
        const std::shared_ptr<const TDatSection> section =
            Section(source, index, row, progress.Decoding());
        try {
          WriteStandardOutput(section->Bytes());
        } catch (const Exception& error) {
          throw ECommandError(TExitCode::Failure, std::string(ct::kStandardOutput),
                              MessageWithReason(error));
        }
        progress.Written();
      }
      // The file names are the verbose lines of extract, printed anyway; standard output
      // carries the bytes, so the rows are named on standard error.
      TReport report;
      report.doneOnStandardError = true;
      if (context.verbose) {
        for (const int row : rows) report.done.push_back(Format(ct::kDidWrite, RowNumber(row)));
      }
      return report;
    }
    const std::vector<std::string> named = name_template
                                               ? NamedTargets(source, index, rows, *name_template)
                                               : std::vector<std::string>();
    MakeOutputFolder();

    TReport report;
    report.files.resize(rows.size());
    const std::string base = ProposedBase();
    ExtractFiles(
        rows.size(),
        [&](std::size_t k) {
          const int row = rows[k];
          std::shared_ptr<const TDatSection> section;
          try {
            section = Section(source, index, row, progress.Decoding());
          } catch (const ECommandError& error) {
            report.files[k].path = dat_path_;
            throw Exception(error.Message());
          }
          report.files[k].path =
              name_template ? named[k] : ProposedSectionName(base, row, section->Bytes());
          return TExtractFile{report.files[k].path, std::move(section)};
        },
        TExtractOptions{.keepExisting = keep_existing_},
        [&](std::size_t k, TExtractOutcome outcome, const Exception* error) {
          if (error != nullptr) report.files[k].error = ErrorAbout(report.files[k].path, *error);
          report.files[k].kept = outcome == TExtractOutcome::Kept;
          progress.Written();
        });
    return report;
  }

 private:
  // The section at a row, decoded. ECommandError naming the row when its data is damaged.
  [[nodiscard]] std::shared_ptr<const TDatSection> Section(TDatSource& source,
                                                           const TSectionIndex& index, int row,
                                                           const TProgress& progress = {}) const {
    try {
      return ReadIndexedSection(source.Stream(), index.sections[static_cast<std::size_t>(row)],
                                progress);
    } catch (const Exception& error) {
      throw ECommandError(TExitCode::Failure, dat_path_, SectionMessage(row, error.Message()));
    }
  }

  // A name that is not a folder, or one reached through a link that another user planted in a
  // shared folder, is refused before the DAT file is read; a folder that does not exist is made
  // once the rows are known.
  void CheckOutputFolder() const {
    if (output_folder_.empty()) return;
    std::string link;
    if (const int error = CheckFolderLinks(output_folder_, link)) RefuseFolder(error, link);
    if (FolderExists(output_folder_) || !PathExists(output_folder_)) return;
    throw ECommandError(TExitCode::Failure, output_folder_, std::string(ct::kNotAFolder));
  }

  // Makes what is missing of the folder, and checks again, right before the files are
  // written, the way to what was there.
  void MakeOutputFolder() const {
    if (output_folder_.empty()) return;
    std::string link;
    if (const int error = MakeFolders(output_folder_, link)) RefuseFolder(error, link);
  }

  [[noreturn]] void RefuseFolder(int error, const std::string& link) const {
    if (error == kUntrustedLink) {
      throw ECommandError(TExitCode::Failure, output_folder_,
                          Format(ct::kCannotWriteIntoFolder, link, SystemErrorText(error)));
    }
    throw ECommandError(TExitCode::Failure, output_folder_,
                        Format(ct::kCannotMakeFolder, SystemErrorText(error)));
  }

  // Standard output that is the DAT file itself (`-O >> pack.dat`, or the file that standard
  // input reads) would damage it with every byte written: refused before anything is. Only a
  // regular file can be a DAT file; a terminal or a socket may well be standard input too.
  void RefuseOutputIntoTheDatFile() const {
    if (!IsRegularFile(stdout)) return;
    const std::optional<TFileIdentity> read =
        IsStandardInput(dat_path_) ? IdentityOf(stdin) : IdentityOf(dat_path_);
    if (read && SameFile(*read, IdentityOf(stdout))) {
      throw ECommandError(TExitCode::Usage, std::string(ct::kStandardOutput),
                          std::string(ct::kStdoutIsTheDatFile));
    }
  }

  // The folder the files go into: the one given, or the DAT file's own (the current folder
  // for standard input).
  [[nodiscard]] std::string Folder() const {
    if (!output_folder_.empty()) return WithTrailingSeparator(output_folder_);
    return IsStandardInput(dat_path_) ? std::string() : ExtractFilePath(dat_path_);
  }

  // What every proposed name starts with: the DAT file's name without its extension, in the
  // folder; "section_" for a DAT file from standard input, as the window names the sections
  // of a file without a name.
  [[nodiscard]] std::string ProposedBase() const {
    if (IsStandardInput(dat_path_)) return ExtractBaseName({}, Folder());
    const std::string base = ExtractBaseName(dat_path_, {});
    return Folder() + base.substr(ExtractFilePath(base).size());
  }

  // Each row's name from the template, in the folder. The names are plain file names
  // (name_template.h), so none can reach outside it; two rows must not share one. Each row is
  // decoded for its kind and title and dropped again.
  [[nodiscard]] std::vector<std::string> NamedTargets(TDatSource& source,
                                                      const TSectionIndex& index,
                                                      const std::vector<int>& rows,
                                                      const TNameTemplate& name_template) const {
    const std::string folder = Folder();
    const std::string base = ProposedBase();
    std::map<std::string, int> taken;  // FileNameKey -> row
    std::vector<std::string> targets;
    for (const int row : rows) {
      const std::shared_ptr<const TDatSection> section = Section(source, index, row);
      const std::span<const std::uint8_t> bytes = section->Bytes();
      const TSectionKind kind = IdentifySection(bytes);
      const std::string title = IsLevel(kind) ? SectionTitle(bytes) : std::string();
      // The proposed name starts with the folder, as every target does.
      const std::string proposed = ProposedSectionName(base, row, bytes).substr(folder.size());
      const std::string name = name_template.Expand(TNameFields{row, kind, title, proposed});
      const std::int64_t listed = row + 1;
      const auto [at, fresh] = taken.emplace(FileNameKey(name), row);
      if (!fresh) {
        const std::int64_t first = at->second + 1;
        throw ECommandError(TExitCode::Usage, {}, Format(ct::kSameName, first, listed, name));
      }
      // A section written over the DAT file it comes from would destroy the rest of it.
      std::string target = folder + name;
      if (!IsStandardInput(dat_path_) && SameFile(target, dat_path_)) {
        throw ECommandError(TExitCode::Usage, {}, Format(ct::kNameOfTheDatFile, listed, name));
      }
      targets.push_back(std::move(target));
    }
    return targets;
  }

  std::string dat_path_;
  std::vector<std::string> rows_;
  std::string output_folder_;
  std::string name_;
  CLI::Option* output_given_ = nullptr;
  CLI::Option* name_given_ = nullptr;
  bool keep_existing_ = false;
  bool to_stdout_ = false;
};

}  // namespace

std::unique_ptr<TCommand> MakeExtractCommand() {
  return std::make_unique<TExtractCommand>();
}

}  // namespace dat
