#pragma once
// Runs the real datpack binary, as a script would, and collects what it printed and its exit
// code. Standard output and standard error go to files, so neither is a terminal and no
// progress line may appear.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "document/dat_file.h"
#include "platform/file_stream.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace dat::testing {

struct TRunResult {
  int exit_code = -1;
  std::string out;
  std::string err;
  long peak_memory_kib = 0;  // the most memory datpack held at once (resident)
};

// A datpack that has been started and not yet waited for.
class TDatPackProcess {
 public:
  // Starts datpack with `args` in the folder `cwd`, with `env` ("NAME=value") added to this
  // program's environment; the captures live in a folder of their own so they never show
  // among the files that a test inspects. Standard output goes to `out_target` instead when
  // one is given.
  explicit TDatPackProcess(const std::vector<std::string>& args, const std::string& cwd = {},
                           const std::string& out_target = {},
                           const std::vector<std::string>& env = {})
      : out_path_(out_target.empty() ? captures_.File("stdout") : out_target),
        capture_out_(out_target.empty()) {
    std::vector<std::string> words{DATPACK_PATH};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = env;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      variables.emplace_back(*variable);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);

    const std::string err_path = captures_.File("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << DATPACK_PATH;
      pid_ = 0;
    }
  }
  TDatPackProcess(const TDatPackProcess&) = delete;
  TDatPackProcess& operator=(const TDatPackProcess&) = delete;
  ~TDatPackProcess() {
    if (pid_ != 0) static_cast<void>(Finish());
  }

  [[nodiscard]] pid_t Pid() const { return pid_; }
  // Whether it has ended (it is then waited for, and Finish returns at once).
  [[nodiscard]] bool Ended() {
    if (pid_ == 0 || ended_) return true;
    ended_ = wait4(pid_, &status_, WNOHANG, &usage_) == pid_;
    return ended_;
  }

  // Waits for it to end and collects what it printed. One that is still running after two
  // minutes waits on something it must not (a FIFO, a lock nobody releases): it is killed and
  // the test fails, rather than hanging the test run.
  TRunResult Finish() {
    TRunResult result;
    if (pid_ == 0) return result;
    constexpr int kPatienceMilliseconds = 120'000;
    for (int waited = 0; !Ended(); waited += 10) {
      if (waited >= kPatienceMilliseconds) {
        kill(pid_, SIGKILL);
        wait4(pid_, &status_, 0, &usage_);
        ended_ = true;
        ADD_FAILURE() << "datpack did not finish; killed";
        break;
      }
      usleep(10'000);
    }
    pid_ = 0;
    result.peak_memory_kib = usage_.ru_maxrss;
    if (WIFEXITED(status_)) {
      result.exit_code = WEXITSTATUS(status_);
    } else if (WTERMSIG(status_) != SIGKILL) {
      ADD_FAILURE() << "datpack ended by signal " << WTERMSIG(status_);
    }
    if (capture_out_) result.out = TextOf(ReadFileBytes(out_path_));
    result.err = TextOf(ReadFileBytes(captures_.File("stderr")));
    return result;
  }

 private:
  TTempDir captures_;
  std::string out_path_;
  bool capture_out_;
  pid_t pid_ = 0;
  int status_ = 0;
  struct rusage usage_ {};
  bool ended_ = false;
};

// Runs datpack with `args` in the folder `cwd` and waits for it (see TDatPackProcess).
inline TRunResult RunDatPack(const std::vector<std::string>& args, const std::string& cwd = {},
                             const std::string& out_target = {},
                             const std::vector<std::string>& env = {}) {
  return TDatPackProcess(args, cwd, out_target, env).Finish();
}

// The sections of a DAT file as the document reads them.
inline std::vector<TBytes> SectionsInFile(const std::string& path) {
  TFileStream file(path, TFileStream::TMode::OpenRead);
  TSections sections;
  ReadDatFile(file, sections);
  std::vector<TBytes> contents;
  for (int i = 0; i < sections.Count(); ++i) contents.push_back(BytesOfSection(sections.Items(i)));
  return contents;
}

// The file's identity on the disk: a rewrite puts a new file in its place.
inline ino_t InodeOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return 0;
  return info.st_ino;
}

}  // namespace dat::testing
