#pragma once
// datpack, the DAT file commands for scripts and machines without a desktop. Each command
// works through the same document code as the window: the whole-file read and write loops,
// the list rows and the proposed extract names, and every file it writes takes its target's
// place in one step, so a failure never leaves a half-written file behind.
//
// A command that rewrites a DAT file reads all of it first and refuses when any section is
// damaged: the window may keep the sections before a damaged one, but a script must not lose
// the rest of a file without being told.
#include <string>
#include <vector>

#include "cli/progress_line.h"
#include "document/sections.h"

namespace dat {

class TDatPack {
 public:
  // Parses the arguments, runs the command and returns the exit code (TExitCode).
  [[nodiscard]] int Run(int argc, const char* const* argv);

 private:
  void List();
  void Test();
  // False when some section could not be written (each failure is reported as it happens).
  [[nodiscard]] bool Extract();
  void Create();
  void Add();
  void Delete();
  void Move();
  void Replace();

  // Reads the whole DAT file into `sections`. ECommandError when it cannot be opened or a
  // section is damaged; `sections` then holds the rows that the window would show.
  void ReadDat(const std::string& path, TSections& sections);
  // Writes the sections as the DAT file at `path`, replacing it in one step.
  void WriteDat(const std::string& path, TSections& sections);
  // A section holding the whole of a file.
  [[nodiscard]] std::unique_ptr<TDatSection> LoadFile(const std::string& path);
  // The 0-based index of a row argument, which must be one of the file's `count` rows.
  [[nodiscard]] int RowIndex(const std::string& row, int count) const;
  // Rejects row arguments that are not numbers before any file is touched.
  void CheckRowSyntax(const std::vector<std::string>& rows) const;

  void PrintError(const std::string& path, const std::string& message);
  void PrintLine(const std::string& line);

  std::string dat_path_;
  std::vector<std::string> files_;
  std::vector<std::string> rows_;
  std::string row_;
  std::string to_;
  std::string file_;
  std::string output_folder_;
  bool force_ = false;
  TProgressLine progress_;
};

}  // namespace dat
