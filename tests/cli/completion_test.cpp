// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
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

// The lines of the file `path` that are not empty, each up to a tab (fish puts a word's
// description after one).
std::vector<std::string> WordsIn(const std::string& path) {
  std::istringstream text(test_support::TextOf(test_support::ReadFileBytes(path)));
  std::vector<std::string> words;
  for (std::string word; std::getline(text, word);) {
    // Without a tab, find gives npos and substr keeps the whole line, so "out" stays "out", while
    // "list" with a tab and a description is cut back to "list".
    word = word.substr(0, word.find('\t'));
    // When bash has nothing to offer, its printf still writes one blank line. Dropping it here is
    // what lets a test compare with an empty list.
    if (!word.empty()) words.push_back(word);
  }
  return words;
}

// The words a completion of `line` offers (the last word is the one being completed), run by
// bash in `cwd` with nothing but the script loaded.
std::vector<std::string> Completions(const std::string& line, const std::string& cwd) {
  // The captures need a folder apart from `cwd`, or their names would turn up among the files
  // being completed.
  TTempDir captures;
  // "bash" fills $0, so the script path, the line and the result file are $1 to $3. read drops a
  // trailing space, so an empty word is added by hand: "datpack list " gives the words datpack,
  // list and '', with COMP_CWORD 2, which asks for a new argument. Without that step, "list"
  // itself would be completed.
  const std::string script =
      "source \"$1\" && read -ra COMP_WORDS <<< \"$2\"; "
      "[[ \"$2\" == *' ' ]] && COMP_WORDS+=(''); "
      "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _datpack; "
      "printf '%s\\n' \"${COMPREPLY[@]}\" > \"$3\"";
  const std::string out = captures.File("out");
  const int exit_code =
      test_support::RunProgram({"/bin/bash", "-c", script, "bash", DATPACK_COMPLETION, line, out},
                               cwd, captures.File("stdout"), captures.File("stderr"));
  // EXPECT rather than ASSERT, because a fatal gtest assertion can stand only in a function that
  // returns void.
  EXPECT_EQ(exit_code, 0) << line << ": "
                          << test_support::TextOf(
                                 test_support::ReadFileBytes(captures.File("stderr")));
  return WordsIn(out);
}

// The whole word must match, so a longer option that begins with `word` does not count.
bool Offers(const std::vector<std::string>& offered, const std::string& word) {
  return std::find(offered.begin(), offered.end(), word) != offered.end();
}

// The script is for bash, which the Windows build has not.
#ifdef _WIN32
#define SKIP_WITHOUT_BASH() GTEST_SKIP() << "no bash on Windows"
#else
// GTEST_SKIP returns from the function it stands in, so this is a macro at the top of the test
// body. In a helper function it would leave only the helper, and the test would go on.
#define SKIP_WITHOUT_BASH()
#endif

