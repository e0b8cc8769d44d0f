#pragma once
// The one place datpack prints: the results of a command on standard output, errors on
// standard error as "datpack: PATH: MESSAGE". The progress line is wiped before anything is
// printed.
#include <string>

#include "cli/command.h"
#include "cli/progress_line.h"

namespace dat {

class TPrinter {
 public:
  explicit TPrinter(TProgressLine& progress) : progress_(progress) {}

  // Prints a command's report in its order; returns the exit code it ends with.
  TExitCode Render(const TReport& report);
  // An error line; an empty path means that no file is involved.
  void Error(const std::string& path, const std::string& message);
  void Line(const std::string& line);

 private:
  TProgressLine& progress_;
};

}  // namespace dat
