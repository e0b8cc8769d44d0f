// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The one error that leaves a datpack command: the file it concerns, the message, and the exit
// code it ends the program with; and the message an error of the layers below gets there.
#include <exception>
#include <string>

#include "platform/errors.h"

namespace dat {

enum class TExitCode : int {
  Success = 0,
  // Damaged data or a file that cannot be read or written.
  Failure = 1,
  // Wrong usage: an unknown command, a missing or bad argument, a row number out of range.
  // Also diff's code for any trouble at all, since its 1 means "they differ" (as for diff and
  // cmp): see TCommand::TroubleCode.
  Usage = 2,
};

class ECommandError : public Exception {
 public:
  // An empty path means that no file is involved.
  ECommandError(TExitCode code, std::string path, std::string message)
      : Exception(std::move(message)), code_(code), path_(std::move(path)) {}

  [[nodiscard]] TExitCode Code() const { return code_; }
  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  TExitCode code_;
  std::string path_;
};

// The message of `error` in the error line "datpack: PATH: MESSAGE" about the file `path`. A
// file error of the platform that names that same file (it could not be opened, created,
// locked or put in place) says only why, as the path is already in front of it: "datpack:
// x.dat: No such file or directory". Every other error keeps its message, a failed write with
// the system's reason ("Stream write error (No space left on device)"), and so does one that
// names another file (the file a link leads to, say).
[[nodiscard]] std::string ErrorAbout(const std::string& path, const Exception& error);
// What ended a command early: the file it concerns (empty when none), the message and the
// exit code.
struct TFailure {
  TExitCode code = TExitCode::Failure;
  std::string path;
  std::string message;
};

// What ended a command early, as its report's failure.
[[nodiscard]] TFailure FailureOf(const ECommandError& error);
// The same for any error: an ECommandError as it is, any other with exit code 1, about no file,
// and what the error says (ErrorMessage: "Out of memory" for memory that ran out).
[[nodiscard]] TFailure FailureOf(const std::exception_ptr& error);
// The ECommandError, with exit code 1, of `error` about the file `path`.
[[nodiscard]] ECommandError FileFailure(const std::string& path, const Exception& error);

}  // namespace dat
