// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// datpack against other users and bad timing: a link that another user planted in a shared
// folder, a name that another program takes while datpack compresses, an owner's set-ID
// bits, a signal in the middle of a save, and the process's limits on file size and open
// descriptors. In each the user's files are either as they were or complete and new.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/datpack_run.h"
#include "tests/support/corpus.h"
#include "tests/support/descriptor_limit.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/file_tree.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/no_core_dumps.h"
#include "tests/support/temp_dir.h"

// Owners, modes, signals and limits are POSIX things.
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::DatFileOf;
using test_support::FileEntry;
using test_support::FileTreeOf;
using test_support::ReadFileBytes;
using test_support::RunDatPack;
using test_support::SectionsInFile;
using test_support::TBytes;
using test_support::TDatPackProcess;
using test_support::TextOf;
using test_support::TFileTree;
using test_support::TTempDir;
using test_support::WriteFileBytes;

const TBytes kLevel = test_support::FenlowLevel("Alpha");
const TBytes kInput = BytesOf("input bytes");

// Users other than the one running the tests (which is root wherever owners can be changed).
constexpr uid_t kFolderOwner = 4242;
constexpr uid_t kStranger = 4343;

// Who made the link in the shared folder.
enum class TLinkOwner { Self, FolderOwner, Stranger };

// The shared folder "shared" (sticky and writable by everyone, as /tmp, owned by kFolderOwner)
// holding a link `name` that `owner` made, pointing at the victim's file "victim.dat" outside
// it. False when the test may not change owners (it needs root).
bool PlantLink(const TTempDir& dir, const std::string& name, TLinkOwner owner) {
  namespace fs = std::filesystem;
  if (geteuid() != 0) return false;
  const std::string shared = dir.File("shared");
  fs::create_directory(shared);
  if (chown(shared.c_str(), kFolderOwner, kFolderOwner) != 0) return false;
  fs::permissions(shared, static_cast<fs::perms>(01777));
  const std::string link = dir.File("shared/" + name);
  fs::create_symlink(dir.File("victim.dat"), link);
  const uid_t uid = owner == TLinkOwner::Self          ? geteuid()
                    : owner == TLinkOwner::FolderOwner ? kFolderOwner
                                                       : kStranger;
  return lchown(link.c_str(), uid, uid) == 0;
}

struct TSharedCase {
  const char* name;
  TLinkOwner owner;
  std::vector<std::string> args = {};  // run in the test's folder
  int exitCode = 0;
  std::string err = {};
  // What the victim's file and the link's name hold afterwards; empty: as before.
  std::vector<TBytes> victim = {};
  std::string linkName = {};  // "shared/<name>"
  TBytes replacedBy = {};     // the regular file that took the link's place; empty: the link stays
};

// gtest shows the case by its name.
void PrintTo(const TSharedCase& c, std::ostream* out) {
  *out << c.name;
}

const std::string kUntrusted =
    "datpack: shared/t.dat: It is a link in a shared "
    "folder that another user made; it is not followed\n";

const TSharedCase kSharedCases[] = {
    // A save follows a link only where the link's maker may be trusted with the name.
    {.name = "StrangersLink_add",
     .owner = TLinkOwner::Stranger,
     .args = {"add", "shared/t.dat", "in.bin"},
     .exitCode = 1,
     .err = kUntrusted,
     .linkName = "shared/t.dat"},
    {.name = "StrangersLink_createForce",
     .owner = TLinkOwner::Stranger,
     .args = {"create", "-f", "shared/t.dat", "in.bin"},
     .exitCode = 1,
     .err = kUntrusted,
     .linkName = "shared/t.dat"},
    {.name = "OwnLink_add",
     .owner = TLinkOwner::Self,
     .args = {"add", "shared/t.dat", "in.bin"},
     .victim = {kLevel, kInput},
     .linkName = "shared/t.dat"},
    {.name = "FolderOwnersLink_add",
     .owner = TLinkOwner::FolderOwner,
     .args = {"add", "shared/t.dat", "in.bin"},
     .victim = {kLevel, kInput},
     .linkName = "shared/t.dat"},
    // Extract never writes through a link at the name it writes: the link itself goes.
    {.name = "StrangersLink_extract",
     .owner = TLinkOwner::Stranger,
     .args = {"extract", "x.dat", "-o", "shared"},
     .linkName = "shared/x00",
     .replacedBy = kInput},
    {.name = "OwnLink_extract",
     .owner = TLinkOwner::Self,
     .args = {"extract", "x.dat", "-o", "shared"},
     .linkName = "shared/x00",
     .replacedBy = kInput},
};

