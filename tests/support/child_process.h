// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Starts a program as a script would and waits for it to end: standard input empty or from a
// file, standard output and standard error into files. The one place where the tests start
// processes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/types.h>
#endif

namespace dat::test_support {

// An output target that takes nothing: every write to it fails, as on a full disk. /dev/full on
// POSIX; on Windows, which has no such device, a pipe whose reading end is already closed.
#ifdef _WIN32
inline constexpr std::string_view kFullOutput = "<a pipe nobody reads>";
#else
inline constexpr std::string_view kFullOutput = "/dev/full";
#endif

// Runs the program `argv[0]` with the arguments `argv` in the folder `cwd` (the current one
// when empty), its standard output going to the file `out_path` (or kFullOutput) and its
// standard error to `err_path`, its standard input coming from the file `in_path` (empty when
// none is given), and returns its exit code. When it cannot start or does not end by exiting,
// the test fails and the result is -1.
int RunProgram(const std::vector<std::string>& argv, const std::string& cwd,
               const std::string& out_path, const std::string& err_path,
               const std::string& in_path = {});

#ifndef _WIN32
// In place of a file for standard input, output or error: the program is started with that
// descriptor closed, as a shell's `<&-`, `>&-` or `2>&-` starts it.
inline constexpr std::string_view kClosedStream = "<closed>";

// A program started as RunProgram starts it, with `env` ("NAME=value") added to this program's
// environment, and not yet waited for: a test can watch it while it runs (its process id,
// whether it has ended) and learn afterwards the most memory it held.
class TChildProcess {
 public:
  TChildProcess(const std::vector<std::string>& argv, const std::string& cwd,
                const std::string& out_path, const std::string& err_path,
                const std::vector<std::string>& env = {}, const std::string& in_path = {});
  // Waits for it, if no one did.
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  [[nodiscard]] pid_t Pid() const { return pid_; }
  // Whether it has ended (it has then been waited for).
  [[nodiscard]] bool Ended();
  // Waits for it to end and returns its exit code, -1 (and the test fails) when it could not
  // start or did not end by exiting. One still running after two minutes waits on something
  // it must not (a FIFO, a lock no one releases): it is killed, so the test fails instead of
  // hanging the run.
  int Wait();
  // Waits for it to end, as Wait does, when it is to be ended by a signal: the signal's
  // number, or 0 (and the test fails) when it exited instead.
  int WaitForSignal();
  // The most memory it held at once, resident, in KiB (once it has ended). The system counts
  // in what the starting program held when it started it.
  [[nodiscard]] long PeakMemoryKib() const { return usage_.ru_maxrss; }

 private:
  // Waits until it has ended, killing it after two minutes; false (the test fails) then.
  bool WaitForEnd();

  std::string program_;
  pid_t pid_ = 0;
  int status_ = 0;
  struct rusage usage_ {};
  bool ended_ = false;
  bool waited_ = false;
};
#endif

// The identity of the file at `path` on its disk (the inode on POSIX, the file index on
// Windows), 0 when there is none: a rewrite puts a new file in the old one's place.
[[nodiscard]] std::uint64_t FileIdentity(const std::string& path);

}  // namespace dat::test_support
