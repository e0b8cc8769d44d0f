#include "cli/printer.h"

#include <cstdio>

#include "cli/cli_texts.h"
#include "cli/command_support.h"
#include "platform/format.h"

namespace dat {

namespace ct = texts::cli;

TExitCode TPrinter::Render(const TReport& report) {
  for (const std::string& row : report.rows) Line(row);
  if (report.summary) {
    Line(Format(ct::kAllIntact, {report.summary->path, SectionCount(report.summary->sections)}));
  }
  TExitCode code = TExitCode::Success;
  for (const TWrittenFile& file : report.files) {
    if (file.error.empty()) {
      Line(file.path);
    } else {
      Error(file.path, file.error);
      code = TExitCode::Failure;
    }
  }
  if (report.failure) {
    Error(report.failure->path, report.failure->message);
    code = report.failure->code;
  }
  return code;
}

void TPrinter::Error(const std::string& path, const std::string& message) {
  progress_.Clear();
  std::string line = path.empty() ? Format(ct::kErrorWithoutPath, {ct::kProgramName, message})
                                  : Format(ct::kErrorWithPath, {ct::kProgramName, path, message});
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

void TPrinter::Line(const std::string& line) {
  progress_.Clear();
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace dat
