// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "cli/command_error.h"

#include "document/message_text.h"

namespace dat {

// Reduces exceptions of the layers below to a path, a message and an exit code, first as an
// ECommandError, then as the plain TFailure that a report holds.
std::string ErrorAbout(const std::string& path, const Exception& error) {
  const auto* file_error = dynamic_cast<const EFileError*>(&error);
  // The paths are compared as text, so "./x.dat" and "x.dat" count as different files and the full
  // message stays.
  const bool names_the_file = file_error != nullptr &&
                              dynamic_cast<const EWriteError*>(&error) == nullptr &&
                              file_error->ErrorNumber() != 0 && file_error->Path() == path;
  return names_the_file ? SystemErrorText(file_error->ErrorNumber()) : MessageWithReason(error);
}

ECommandError FileFailure(const std::string& path, const Exception& error) {
  return ECommandError(TExitCode::Failure, path, ErrorAbout(path, error));
}

TFailure FailureOf(const ECommandError& error) {
  return TFailure{error.Code(), error.Path(), error.Message()};
}

TFailure FailureOf(const std::exception_ptr& error) {
  try {
    // Rethrowing recovers the error's type for the handlers below; the pointer must not be null.
    std::rethrow_exception(error);
  } catch (const ECommandError& failure) {
    return FailureOf(failure);
  } catch (...) {
    return TFailure{TExitCode::Failure, {}, ErrorMessage(error)};
  }
}

}  // namespace dat