class DatPackSharedFolders : public ::testing::TestWithParam<TSharedCase> {};

TEST_P(DatPackSharedFolders, PlantedLinksNeverLeadAWriteAstray) {
  const TSharedCase& c = GetParam();
  TTempDir dir;
  WriteFileBytes(dir.File("victim.dat"), DatFileOf({kLevel}));
  WriteFileBytes(dir.File("in.bin"), kInput);
  WriteFileBytes(dir.File("x.dat"), DatFileOf({kInput}));
  const std::string name = c.linkName.substr(std::string("shared/").size());
  if (!PlantLink(dir, name, c.owner)) GTEST_SKIP() << "this test may not change owners";
  TFileTree expected = FileTreeOf(dir.Path());
  if (!c.victim.empty()) expected["victim.dat"] = FileEntry(TextOf(DatFileOf(c.victim)));
  if (!c.replacedBy.empty()) expected[c.linkName] = FileEntry(TextOf(c.replacedBy));

  const auto run = RunDatPack(c.args, dir.Path());
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(FileTreeOf(dir.Path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Links, DatPackSharedFolders, ::testing::ValuesIn(kSharedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The output folder of extract, reached through links in shared folders. The test's folder
// holds "victim/" (where a stranger would like the files to go), "shared/" and inside it
// "shared/inner/" (both sticky and writable by everyone, owned by kFolderOwner), and "mine", a
// link of this user outside any shared folder that points at "shared/evil".
struct TOutputFolderCase {
  const char* name;
  const char* link;  // the planted link to "victim", in a shared folder
  TLinkOwner owner;
  const char* output;  // -o
  // Refused: the message; nothing changes.
  std::string err = {};
  // Written: the one file (x00) as extract names it, and where it lands with the folders
  // made on the way, relative to the test's folder.
  std::string written = {};
  std::vector<std::string> madeFolders = {};
  std::string landsAt = {};
};

void PrintTo(const TOutputFolderCase& c, std::ostream* out) {
  *out << c.name;
}

std::string UntrustedFolder(const std::string& output, const std::string& link) {
  return "datpack: " + output + ": Cannot write into folder \"" + link +
         "\". It is a link in a shared folder that another user made; it is not followed\n";
}

const TOutputFolderCase kOutputFolderCases[] = {
    {.name = "StrangersLinkIsTheFolder",
     .link = "shared/evil",
     .owner = TLinkOwner::Stranger,
     .output = "shared/evil",
     .err = UntrustedFolder("shared/evil", "shared/evil")},
    // Not even the folders below are made where the link leads.
    {.name = "StrangersLinkAboveFoldersToMake",
     .link = "shared/evil",
     .owner = TLinkOwner::Stranger,
     .output = "shared/evil/new/below",
     .err = UntrustedFolder("shared/evil/new/below", "shared/evil")},
    {.name = "StrangersLinkDeeperInASharedFolderInside",
     .link = "shared/inner/evil",
     .owner = TLinkOwner::Stranger,
     .output = "shared/inner/evil/new",
     .err = UntrustedFolder("shared/inner/evil/new", "shared/inner/evil")},
    // The user's own link is followed, and the stranger's where it leads is refused.
    {.name = "OwnLinkLeadsToAStrangersLink",
     .link = "shared/evil",
     .owner = TLinkOwner::Stranger,
     .output = "mine/new",
     .err = UntrustedFolder("mine/new", "shared/evil")},
    {.name = "OwnLinkIsFollowed",
     .link = "shared/evil",
     .owner = TLinkOwner::Self,
     .output = "shared/evil",
     .written = "shared/evil/x00",
     .landsAt = "victim/x00"},
    {.name = "FolderOwnersLinkIsFollowedAndFoldersMadeBelow",
     .link = "shared/inner/evil",
     .owner = TLinkOwner::FolderOwner,
     .output = "shared/inner/evil/new",
     .written = "shared/inner/evil/new/x00",
     .madeFolders = {"victim/new"},
     .landsAt = "victim/new/x00"},
    // Folders that extract makes in a shared folder are its own; a stranger's link beside
    // them is not in the way.
    {.name = "FoldersMadeInASharedFolder",
     .link = "shared/evil",
     .owner = TLinkOwner::Stranger,
     .output = "shared/new/below",
     .written = "shared/new/below/x00",
     .madeFolders = {"shared/new", "shared/new/below"},
     .landsAt = "shared/new/below/x00"},
};

class DatPackSharedOutputFolders : public ::testing::TestWithParam<TOutputFolderCase> {};

TEST_P(DatPackSharedOutputFolders, ExtractWritesOnlyWhereTheLinksMayBeFollowed) {
  namespace fs = std::filesystem;
  const TOutputFolderCase& c = GetParam();
  if (geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  TTempDir dir;
  WriteFileBytes(dir.File("x.dat"), DatFileOf({kInput}));
  fs::create_directory(dir.File("victim"));
  for (const char* shared : {"shared", "shared/inner"}) {
    fs::create_directory(dir.File(shared));
    ASSERT_EQ(chown(dir.File(shared).c_str(), kFolderOwner, kFolderOwner), 0);
    fs::permissions(dir.File(shared), static_cast<fs::perms>(01777));
  }
  fs::create_symlink(dir.File("victim"), dir.File(c.link));
  const uid_t uid = c.owner == TLinkOwner::Self          ? geteuid()
                    : c.owner == TLinkOwner::FolderOwner ? kFolderOwner
                                                         : kStranger;
  ASSERT_EQ(lchown(dir.File(c.link).c_str(), uid, uid), 0);
  fs::create_symlink("shared/evil", dir.File("mine"));
  TFileTree expected = FileTreeOf(dir.Path());
  for (const std::string& folder : c.madeFolders) expected[folder] = "folder";
  if (!c.landsAt.empty()) expected[c.landsAt] = FileEntry(TextOf(kInput));

  const auto run = RunDatPack({"extract", "x.dat", "-o", c.output}, dir.Path());
  EXPECT_EQ(run.exitCode, c.err.empty() ? 0 : 1);
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(run.out, c.written.empty() ? "" : c.written + "\n");
  EXPECT_EQ(FileTreeOf(dir.Path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Links, DatPackSharedOutputFolders, ::testing::ValuesIn(kOutputFolderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Several creates of one name at once, each with its own input: exactly one wins, whichever
// gets there first, and the file holds its input alone; the others say the file exists and
// leave nothing behind. Inputs that take a while to compress make the creates overlap.
TEST(DatPackCreateRace, ExactlyOneOfConcurrentCreatesWins) {
  TTempDir dir;
  constexpr int kCreates = 8;
  std::vector<TBytes> inputs;
  for (int k = 0; k < kCreates; ++k) {
    inputs.push_back(test_support::LevelLike(1 << 20, 2048, 100 + k));
    WriteFileBytes(dir.File("in" + std::to_string(k)), inputs.back());
  }
  const TFileTree before = FileTreeOf(dir.Path());
  std::vector<std::unique_ptr<TDatPackProcess>> creates;
  for (int k = 0; k < kCreates; ++k) {
    creates.push_back(std::make_unique<TDatPackProcess>(
        std::vector<std::string>{"create", "new.dat", "in" + std::to_string(k)}, dir.Path(),
        std::vector<std::string>{"DAT_THREADS=1"}));
  }
  int winner = -1;
  for (int k = 0; k < kCreates; ++k) {
    const auto run = creates[k]->Finish();
    if (run.exitCode == 0) {
      EXPECT_EQ(winner, -1) << "two creates won";
      winner = k;
      continue;
    }
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "datpack: new.dat: the file exists; give -f to replace it\n");
  }
  ASSERT_NE(winner, -1) << "no create won";
  TFileTree expected = before;
  expected["new.dat"] = FileEntry(TextOf(DatFileOf({inputs[static_cast<std::size_t>(winner)]})));
  EXPECT_EQ(FileTreeOf(dir.Path()), expected);
}

// An owner (not root) rewrites a file whose mode has a set-ID bit: the system clears such bits
// whenever anyone but root writes to a file, so datpack gives the mode only after its last
// write, and the bits survive. Run as an ordinary user: as root the test drops to one with
// setpriv.
TEST(DatPackModes, SetIdBitsSurviveTheOwnersRewrite) {
  const bool root = geteuid() == 0;
  if (root && access("/usr/bin/setpriv", X_OK) != 0) {
    GTEST_SKIP() << "this test needs setpriv to run as an ordinary user";
  }
  for (const mode_t mode : {mode_t{04755}, mode_t{02775}, mode_t{06750}}) {
    SCOPED_TRACE(mode);
    TTempDir dir;
    TTempDir captures;
    const std::string pack = dir.File("pack.dat");
    WriteFileBytes(pack, DatFileOf({kLevel}));
    WriteFileBytes(dir.File("in.bin"), kInput);
    const uid_t owner = root ? kFolderOwner : geteuid();
    const gid_t group = root ? kFolderOwner : getegid();
    if (root) {
      ASSERT_EQ(chown(dir.Path().c_str(), owner, group), 0);
      ASSERT_EQ(chown(pack.c_str(), owner, group), 0);
    }
    ASSERT_EQ(chmod(pack.c_str(), mode), 0);
    std::vector<std::string> argv;
    if (root) {
      argv = {"/usr/bin/setpriv", "--reuid=" + std::to_string(owner),
              "--regid=" + std::to_string(group), "--clear-groups"};
    }
    for (const std::string& word :
         {test_support::DatPackPath(), std::string("add"), pack, dir.File("in.bin")}) {
      argv.push_back(word);
    }
    const int code =
        test_support::TChildProcess(argv, dir.Path(), captures.File("out"), captures.File("err"))
            .Wait();
    ASSERT_EQ(code, 0) << TextOf(ReadFileBytes(captures.File("err")));
    struct stat info {};
    ASSERT_EQ(stat(pack.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(SectionsInFile(pack), (std::vector<TBytes>{kLevel, kInput}));
  }
}

// Every signal whose default action ends the program, as another program or the terminal
// sends it. The faults (SIGSEGV, SIGBUS, SIGFPE) are left to a sanitizer where one is built in,
// as it handles them itself.
std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1, SIGUSR2,
                              SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGSYS,
                              SIGTRAP, SIGABRT, SIGILL,    SIGIO,   SIGPWR,  SIGSTKFLT};
#if !defined(__SANITIZE_ADDRESS__)
  for (const int fault : {SIGSEGV, SIGBUS, SIGFPE}) signals.push_back(fault);
#endif
  signals.push_back(SIGRTMIN);
  signals.push_back(SIGRTMAX);
  return signals;
}

// Where the temporary file must have a name from the start (a file system without unnamed
// files, here the fault shim's refusal of them), a save that a signal stops removes it: the
// folder is as it was (no core file either), and datpack still ends by the signal.
TEST(DatPackSignals, AStoppedSaveLeavesNoTemporaryFile) {
  TTempDir dir;
  WriteFileBytes(dir.File("pack.dat"), DatFileOf({kLevel}));
  WriteFileBytes(dir.File("big.bin"), test_support::LevelLike(48 << 20, 2048, 7));
  const TFileTree before = FileTreeOf(dir.Path());
  const test_support::TNoCoreDumps no_core_dumps;
  for (const int signal_number : EndingSignals()) {
    SCOPED_TRACE(strsignal(signal_number));
    TDatPackProcess add(
        {"add", "pack.dat", "big.bin"}, dir.Path(),
        {std::string("LD_PRELOAD=") + FAULT_SHIM_PATH, "ASAN_OPTIONS=verify_asan_link_order=0",
         "DAT_FAULT_NO_UNNAMED=1", "DAT_THREADS=1"});
    // The temporary file appears before the sections are compressed, which takes a second or
    // more; the signal comes once it is there.
    bool named = false;
    while (!named && !add.Ended()) {
      for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        named = named || entry.path().filename().string().rfind(".dat-", 0) == 0;
      }
      if (!named) usleep(1000);
    }
    ASSERT_TRUE(named) << "datpack ended before its temporary file appeared";
    ASSERT_EQ(kill(add.Pid(), signal_number), 0);
    EXPECT_EQ(add.FinishBySignal(), signal_number);
    // By names on failure: the folder holds 48 MiB that gtest would print.
    const TFileTree after = FileTreeOf(dir.Path());
    std::string names;
    for (const auto& entry : after) names += entry.first + " ";
    EXPECT_TRUE(after == before) << "the folder holds: " << names;
  }
}

// The file-size limit is passed while the new file is written, with the limit's signal at the
// action it has by default (which would end datpack at once): the write fails with its
// reason instead, datpack says so and exits 1, and the old file stays.
TEST(DatPackLimits, PassingTheFileSizeLimitIsAnErrorNotADeath) {
  TTempDir dir;
  const TBytes dat = DatFileOf({kLevel});
  WriteFileBytes(dir.File("pack.dat"), dat);
  WriteFileBytes(dir.File("noise.bin"), test_support::RandomBytes(20000, 5));
  test_support::TRunResult run;
  {
    test_support::TFileSizeLimit limit(4096);
    std::signal(SIGXFSZ, SIG_DFL);  // what a shell gives the programs it starts
    run = RunDatPack({"add", "pack.dat", "noise.bin"}, dir.Path());
    std::signal(SIGXFSZ, SIG_IGN);
  }
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "datpack: pack.dat: Stream write error (File too large)\n");
  EXPECT_EQ(ReadFileBytes(dir.File("pack.dat")), dat);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"noise.bin", "pack.dat"}));
}

// An extract of many more sections than the process may open descriptors: the batches are
// sized from the limit, and every file is written.
TEST(DatPackLimits, ExtractSucceedsUnderATightDescriptorLimit) {
  TTempDir dir;
  constexpr int kSections = 300;
  std::vector<TBytes> sections;
  for (int k = 0; k < kSections; ++k) sections.push_back(BytesOf("section " + std::to_string(k)));
  WriteFileBytes(dir.File("pack.dat"), DatFileOf(sections));
  test_support::TRunResult run;
  {
    const test_support::TDescriptorLimit limit(20);
    run = RunDatPack({"extract", "pack.dat"}, dir.Path());
  }
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  for (int k = 0; k < kSections; ++k) {
    const std::string name = (k < 10 ? "pack0" : "pack") + std::to_string(k);
    EXPECT_EQ(ReadFileBytes(dir.File(name)), sections[static_cast<std::size_t>(k)]) << name;
  }
  EXPECT_EQ(dir.Entries().size(), std::size_t{kSections} + 1);
}

}  // namespace
}  // namespace dat

#endif  // _WIN32
