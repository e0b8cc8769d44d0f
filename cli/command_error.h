// SPDX-License-Identifier: MIT
#pragma once
// The one error that leaves a datpack command: the file it concerns, the message, and the exit
// code it ends the program with.
#include <string>

#include "platform/errors.h"

namespace dat {

enum class TExitCode : int {
  Success = 0,
  // Damaged data or a file that cannot be read or written.
  Failure = 1,
  // Wrong usage: an unknown command, a missing or bad argument, a row number out of range.
  Usage = 2,
  // For diff, whose 1 means "they differ", as for diff and cmp: any trouble at all.
  Trouble = 2,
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

}  // namespace dat
