#include "cli/printer.h"

#include <cstdio>

#include "cli/cli_texts.h"
#include "cli/command_support.h"
#include "cli/terminal_text.h"
#include "platform/format.h"

namespace dat {

namespace ct = texts::cli;

TExitCode TPrinter::Render(const TReport& report) {
  // What comes from the files (titles, names, and the messages that quote them) may hold
  // control characters; they are printed escaped.
  const auto text = [](const std::string& raw) { return EscapeControlCharacters(raw); };
  for (const std::string& row : report.rows) Line(text(row));
  if (report.summary) {
    Line(text(
        Format(ct::kAllIntact, {report.summary->path, SectionCount(report.summary->sections)})));
  }
  TExitCode code = TExitCode::Success;
  for (const TWrittenFile& file : report.files) {
    if (file.error.empty()) {
      Line(text(file.path));
    } else {
      Error(text(file.path), text(file.error));
      code = TExitCode::Failure;
    }
  }
  if (report.failure) {
    Error(text(report.failure->path), text(report.failure->message));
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
