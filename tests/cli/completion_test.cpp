// SPDX-License-Identifier: MIT
// The bash completion script offers every command and option that datpack's own help lists,
// so neither can drift from the other, and DAT files where a DAT file goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/datpack_run.h"
#include "tests/cli/help_names.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::HelpNames;
using test_support::RunDatPack;
using test_support::TTempDir;

// The words a completion of `line` offers (the last word is the one being completed), run by
// bash in `cwd` with nothing but the script loaded.
std::vector<std::string> Completions(const std::string& line, const std::string& cwd) {
  // The output files go into a folder apart from `cwd`, so they cannot turn up among the file
  // names the script offers.
  TTempDir captures;
  // `read -ra` drops a trailing space, so a line that ends in one gets an empty last word:
  // "datpack list " becomes datpack, list and '', with COMP_CWORD 2. Without it the script would
  // complete "list" itself instead of the word after it.
  const std::string script =
      "source \"$1\" && read -ra COMP_WORDS <<< \"$2\"; "
      "[[ \"$2\" == *' ' ]] && COMP_WORDS+=(''); "
      "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _datpack; "
      "printf '%s\\n' \"${COMPREPLY[@]}\" > \"$3\"";
  const std::string out = captures.File("out");
  // The word "bash" after the script text becomes $0, which makes the completion script $1, the
  // line $2 and the output file $3.
  const int exit_code =
      test_support::RunProgram({"/bin/bash", "-c", script, "bash", DATPACK_COMPLETION, line, out},
                               cwd, captures.File("stdout"), captures.File("stderr"));
  EXPECT_EQ(exit_code, 0) << line << ": "
                          << test_support::TextOf(
                                 test_support::ReadFileBytes(captures.File("stderr")));
  std::istringstream text(test_support::TextOf(test_support::ReadFileBytes(out)));
  std::vector<std::string> offered;
  for (std::string word; std::getline(text, word);) {
    // With no offers `printf` still prints one empty line; dropping it makes "nothing offered" an
    // empty vector.
    if (!word.empty()) offered.push_back(word);
  }
  return offered;
}

bool Offers(const std::vector<std::string>& offered, const std::string& word) {
  return std::find(offered.begin(), offered.end(), word) != offered.end();
}

// The script is for bash, which the Windows build has not.
#ifdef _WIN32
#define SKIP_WITHOUT_BASH() GTEST_SKIP() << "no bash on Windows"
#else
// Expands to nothing, so the test body runs on; the Windows form returns from the test through
// GTEST_SKIP, so it has to be called in the test body itself.
#define SKIP_WITHOUT_BASH()
#endif

TEST(DatPackCompletion, OffersEveryCommandAndOptionOfTheHelp) {
  SKIP_WITHOUT_BASH();
  TTempDir dir;
  const auto help = RunDatPack({"--help"});
  const std::vector<std::string> commands = HelpNames(help.out, "Subcommands:");
  // Were the help's section not found, two empty lists would compare equal below, so a least
  // number is required first.
  ASSERT_GE(commands.size(), 10u) << help.out;
  const std::vector<std::string> offered = Completions("datpack ", dir.Path());
  // Compared unsorted: the script has to offer the commands in the help's order, and no other
  // words.
  EXPECT_EQ(offered, commands);
  // Options are checked one way, from the help to the script; an extra option that the script
  // offers does not fail here.
  for (const std::string& option : HelpNames(help.out, "Options:")) {
    EXPECT_TRUE(Offers(Completions("datpack -", dir.Path()), option)) << option;
  }
  for (const std::string& command : commands) {
    const auto command_help = RunDatPack({command, "--help"});
    const std::vector<std::string> options = HelpNames(command_help.out, "Options:");
    // An empty list would let the loop below pass without checking a single option.
    ASSERT_FALSE(options.empty()) << command;
    const std::vector<std::string> completed = Completions("datpack " + command + " -", dir.Path());
    for (const std::string& option : options) {
      EXPECT_TRUE(Offers(completed, option)) << command << " " << option;
    }
  }
}

TEST(DatPackCompletion, OffersDatFilesFoldersAndFiles) {
  SKIP_WITHOUT_BASH();
  TTempDir dir;
  for (const char* name : {"pack.dat", "OLD.DAT", "level.lvl"})
    test_support::WriteFileBytes(dir.File(name), {});
  std::filesystem::create_directory(dir.File("out"));
  // The order of offered files is left open, so both sides are compared in byte order, which puts
  // capitals first: OLD.DAT, out, pack.dat.
  const auto sorted = [](std::vector<std::string> words) {
    std::sort(words.begin(), words.end());
    return words;
  };
  // OLD.DAT is there because the extension matches in either case, and the folder because a DAT
  // file may lie inside it; level.lvl is left out.
  const std::vector<std::string> dat_files{"OLD.DAT", "out", "pack.dat"};
  EXPECT_EQ(sorted(Completions("datpack list ", dir.Path())), dat_files);
  // Neither the option before the command nor the value "x" of --name may be taken for the DAT
  // file, which is still to come.
  EXPECT_EQ(sorted(Completions("datpack -q extract --name x ", dir.Path())), dat_files);
  EXPECT_EQ(sorted(Completions("datpack diff pack.dat ", dir.Path())), dat_files);
  EXPECT_EQ(sorted(Completions("datpack salvage -f pack.dat ", dir.Path())), dat_files);
  // Both of salvage's files are given, so there is nothing left to offer. After import's two files
  // come row numbers, which the script does not offer either.
  EXPECT_EQ(sorted(Completions("datpack salvage pack.dat new.dat ", dir.Path())),
            std::vector<std::string>{});
  EXPECT_EQ(sorted(Completions("datpack import pack.dat OLD.DAT ", dir.Path())),
            std::vector<std::string>{});
  // The value of -o is a folder, so even the DAT files are left out.
  EXPECT_EQ(Completions("datpack extract -o ", dir.Path()), std::vector<std::string>{"out"});
  EXPECT_EQ(sorted(Completions("datpack add pack.dat ", dir.Path())),
            (std::vector<std::string>{"OLD.DAT", "level.lvl", "out", "pack.dat"}));
  // The third argument of replace is a file of any kind, here narrowed by the prefix "l".
  EXPECT_EQ(Completions("datpack replace pack.dat 2 l", dir.Path()),
            std::vector<std::string>{"level.lvl"});
  EXPECT_EQ(Completions("datpack ex", dir.Path()), std::vector<std::string>{"extract"});
}

}  // namespace
}  // namespace dat