TEST(DatPackCompletion, OffersEveryCommandAndOptionOfTheHelp) {
  SKIP_WITHOUT_BASH();
  TTempDir dir;
  const auto help = RunDatPack({"--help"});
  const std::vector<std::string> commands = HelpNames(help.out, "Subcommands:");
  // Guards against a help text that yields no names: the loop below would then check nothing and
  // still pass.
  ASSERT_GE(commands.size(), 10u) << help.out;
  const std::vector<std::string> offered = Completions("datpack ", dir.Path());
  // Both lists are compared unsorted, so the script must offer the commands in the order of the
  // help, with none missing and none extra.
  EXPECT_EQ(offered, commands);
  for (const std::string& option : HelpNames(help.out, "Options:")) {
    EXPECT_TRUE(Offers(Completions("datpack -", dir.Path()), option)) << option;
  }
  for (const std::string& command : commands) {
    const auto command_help = RunDatPack({command, "--help"});
    const std::vector<std::string> options = HelpNames(command_help.out, "Options:");
    // An empty list would let the inner loop pass without a check, so it ends the test.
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
  // Empty files do, since the completions expected below depend on names. "OLD.DAT" shows that the
  // extension matches in capitals too, and "level.lvl" must stay out where a DAT file is wanted.
  for (const char* name : {"pack.dat", "OLD.DAT", "level.lvl"})
    test_support::WriteFileBytes(dir.File(name), {});
  std::filesystem::create_directory(dir.File("out"));
  // The order of file matches is not under test. The words are taken by value, so a temporary
  // result can be sorted.
  const auto sorted = [](std::vector<std::string> words) {
    std::sort(words.begin(), words.end());
    return words;
  };
  // In byte order, capitals come first. The folder belongs here because a DAT file may lie inside
  // it.
  const std::vector<std::string> dat_files{"OLD.DAT", "out", "pack.dat"};
  EXPECT_EQ(sorted(Completions("datpack list ", dir.Path())), dat_files);
  // Neither -q before the command nor "x", the value of --name, may be counted as an argument, so
  // the DAT file is still the next one due.
  EXPECT_EQ(sorted(Completions("datpack -q extract --name x ", dir.Path())), dat_files);
  EXPECT_EQ(sorted(Completions("datpack diff pack.dat ", dir.Path())), dat_files);
  EXPECT_EQ(sorted(Completions("datpack salvage -f pack.dat ", dir.Path())), dat_files);
  // salvage has both of its files here, so nothing is left to offer.
  EXPECT_EQ(sorted(Completions("datpack salvage pack.dat new.dat ", dir.Path())),
            std::vector<std::string>{});
  // The third argument of import is a list of rows, for which there are no words to offer.
  EXPECT_EQ(sorted(Completions("datpack import pack.dat OLD.DAT ", dir.Path())),
            std::vector<std::string>{});
  // -o wants a folder, so even the DAT files are left out.
  EXPECT_EQ(Completions("datpack extract -o ", dir.Path()), std::vector<std::string>{"out"});
  EXPECT_EQ(sorted(Completions("datpack add pack.dat ", dir.Path())),
            (std::vector<std::string>{"OLD.DAT", "level.lvl", "out", "pack.dat"}));
  // The 2 is the row to replace. Any kind of file may follow it, and the "l" narrows the four
  // entries to one.
  EXPECT_EQ(Completions("datpack replace pack.dat 2 l", dir.Path()),
            std::vector<std::string>{"level.lvl"});
  EXPECT_EQ(Completions("datpack ex", dir.Path()), std::vector<std::string>{"extract"});
}

// The zsh and fish scripts that datpack writes from its own command table (as the build
// installs them), run by the real shells where they are installed.
std::string ScriptFor(const std::string& shell, const TTempDir& dir) {
  const auto run = RunDatPack({"--completion", shell});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::string path = dir.File("datpack." + shell);
  // Written into the caller's folder, because the script must outlast this function: the shells
  // read it later.
  test_support::WriteFileBytes(path, test_support::BytesOf(run.out));
  return path;
}

// Looks at one fixed path, so a shell installed elsewhere counts as absent and its test is
// skipped.
bool HasShell(const std::string& path) {
#ifdef _WIN32
  (void)path;
  return false;  // the shells of the build machine are no programs of Windows
#else
  return std::filesystem::exists(path);
#endif
}

// The words fish offers for `line`, run in `cwd` with nothing but the script loaded; each
// without the description fish puts after a tab.
std::vector<std::string> FishCompletions(const std::string& script, const std::string& line,
                                         const std::string& cwd) {
  TTempDir captures;
  // Unlike the bash run, fish prints the words itself, so its standard output is the file to read.
  const std::string out = captures.File("out");
  // --no-config keeps the user's own fish setup out of the result. complete -C prints what Tab
  // would offer for the line, and $argv counts from 1.
  const int exit_code = test_support::RunProgram(
      {"/usr/bin/fish", "--no-config", "-c", "source $argv[1]; complete -C $argv[2]", script, line},
      cwd, out, captures.File("stderr"));
  EXPECT_EQ(exit_code, 0) << line << ": "
                          << test_support::TextOf(
                                 test_support::ReadFileBytes(captures.File("stderr")));
  return WordsIn(out);
}

TEST(DatPackCompletion, FishOffersEveryCommandOptionAndFileKind) {
  if (!HasShell("/usr/bin/fish")) GTEST_SKIP() << "no fish here";
  TTempDir dir;
  const std::string script = ScriptFor("fish", dir);
  // A second folder, so that datpack.fish is not itself offered as a file.
  TTempDir cwd;
  for (const char* name : {"pack.dat", "level.lvl"})
    test_support::WriteFileBytes(cwd.File(name), {});
  std::filesystem::create_directory(cwd.File("out"));
  const auto help = RunDatPack({"--help"});
  const std::vector<std::string> commands = HelpNames(help.out, "Subcommands:");
  ASSERT_GE(commands.size(), 10u) << help.out;
  const std::vector<std::string> offered = FishCompletions(script, "datpack ", cwd.Path());
  // A looser check than for bash: the commands must be there, but neither their order nor further
  // words matter.
  for (const std::string& command : commands) EXPECT_TRUE(Offers(offered, command)) << command;
  for (const std::string& option : HelpNames(help.out, "Options:")) {
    EXPECT_TRUE(Offers(FishCompletions(script, "datpack -", cwd.Path()), option)) << option;
  }
  for (const std::string& command : commands) {
    const auto command_help = RunDatPack({command, "--help"});
    const std::vector<std::string> completed =
        FishCompletions(script, "datpack " + command + " -", cwd.Path());
    for (const std::string& option : HelpNames(command_help.out, "Options:")) {
      EXPECT_TRUE(Offers(completed, option)) << command << " " << option;
    }
  }
  const std::vector<std::string> dat_list = FishCompletions(script, "datpack list ", cwd.Path());
  EXPECT_TRUE(Offers(dat_list, "pack.dat"));
  // fish ends a folder with "/", where the bash script gives the bare name.
  EXPECT_TRUE(Offers(dat_list, "out/"));
  EXPECT_FALSE(Offers(dat_list, "level.lvl"));
  EXPECT_EQ(FishCompletions(script, "datpack extract pack.dat -o ", cwd.Path()),
            std::vector<std::string>{"out/"});
  EXPECT_TRUE(Offers(FishCompletions(script, "datpack add pack.dat ", cwd.Path()), "level.lvl"));
}

TEST(DatPackCompletion, ZshScriptParsesAndNamesEveryCommandAndOption) {
  if (!HasShell("/usr/bin/zsh")) GTEST_SKIP() << "no zsh here";
  TTempDir dir;
  const std::string script = ScriptFor("zsh", dir);
  // -n makes zsh check the syntax without running a command. The checks after it therefore search
  // the script's text instead of asking for completions.
  EXPECT_EQ(test_support::RunProgram({"/usr/bin/zsh", "-n", script}, dir.Path(), dir.File("out"),
                                     dir.File("err")),
            0)
      << test_support::TextOf(test_support::ReadFileBytes(dir.File("err")));
  const std::string text = test_support::TextOf(test_support::ReadFileBytes(script));
  // zsh's completion system reads this tag from the first line to learn which command the script
  // serves.
  EXPECT_TRUE(text.starts_with("#compdef datpack\n"));
  const auto help = RunDatPack({"--help"});
  for (const std::string& command : HelpNames(help.out, "Subcommands:")) {
    // The quote and the colon pin the name down as an entry of the command list, so a mention
    // elsewhere does not pass.
    EXPECT_NE(text.find("'" + command + ":"), std::string::npos) << command;
    const std::size_t branch = text.find("        " + command + ")\n");
    // Has to stop the test: substr throws when it starts at npos.
    ASSERT_NE(branch, std::string::npos) << command;
    // From the command's label to the first ";;" after it, so an option found only in another
    // command's branch does not count.
    const std::string part = text.substr(branch, text.find(";;", branch) - branch);
    const auto command_help = RunDatPack({command, "--help"});
    for (const std::string& option : HelpNames(command_help.out, "Options:")) {
      EXPECT_NE(part.find(option), std::string::npos) << command << " " << option;
    }
  }
  for (const std::string& option : HelpNames(help.out, "Options:")) {
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }
}

TEST(DatPackCompletion, AnUnknownShellIsWrongUsage) {
  // Standard output must stay empty, so redirecting it to a file leaves no text there that could
  // pass for a script.
  const auto run = RunDatPack({"--completion", "tcsh"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "datpack: no completion script for the shell \"tcsh\" (there are: zsh, fish)\n");
}

}  // namespace
}  // namespace dat
