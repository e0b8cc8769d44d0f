// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The progress line of the real datpack: on a terminal (a pseudo-terminal of 60 columns) a
// command that reads or writes one large section shows its share rising inside that section,
// within the terminal's width, and wipes the line at the end; where standard error is a file
// or a pipe, nothing at all appears.
//
// The commands run slowed down: stopped and resumed in turns, they work at most one part of
// fifteen of the time, and on four threads whatever the machine's cores, so that on any machine
// the work lasts well past the half second before the line appears and the redraws after it.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cli/progress_figures.h"
#include "codec/compressor.h"
#include "platform/memory_stream.h"
#include "tests/cli/datpack_run.h"
#include "tests/support/corpus.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::TTempDir;

constexpr int kColumns = 60;

// Reads what is there on `descriptor`, without waiting for more; false at its end.
bool ReadAvailable(int descriptor, std::string& into) {
  pollfd ready{.fd = descriptor, .events = POLLIN, .revents = 0};
  while (poll(&ready, 1, 0) > 0) {
    char buffer[4096];
    const ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(count));
  }
  return true;
}

// A pseudo-terminal of kColumns columns: datpack writes to its name, the test reads the other
// end. The test holds the terminal's side open too, so what was written stays to be read
// after datpack has ended.
class TPseudoTerminal {
 public:
  TPseudoTerminal() : reader_(posix_openpt(O_RDWR | O_NOCTTY)) {
    EXPECT_GE(reader_, 0);
    EXPECT_EQ(grantpt(reader_), 0);
    EXPECT_EQ(unlockpt(reader_), 0);
    name_ = ptsname(reader_);
    const winsize size{.ws_row = 24, .ws_col = kColumns, .ws_xpixel = 0, .ws_ypixel = 0};
    EXPECT_EQ(ioctl(reader_, TIOCSWINSZ, &size), 0);
    terminal_ = open(name_.c_str(), O_RDWR | O_NOCTTY);
    EXPECT_GE(terminal_, 0);
  }
  ~TPseudoTerminal() {
    ::close(terminal_);
    ::close(reader_);
  }
  TPseudoTerminal(const TPseudoTerminal&) = delete;
  TPseudoTerminal& operator=(const TPseudoTerminal&) = delete;

  [[nodiscard]] const std::string& Name() const { return name_; }
  [[nodiscard]] int Reader() const { return reader_; }

 private:
  int reader_;
  int terminal_ = -1;
  std::string name_;
};

// What datpack wrote on standard error while it ran slowed down, read from `reader` as it
// came; its exit code.
struct TSlowRun {
  int exitCode = -1;
  std::string err;
};

TSlowRun RunSlowly(const std::vector<std::string>& args, const std::string& cwd,
                   const std::string& out_path, const std::string& err_path, int reader) {
  // On as many threads as the machine has, a 40 MiB level compresses in a few tens of
  // milliseconds on a large machine: too little for the line to be drawn more than once.
  std::vector<std::string> words{test_support::DatPackPath(), "--threads", "4"};
  words.insert(words.end(), args.begin(), args.end());
  test_support::TChildProcess child(words, cwd, out_path, err_path);
  TSlowRun run;
  // The time the child may run is measured, not assumed: on a loaded machine a sleep of 2 ms
  // lasts several times that, and the child's share would grow with it. It stays stopped for
  // 14 times as long as it last ran.
  auto resumed = std::chrono::steady_clock::now();
  while (!child.Ended()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    kill(child.Pid(), SIGSTOP);
    const auto ran = std::chrono::steady_clock::now() - resumed;
    std::this_thread::sleep_for(
        std::max<std::chrono::steady_clock::duration>(std::chrono::milliseconds(28), 14 * ran));
    if (reader >= 0) static_cast<void>(ReadAvailable(reader, run.err));
    resumed = std::chrono::steady_clock::now();
    kill(child.Pid(), SIGCONT);
  }
  run.exitCode = child.Wait();
  if (reader >= 0) static_cast<void>(ReadAvailable(reader, run.err));
  return run;
}

// One command that reads or writes a large section: its words, the word its line starts with
// (the file's name after it may be shortened to fit), and where its standard output goes (a
// file of the folder; the captures when empty).
struct TCommandCase {
  std::vector<std::string> args;
  std::string line;
  std::string out;
};

// The level is 40 MiB, a few tenths of a second of work for any command that compresses or
// decodes it; the DAT file holds it as its one section, small.dat a small level.
const std::vector<TCommandCase>& Commands() {
  static const std::vector<TCommandCase> commands = {
      {{"create", "-f", "new.dat", "levels-of-the-first-episode.lvl"}, "Writing ", ""},
      {{"create", "-", "levels-of-the-first-episode.lvl"}, "Writing ", "out.dat"},
      {{"add", "small.dat", "levels-of-the-first-episode.lvl"}, "Writing ", ""},
      {{"test", "levels-of-the-first-episode.dat"}, "Reading ", ""},
      {{"list", "levels-of-the-first-episode.dat"}, "Reading ", ""},
      {{"extract", "levels-of-the-first-episode.dat", "-o", "out"}, "Extracting ", ""},
      {{"extract", "-O", "levels-of-the-first-episode.dat"}, "Extracting ", "out.lvl"},
  };
  return commands;
}

