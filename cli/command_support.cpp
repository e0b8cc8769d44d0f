// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/command_support.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <exception>
#include <new>
#include <system_error>

#include "cli/cli_texts.h"
#include "cli/command_progress.h"
#include "document/natural_order.h"
#include "document/section_kind.h"
#include "platform/format.h"

namespace dat {

namespace ct = texts::cli;

// Takes a DAT file through a command: lock, open, check for damage, then save or pack, with files
// added in between. Errors of the layers below become ECommandErrors that carry the path, while
// damage found on opening comes back as data until RefuseDamage throws it. Rows are indices from 0
// in the code and numbers from 1 in messages, with RowNumber converting between them.
std::string SectionMessage(int index, std::string_view message) {
  return Format(ct::kDamagedSection, RowNumber(index), message);
}

std::string RowNumber(int index) {
  // Index 1 becomes "02", and index 11 becomes "12".
  return ZeroPad(index + 1, 2);
}

std::string RowLine(const TDatDocument& document, int index) {
  return SectionFactsOf(index, document.Sections().Items(index)).line;
}

void NameAdded(const std::vector<std::string>& files, int first_row,
               std::vector<std::string>& done) {
  for (std::size_t i = 0; i < files.size(); ++i) {
    done.push_back(Format(ct::kDidAdd, files[i], RowNumber(first_row + static_cast<int>(i))));
  }
}

std::string SectionCount(int count) {
  // Only exactly one is singular, so an empty file gives "0 sections".
  if (count == 1) return std::string(ct::kOneSection);
  return Format(ct::kSections, std::int64_t{count});
}

void BindDatFile(CLI::App& command, std::string& path, std::string_view help,
                 std::string_view name) {
  command.add_option(std::string(name), path, std::string(help))->type_name("")->required();
}

void BindNoWait(CLI::App& command, bool& no_wait) {
  command.add_flag("--no-wait", no_wait, std::string(ct::kNoWaitHelp));
}

void LockDat(TDatDocument& document, const std::string& path, bool no_wait) {
  try {
    // Fail gives up at once when the file is locked elsewhere, while Block waits for it.
    document.Lock(path, no_wait ? TFileLock::TWait::Fail : TFileLock::TWait::Block);
  } catch (const EFileError& error) {
    throw FileFailure(path, error);
  }
}

TOpenResult OpenDat(TDatDocument& document, const std::string& path, TCommandContext& context) {
  try {
    // Damage does not end up in the handler below: it is in the returned result, which the caller
    // has to check.
    return document.Open(path, ReadingLine(path, context.progress));
  } catch (const EFileError& error) {
    throw FileFailure(path, error);
  }
}

TOpenResult ReadEachSection(TDatSource& source, const TSectionVisitor& visit,
                            TCommandContext& context) {
  // Hands the sections to the visitor without filling a document. Nothing is caught here, so
  // errors from the scan or the visitor reach the caller unchanged.
  return ScanDat(source.Stream(), visit, ReadingLine(source.Path(), context.progress));
}

std::optional<TFailure> DamageOf(const TOpenResult& opened, int sections, const std::string& path) {
  // Damage is looked at before leftover bytes, so a file with both reports the damaged section.
  if (opened.damage) {
    return TFailure{TExitCode::Failure, path,
                    SectionMessage(opened.damage->row, opened.damage->message)};
  }
  if (opened.tailBytes > 0) {
    return TFailure{
        TExitCode::Failure, path,
        SectionMessage(sections - 1, Format(ct::kTruncatedTail, std::int64_t{opened.tailBytes}))};
  }
  return std::nullopt;
}

void RefuseDamage(const TOpenResult& opened, int sections, const std::string& path) {
  // Throws what DamageOf found, for commands that cannot go on; a command that reports damage as a
  // result can call DamageOf itself.
  if (const std::optional<TFailure> damage = DamageOf(opened, sections, path)) {
    throw ECommandError(damage->code, damage->path, damage->message);
  }
}

TDatDocument OpenIntact(const std::string& path, TCommandContext& context) {
  TDatDocument document;
  const TOpenResult opened = OpenDat(document, path, context);
  // Checked before the document is returned, so a caller does not get one with sections missing
  // through damage.
  RefuseDamage(opened, document.Count(), path);
  return document;
}

TDatDocument OpenToRewrite(const std::string& path, bool no_wait, TCommandContext& context) {
  // Comes first because a rewrite has to save to the path it read, which standard input does not
  // allow.
  RefuseStandardInput(path);
  TDatDocument document;
  // The lock is taken before reading. In the other order another program could change the file in
  // between, and the edit would start from old contents.
  LockDat(document, path, no_wait);
  const TOpenResult opened = OpenDat(document, path, context);
  RefuseDamage(opened, document.Count(), path);
  return document;
}

TByteBuffer PackBytes(TDatDocument& document, const std::string& name, TCommandContext& context) {
  document.SetWriteOptions({.threads = context.threads});
  try {
    // The name only labels the progress line and the errors; the packed bytes go back to the
    // caller.
    return document.SaveToBytes(WritingLine(name, context.progress));
  } catch (const EItemError& error) {
    // An item error's index is the section's row: index 4 is reported as "section #05".
    throw ECommandError(TExitCode::Failure, name, SectionMessage(error.Index(), error.Message()));
  }
}

void SaveDat(TDatDocument& document, const std::string& path, TCommandContext& context,
             TIfExists if_exists) {
  document.SetWriteOptions({.threads = context.threads});
  try {
    // Refuse stops the save when the file has changed since it was read, which arrives below as
    // EChangedOnDisk. Handlers are tried in order, so the specific ones must stay above
    // EFileError.
    document.SaveAs(path, WritingLine(path, context.progress), TIfChanged::Refuse, if_exists);
  } catch (const EChangedOnDisk&) {
    throw ECommandError(TExitCode::Failure, path, std::string(ct::kChangedMeanwhile));
  } catch (const EFCreateError& error) {
    // The name was taken while the sections were compressed.
    if (if_exists == TIfExists::Keep && error.ErrorNumber() == EEXIST) {
      throw ECommandError(TExitCode::Failure, path, std::string(ct::kOutputExists));
    }
    throw FileFailure(path, error);
  } catch (const EFileError& error) {
    throw FileFailure(path, error);
  } catch (const EItemError& error) {
    throw ECommandError(TExitCode::Failure, path, SectionMessage(error.Index(), error.Message()));
  }
}

std::vector<std::string> InputOrder(std::vector<std::string> files, bool sorted) {
  // Sorts the function's own copy, so the caller's list keeps its order.
  if (sorted) SortByNaturalName(files);
  return files;
}

void AddFilesTo(TDatDocument& document, const std::vector<std::string>& files) {
  // Runs before anything is added, so a list that names "-" twice leaves the document untouched.
  CheckStandardInputOnce(files);
  try {
    static_cast<void>(document.AddFiles(files, {}, LoadInput));
  } catch (const EItemError& error) {
    // The index counts within the list passed to AddFiles, so index 2 is the third file.
    const std::string& file = files[static_cast<std::size_t>(error.Index())];
    if (!error.Cause()) throw FileFailure(file, error);
    // The file's own error, which may name the file as the error line does.
    try {
      // Throws the stored error again to sort it by type; a cause that matches neither handler
      // leaves as it is.
      std::rethrow_exception(error.Cause());
    } catch (const Exception& cause) {
      throw FileFailure(file, cause);
    } catch (const std::bad_alloc&) {
      // Running out of memory is not an Exception, so the item error supplies the message and the
      // file is still named.
      throw FileFailure(file, error);
    }
  }
}

void BindJson(CLI::App& command, bool& json) {
  command.add_flag("--json", json, std::string(ct::kJsonHelp));
}

TFailure FailureOf(const ECommandError& error) {
  // Copies the parts out, so the report can keep them after the exception is gone.
  return TFailure{error.Code(), error.Path(), error.Message()};
}

}  // namespace dat
