// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/dat_save.h"

#include <cerrno>

#include "cli/cli_texts.h"
#include "cli/command_progress.h"
#include "cli/row_text.h"
#include "platform/format.h"

namespace dat {

namespace ct = texts::cli;

// Both functions hand the context's thread count to the document before it writes, then turn its
// failures into ECommandError with exit code Failure. PackBytes translates only EItemError, naming
// the section by its index; other exceptions pass through it unchanged.
TByteBuffer PackBytes(TDatDocument& document, const std::string& name, TCommandContext& context) {
  document.SetWriteOptions({.threads = context.threads});
  try {
    return document.SaveToBytes(WritingLine(name, context.progress));
  } catch (const EItemError& error) {
    throw ECommandError(TExitCode::Failure, name, SectionMessage(error.Index(), error.Message()));
  }
}

void SaveDat(TDatDocument& document, const std::string& path, TCommandContext& context,
             TIfExists if_exists) {
  document.SetWriteOptions({.threads = context.threads});
  try {
    // TIfChanged::Refuse goes with the EChangedOnDisk handler below, while if_exists decides
    // whether a file already at the path may be replaced.
    document.SaveAs(path, WritingLine(path, context.progress), TIfChanged::Refuse, if_exists);
  } catch (const EChangedOnDisk&) {
    throw ECommandError(TExitCode::Failure, path, std::string(ct::kChangedMeanwhile));
  } catch (const EFCreateError& error) {
    // The name was taken while the sections were compressed.
    if (if_exists == TIfExists::Keep && error.ErrorNumber() == EEXIST) {
      throw ECommandError(TExitCode::Failure, path, std::string(ct::kOutputExists));
    }
    // Reached under Replace even for EEXIST, and under Keep for other error numbers, such as
    // EACCES, so the system's reason is reported.
    throw FileFailure(path, error);
  } catch (const EFileError& error) {
    throw FileFailure(path, error);
  } catch (const EItemError& error) {
    throw ECommandError(TExitCode::Failure, path, SectionMessage(error.Index(), error.Message()));
  }
}

}  // namespace dat
