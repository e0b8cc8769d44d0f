#pragma once
// Runs the real datpack binary, as a script would, and collects what it printed and its exit
// code. Standard output and standard error go to files, so neither is a terminal and no
// progress line may appear.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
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
};

inline std::string TextOf(const TBytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// Runs datpack with `args` in the folder `cwd`; the captures live in a folder of their own so
// they never show among the files that a test inspects. Standard output goes to `out_target`
// instead when one is given.
inline TRunResult RunDatPack(const std::vector<std::string>& args, const std::string& cwd = {},
                             const std::string& out_target = {}) {
  TTempDir captures;
  const std::string out_path = out_target.empty() ? captures.File("stdout") : out_target;
  const std::string err_path = captures.File("stderr");
  std::vector<std::string> words{DATPACK_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  TRunResult result;
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << DATPACK_PATH;
    return result;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) {
    result.exit_code = WEXITSTATUS(status);
  } else {
    ADD_FAILURE() << "datpack ended by signal " << WTERMSIG(status);
  }
  if (out_target.empty()) result.out = TextOf(ReadFileBytes(out_path));
  result.err = TextOf(ReadFileBytes(err_path));
  return result;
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
