// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Runs the real datpack binary, as a script would, and collects what it printed and its exit
// code. Standard output and standard error go to files, so neither is a terminal and no
// progress line may appear.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "document/dat_file.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "tests/support/child_process.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

namespace dat::test_support {

struct TRunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  long peakMemoryKib = 0;  // the most memory datpack held at once (POSIX only)
};

// The datpack of this build. The Windows build has it beside the test programs (CMake names
// the file only); elsewhere CMake gives its full path.
inline std::string DatPackPath() {
#ifdef _WIN32
  return ExtractFilePath(ExecutablePath()) + DATPACK_PATH;
#else
  return DATPACK_PATH;
#endif
}

// Runs datpack with `args` in the folder `cwd`; the captures live in a folder of their own so
// they never show among the files that a test inspects. Standard output goes to `out_target`
// instead when one is given; standard input comes from the file `in_path` when one is given.
inline TRunResult RunDatPack(const std::vector<std::string>& args, const std::string& cwd = {},
                             const std::string& out_target = {}, const std::string& in_path = {}) {
  TTempDir captures;
  const std::string out_path = out_target.empty() ? captures.File("stdout") : out_target;
  const std::string err_path = captures.File("stderr");
  std::vector<std::string> words{DatPackPath()};
  words.insert(words.end(), args.begin(), args.end());
  TRunResult result;
  result.exitCode = RunProgram(words, cwd, out_path, err_path, in_path);
  if (out_target.empty()) result.out = TextOf(ReadFileBytes(out_path));
  result.err = TextOf(ReadFileBytes(err_path));
  return result;
}

#ifndef _WIN32
// A datpack that has been started and not yet waited for, with `env` ("NAME=value") added to
// the environment: for tests that watch it while it runs, or look at the memory it used.
class TDatPackProcess {
 public:
  explicit TDatPackProcess(const std::vector<std::string>& args, const std::string& cwd = {},
                           const std::vector<std::string>& env = {},
                           const std::string& in_path = {})
      : process_(Words(args), cwd, captures_.File("stdout"), captures_.File("stderr"), env,
                 in_path) {}

  [[nodiscard]] pid_t Pid() const { return process_.Pid(); }
  [[nodiscard]] bool Ended() { return process_.Ended(); }
  // Waits for it to end by a signal; the signal's number (0, and the test fails, otherwise).
  int FinishBySignal() { return process_.WaitForSignal(); }
  // Waits for it to end and collects what it printed.
  TRunResult Finish() {
    TRunResult result;
    result.exitCode = process_.Wait();
    result.peakMemoryKib = process_.PeakMemoryKib();
    result.out = TextOf(ReadFileBytes(captures_.File("stdout")));
    result.err = TextOf(ReadFileBytes(captures_.File("stderr")));
    return result;
  }

 private:
  static std::vector<std::string> Words(const std::vector<std::string>& args) {
    std::vector<std::string> words{DatPackPath()};
    words.insert(words.end(), args.begin(), args.end());
    return words;
  }

  TTempDir captures_;
  TChildProcess process_;
};

// Runs datpack with `args` in `cwd` and `env` added to the environment, and waits for it.
inline TRunResult RunDatPack(const std::vector<std::string>& args, const std::string& cwd,
                             const std::vector<std::string>& env) {
  return TDatPackProcess(args, cwd, env).Finish();
}
#endif

// The sections of a DAT file as the document reads them.
inline std::vector<TBytes> SectionsInFile(const std::string& path) {
  TFileStream file(path, TFileStream::TMode::OpenRead);
  TSections sections;
  ReadDatFile(file, sections);
  std::vector<TBytes> contents;
  for (int i = 0; i < sections.Count(); ++i) contents.push_back(BytesOfSection(sections.Items(i)));
  return contents;
}

}  // namespace dat::test_support