class DatPackProgressLine : public ::testing::Test {
 protected:
  void SetUp() override {
    const test_support::TBytes level = test_support::LevelLike(40 << 20, 2048, 5);
    test_support::WriteFileBytes(dir.File("levels-of-the-first-episode.lvl"), level);
    TDosDatCompressor compressor(
        {.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))});
    const TByteBuffer section = compressor.PackSectionBytes(level);
    test_support::WriteFileBytes(dir.File("levels-of-the-first-episode.dat"),
                                 test_support::TBytes(section.begin(), section.end()));
    test_support::WriteFileBytes(dir.File("small.dat"),
                                 test_support::DatFileOf({test_support::FenlowLevel("Small")}));
  }

  [[nodiscard]] std::string OutPath(const TCommandCase& command) const {
    return command.out.empty() ? captures.File("stdout") : dir.File(command.out);
  }

  TTempDir dir;
  TTempDir captures;
};

// The share a drawn line shows: the number before " %)".
std::optional<int> ShareOf(const std::string& line) {
  const std::size_t end = line.find(" %)");
  const std::size_t start = line.rfind('(', end);
  if (end == std::string::npos || start == std::string::npos) return std::nullopt;
  return std::stoi(line.substr(start + 1, end - start - 1));
}

TEST_F(DatPackProgressLine, OnATerminalTheShareRisesInsideTheSection) {
  for (const TCommandCase& command : Commands()) {
    const std::string trace = ::testing::PrintToString(command.args);
    TPseudoTerminal terminal;
    const TSlowRun run =
        RunSlowly(command.args, dir.Path(), OutPath(command), terminal.Name(), terminal.Reader());
    EXPECT_EQ(run.exitCode, 0) << trace << run.err;
    // Each line is drawn from the start of the row: the text between carriage returns.
    std::vector<int> shares;
    std::size_t from = 0;
    std::string last;
    for (std::size_t at; (at = run.err.find('\r', from)) != std::string::npos; from = at + 1) {
      last = run.err.substr(from, at - from);
      if (last.find_first_not_of(' ') == std::string::npos) continue;
      EXPECT_TRUE(last.starts_with(command.line)) << trace << ": " << last;
      EXPECT_LT(TextColumns(last), kColumns) << trace << ": " << last;
      const std::optional<int> share = ShareOf(last);
      ASSERT_TRUE(share.has_value()) << trace << ": " << last;
      if (!shares.empty()) {
        EXPECT_LE(shares.back(), *share) << trace << ": " << last;
      }
      shares.push_back(*share);
    }
    // Inside the one section: shares other than none and all, more than one of them.
    std::vector<int> inside;
    for (const int share : shares) {
      if (share > 0 && share < 100 && (inside.empty() || inside.back() != share)) {
        inside.push_back(share);
      }
    }
    EXPECT_GE(inside.size(), 2u) << trace << ": " << run.err;
    // Wiped at the end: blanks over the last line, and the cursor back at the row's start.
    EXPECT_FALSE(last.empty()) << trace;
    EXPECT_EQ(last.find_first_not_of(' '), std::string::npos) << trace;
    EXPECT_EQ(run.err.substr(from), "") << trace;
  }
}

TEST_F(DatPackProgressLine, QuietShowsNoLineOnATerminal) {
  TPseudoTerminal terminal;
  const TSlowRun run = RunSlowly({"-q", "test", "levels-of-the-first-episode.dat"}, dir.Path(),
                                 captures.File("stdout"), terminal.Name(), terminal.Reader());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
}

TEST_F(DatPackProgressLine, NothingWhenStandardErrorIsAFile) {
  for (const TCommandCase& command : Commands()) {
    const std::string trace = ::testing::PrintToString(command.args);
    const TSlowRun run =
        RunSlowly(command.args, dir.Path(), OutPath(command), captures.File("stderr"), -1);
    EXPECT_EQ(run.exitCode, 0) << trace;
    EXPECT_EQ(test_support::TextOf(test_support::ReadFileBytes(captures.File("stderr"))), "")
        << trace;
  }
}

TEST_F(DatPackProgressLine, NothingWhenStandardErrorIsAPipe) {
  const std::string pipe = captures.File("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const TCommandCase& command : Commands()) {
    const std::string trace = ::testing::PrintToString(command.args);
    // Open for reading first, so that datpack's open for writing finds a reader.
    const int reader = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const TSlowRun run = RunSlowly(command.args, dir.Path(), OutPath(command), pipe, reader);
    EXPECT_EQ(run.exitCode, 0) << trace;
    EXPECT_EQ(run.err, "") << trace;
    ::close(reader);
  }
}

}  // namespace
}  // namespace dat
#endif
