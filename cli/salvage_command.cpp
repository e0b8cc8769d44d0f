// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// datpack salvage: every section of a damaged DAT file that still decodes completely with its
// checksum, copied as it is stored, in order, into a new DAT file; and what was lost, where
// and why (section_salvage.h). The damaged file is opened for reading only, and the new file
// is never the same file as the damaged one, whatever its name.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "cli/cli_texts.h"
#include "cli/command_arguments.h"
#include "cli/command_error.h"
#include "document/dat_file.h"
#include "document/file_bytes.h"
#include "platform/file_system.h"

namespace dat {

namespace {

namespace ct = texts::cli;

TWholeFile LoadDamaged(const std::string& path) {
  try {
    return LoadWholeFile(path);
  } catch (const Exception& error) {
    throw FileFailure(path, error);
  }
}

class TSalvageCommand final : public TCommand {
 public:
  void Bind(CLI::App& command) override {
    command.add_option("DAMAGED.dat", damaged_path_, std::string(ct::kDamagedDatHelp))
        ->type_name("")
        ->required();
    command.add_option("OUT.dat", out_path_, std::string(ct::kSalvageOutHelp))
        ->type_name("")
        ->required();
    command.add_flag("-f,--force", force_, std::string(ct::kSalvageForceHelp));
    BindJson(command, json_);
  }

  TReport Run(TCommandContext& /*context*/) override {
    // With --json, one document whatever happens: a failure is its error object.
    try {
      return Salvage();
    } catch (const ECommandError& error) {
      if (!json_ || error.Code() == TExitCode::Usage) throw;
      TReport report;
      report.form = TOutputForm::Json;
      report.failure = FailureOf(error);
      return report;
    }
  }

 private:
  TReport Salvage() {
    CheckOut();
    const TWholeFile damaged = LoadDamaged(damaged_path_);
    // Again for the file that was opened, in case a name changed in between.
    if (NamesFile(out_path_, damaged.identity)) {
      throw ECommandError(TExitCode::Usage, out_path_, std::string(ct::kSameFile));
    }
    TSalvageFacts facts;
    facts.path = damaged_path_;
    facts.outPath = out_path_;
    const TByteBuffer out = KeptSections(damaged.bytes, facts);
    // The new file's bytes must read back as exactly the kept sections before they are written.
    if (!HoldsSections(out, facts.kept)) {
      throw ECommandError(TExitCode::Failure, out_path_, std::string(ct::kNotWrittenBack));
    }
    Write(out, damaged.identity);

    TReport result;
    result.form = json_ ? TOutputForm::Json : TOutputForm::Text;
    result.salvage = std::move(facts);
    return result;
  }

  // OUT is refused before the damaged file is read when it is the damaged file, when it
  // exists without -f, or when no save may replace it.
  void CheckOut() const {
    if (const std::optional<TFileIdentity> damaged = IdentityOf(damaged_path_)) {
      if (NamesFile(out_path_, *damaged)) {
        throw ECommandError(TExitCode::Usage, out_path_, std::string(ct::kSameFile));
      }
    }
    // Any existing name counts, as for create; with -f a save still refuses what is not a
    // regular file.
    if (!force_ && PathExists(out_path_)) {
      throw ECommandError(TExitCode::Failure, out_path_, std::string(ct::kOutputExists));
    }
    try {
      CheckSaveTarget(out_path_, TIfExists::Replace);
    } catch (const EFileError& error) {
      throw FileFailure(out_path_, error);
    }
  }

  // The sections of `file` that decode, as they are stored, one after another: the new file's
  // bytes. `facts` learns each kept section and each stretch lost.
  static TByteBuffer KeptSections(std::span<const std::uint8_t> file, TSalvageFacts& facts) {
    std::vector<TSectionFacts> sections;
    const TSalvageReport report = SalvageSections(
        file, [&](int row, const TSalvageEntry& entry, std::span<const std::uint8_t> bytes) {
          TSectionFacts section = SectionFactsOf(row, bytes);
          section.compressedSize = entry.size;
          section.checksum = file[static_cast<std::size_t>(entry.offset) + 1];
          sections.push_back(std::move(section));
        });
    facts.kept = report.KeptCount();
    facts.lostBytes = report.LostBytes();
    TByteBuffer out;
    std::size_t kept = 0;
    bool after_lost = false;
    for (const TSalvageEntry& entry : report.entries) {
      TSalvageLine line{entry, std::nullopt};
      if (entry.state == TSalvageEntry::TState::Kept) {
        line.section = std::move(sections[kept++]);
        const auto begin = file.begin() + entry.offset;
        out.insert(out.end(), begin, begin + entry.size);
        after_lost = false;
      } else {
        if (!after_lost) ++facts.lostRanges;
        after_lost = true;
      }
      facts.lines.push_back(std::move(line));
    }
    return out;
  }

  // Replaces OUT in one step, holding its lock if it exists (a rewrite of it running now must
  // not be lost without a word), then reads it back from the disk. The scan takes a while, and
  // OUT may become the damaged file meanwhile (a link to it made, or the file moved to that
  // name): that is checked again as the last step before the new file takes its place, as a
  // save checks for a changed file, and refused as before the scan.
  void Write(std::span<const std::uint8_t> bytes, const TFileIdentity& damaged) const {
    try {
      // Without -f, OUT takes the name only while it is still free.
      SaveFileBytes(out_path_, bytes, force_ ? TIfExists::Replace : TIfExists::Keep,
                    [&](const std::string& destination) {
                      if (NamesFile(out_path_, damaged) || NamesFile(destination, damaged)) {
                        throw ECommandError(TExitCode::Usage, out_path_,
                                            std::string(ct::kSameFile));
                      }
                    });
    } catch (const ENotWrittenBack&) {
      throw ECommandError(TExitCode::Failure, out_path_, std::string(ct::kNotWrittenBack));
    } catch (const EFCreateError& error) {
      if (!force_ && error.ErrorNumber() == EEXIST) {
        throw ECommandError(TExitCode::Failure, out_path_, std::string(ct::kOutputExists));
      }
      throw FileFailure(out_path_, error);
    } catch (const EFileError& error) {
      throw FileFailure(out_path_, error);
    }
  }

  std::string damaged_path_;
  std::string out_path_;
  bool force_ = false;
  bool json_ = false;
};

}  // namespace

std::unique_ptr<TCommand> MakeSalvageCommand() {
  return std::make_unique<TSalvageCommand>();
}

}  // namespace dat
