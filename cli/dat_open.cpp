// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/dat_open.h"

#include "cli/cli_texts.h"
#include "cli/command_progress.h"
#include "cli/row_text.h"
#include "platform/format.h"

namespace dat {

namespace ct = texts::cli;

// Takes the lock through the document that will later read the file; a file error leaves as an
// ECommandError carrying `path`.
void LockDat(TDatDocument& document, const std::string& path, bool no_wait) {
  try {
    document.Lock(path, no_wait ? TLockWait::Fail : TLockWait::Block);
  } catch (const EFileError& error) {
    throw FileFailure(path, error);
  }
}

// Damage does not throw here: it comes back in the result, and the caller must pass that to
// DamageOf or RefuseDamage.
TOpenResult OpenDat(TDatDocument& document, const std::string& path, TCommandContext& context) {
  try {
    return document.Open(path, ReadingLine(path, context.progress));
  } catch (const EFileError& error) {
    throw FileFailure(path, error);
  }
}

TOpenResult ReadEachSection(TDatSource& source, const TSectionVisitor& visit,
                            TCommandContext& context) {
  // Unlike OpenDat, this converts no file error; whatever Scan throws reaches the caller
  // unchanged.
  return source.Reader().Scan(visit, ReadingLine(source.Path(), context.progress));
}

std::optional<TFailure> DamageOf(const TOpenResult& opened, int sections, const std::string& path) {
  // A damaged section is reported ahead of a short tail, so one failure names one row.
  if (opened.damage) {
    return TFailure{TExitCode::Failure, path,
                    SectionMessage(opened.damage->row, opened.damage->message)};
  }
  if (opened.tailBytes > 0) {
    // The tail counts as the last section: with `sections` at 4 the message names index 3.
    return TFailure{TExitCode::Failure, path,
                    SectionMessage(sections - 1, ShortTailMessage(opened.tailBytes))};
  }
  return std::nullopt;
}

void RefuseDamage(const TOpenResult& opened, int sections, const std::string& path) {
  if (const std::optional<TFailure> damage = DamageOf(opened, sections, path)) {
    throw ECommandError(damage->code, damage->path, damage->message);
  }
}

TDatDocument OpenIntact(const std::string& path, TCommandContext& context) {
  TDatDocument document;
  const TOpenResult opened = OpenDat(document, path, context);
  // Count is read after the open, since it must include the section that stands for a short tail.
  RefuseDamage(opened, document.Count(), path);
  return document;
}

TDatDocument OpenToRewrite(const std::string& path, bool no_wait, TCommandContext& context) {
  RefuseStandardInput(path);
  TDatDocument document;
  // Locking has to come before reading; otherwise another rewrite could replace the file in
  // between, and saving would undo its change.
  LockDat(document, path, no_wait);
  const TOpenResult opened = OpenDat(document, path, context);
  RefuseDamage(opened, document.Count(), path);
  return document;
}

}  // namespace dat
