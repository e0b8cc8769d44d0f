// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The program's command line and standard streams, the same on every system: arguments are
// UTF-8 (on Windows they are read from the system's UTF-16 command line, since the narrow
// argv that main receives holds only what the ANSI code page can say, and wildcards in them are
// expanded, as Windows programs do themselves), and standard output
// and error carry UTF-8 with "\n" line ends.
#include <string>
#include <vector>

namespace dat {

class TProgramArguments {
 public:
  // `argc` and `argv` as main received them; on POSIX they are taken as they are.
  TProgramArguments(int argc, const char* const* argv);
  TProgramArguments(const TProgramArguments&) = delete;
  TProgramArguments& operator=(const TProgramArguments&) = delete;

  [[nodiscard]] int Count() const { return static_cast<int>(values_.size()); }
  // argv-style: Count() pointers into the arguments, then a null pointer.
  [[nodiscard]] const char* const* Values() const { return pointers_.data(); }

 private:
  std::vector<std::string> values_;
  std::vector<const char*> pointers_;
};

// Standard output and error as UTF-8 text with "\n" line ends: on Windows both streams go to
// binary mode (no "\r" added) and the console shows UTF-8 while the program runs (its code page
// is set back at exit). Nothing to do on POSIX.
void UseUtf8StandardStreams();

}  // namespace dat
