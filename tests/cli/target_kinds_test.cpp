// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// What the DAT file named on the command line may be (a regular file, a link to one, a link
// that points nowhere, a folder, a FIFO, a device, nothing) against the commands that read it
// and those that rewrite it: each outcome, and the proof that nothing else changed. A FIFO or
// a device is refused at once, never waited on and never replaced; a link is written through
// and stays a link. Then the files given to add, the names that extract writes to, and a name
// as long as a folder allows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/datpack_run.h"
#include "tests/support/file_tree.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

// FIFOs, devices, links and /proc are POSIX things.
#ifndef _WIN32

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::DatFileOf;
using test_support::FileEntry;
using test_support::FileTreeOf;
using test_support::RunDatPack;
using test_support::TBytes;
using test_support::TextOf;
using test_support::TFileTree;
using test_support::TTempDir;
using test_support::WriteFileBytes;

enum class TKind { Regular, LinkToFile, DanglingLink, Folder, Fifo, Socket, Device, Missing };

const TBytes kLevel = test_support::FenlowLevel("Alpha");
const TBytes kInput = BytesOf("input bytes");

// Makes `name` in `dir` what `kind` says; the file a link points to lies in a folder of its own.
// False when the test may not make it (a device needs a privilege).
bool Make(TKind kind, const TTempDir& dir, const std::string& name) {
  namespace fs = std::filesystem;
  const std::string path = dir.File(name);
  switch (kind) {
    case TKind::Regular:
      WriteFileBytes(path, DatFileOf({kLevel}));
      return true;
    case TKind::LinkToFile:
      fs::create_directory(dir.File("store"));
      WriteFileBytes(dir.File("store/real.dat"), DatFileOf({kLevel}));
      fs::create_symlink("store/real.dat", path);
      return true;
    case TKind::DanglingLink:
      fs::create_directory(dir.File("store"));
      fs::create_symlink("store/new.dat", path);
      return true;
    case TKind::Folder:
      return fs::create_directory(path);
    case TKind::Fifo:
      return test_support::MakeFifo(path);
    case TKind::Socket:
      return test_support::MakeSocket(path);
    case TKind::Device:
      return test_support::MakeNullDevice(path);
    case TKind::Missing:
      return true;
  }
  return false;
}

std::string ErrorLine(const std::string& path, const std::string& message) {
  return "datpack: " + path + ": " + message + "\n";
}
std::string CannotOpen(const std::string& reason) {
  return ErrorLine("t.dat", reason);
}
std::string CannotReplace(const std::string& reason) {
  return ErrorLine("t.dat", reason);
}
const std::string kExists = ErrorLine("t.dat", "the file exists; give -f to replace it");

// Designated initialisers name only the fields a case needs; the others take these defaults.
struct TKindCase {
  const char* name;
  TKind kind;
  std::vector<std::string> args = {};
  int exitCode = 0;
  std::string out = {};
  std::string err = {};
  // The one file that the command writes (relative to the folder), and the sections it then
  // holds; nothing else may change. Empty: the command changes nothing.
  std::string rewritten = {};
  std::vector<TBytes> sections = {};
};

// gtest shows the case by its name.
void PrintTo(const TKindCase& c, std::ostream* out) {
  *out << c.name;
}

const std::vector<std::string> kList = {"list", "t.dat"};
const std::vector<std::string> kTest = {"test", "t.dat"};
const std::vector<std::string> kAdd = {"add", "t.dat", "in.bin"};
const std::vector<std::string> kCreate = {"create", "t.dat", "in.bin"};
const std::vector<std::string> kForce = {"create", "-f", "t.dat", "in.bin"};
const std::string kRow = "#01: Fenlow Level (Alpha)\n";
const std::string kIntact = "t.dat: 1 section, all intact\n";

const TKindCase kKindCases[] = {
    {.name = "Regular_list", .kind = TKind::Regular, .args = kList, .out = kRow},
    {.name = "Regular_test", .kind = TKind::Regular, .args = kTest, .out = kIntact},
    {.name = "Regular_add",
     .kind = TKind::Regular,
     .args = kAdd,
     .rewritten = "t.dat",
     .sections = {kLevel, kInput}},
    {.name = "Regular_create",
     .kind = TKind::Regular,
     .args = kCreate,
     .exitCode = 1,
     .err = kExists},
    {.name = "Regular_createForce",
     .kind = TKind::Regular,
     .args = kForce,
     .rewritten = "t.dat",
     .sections = {kInput}},

    {.name = "LinkToFile_list", .kind = TKind::LinkToFile, .args = kList, .out = kRow},
    {.name = "LinkToFile_test", .kind = TKind::LinkToFile, .args = kTest, .out = kIntact},
    {.name = "LinkToFile_add",
     .kind = TKind::LinkToFile,
     .args = kAdd,
     .rewritten = "store/real.dat",
     .sections = {kLevel, kInput}},
    {.name = "LinkToFile_create",
     .kind = TKind::LinkToFile,
     .args = kCreate,
     .exitCode = 1,
     .err = kExists},
    {.name = "LinkToFile_createForce",
     .kind = TKind::LinkToFile,
     .args = kForce,
     .rewritten = "store/real.dat",
     .sections = {kInput}},

    {.name = "DanglingLink_list",
     .kind = TKind::DanglingLink,
     .args = kList,
     .exitCode = 1,
     .err = CannotOpen("No such file or directory")},
    {.name = "DanglingLink_test",
     .kind = TKind::DanglingLink,
     .args = kTest,
     .exitCode = 1,
     .err = CannotOpen("No such file or directory")},
    {.name = "DanglingLink_add",
     .kind = TKind::DanglingLink,
     .args = kAdd,
     .exitCode = 1,
     .err = CannotOpen("No such file or directory")},
    // The link's name is taken: only -f writes through it, making the file it points to.
    {.name = "DanglingLink_create",
     .kind = TKind::DanglingLink,
     .args = kCreate,
     .exitCode = 1,
     .err = kExists},
    {.name = "DanglingLink_createForce",
     .kind = TKind::DanglingLink,
     .args = kForce,
     .rewritten = "store/new.dat",
     .sections = {kInput}},

    {.name = "Folder_list",
     .kind = TKind::Folder,
     .args = kList,
     .exitCode = 1,
     .err = CannotOpen("Is a directory")},
    {.name = "Folder_test",
     .kind = TKind::Folder,
     .args = kTest,
     .exitCode = 1,
     .err = CannotOpen("Is a directory")},
    {.name = "Folder_add",
     .kind = TKind::Folder,
     .args = kAdd,
     .exitCode = 1,
     .err = CannotOpen("Is a directory")},
    {.name = "Folder_create",
     .kind = TKind::Folder,
     .args = kCreate,
     .exitCode = 1,
     .err = kExists},
    {.name = "Folder_createForce",
     .kind = TKind::Folder,
     .args = kForce,
     .exitCode = 1,
     .err = CannotReplace("Is a directory")},

    {.name = "Fifo_list",
     .kind = TKind::Fifo,
     .args = kList,
     .exitCode = 1,
     .err = CannotOpen("Not a regular file")},
    {.name = "Fifo_test",
     .kind = TKind::Fifo,
     .args = kTest,
     .exitCode = 1,
     .err = CannotOpen("Not a regular file")},
    {.name = "Fifo_add",
     .kind = TKind::Fifo,
     .args = kAdd,
     .exitCode = 1,
     .err = CannotOpen("Not a regular file")},
    {.name = "Fifo_create", .kind = TKind::Fifo, .args = kCreate, .exitCode = 1, .err = kExists},
    {.name = "Fifo_createForce",
     .kind = TKind::Fifo,
     .args = kForce,
     .exitCode = 1,
     .err = CannotReplace("Not a regular file")},

    {.name = "Device_list",
     .kind = TKind::Device,
     .args = kList,
     .exitCode = 1,
     .err = CannotOpen("Not a regular file")},
    {.name = "Device_test",
     .kind = TKind::Device,
     .args = kTest,
     .exitCode = 1,
     .err = CannotOpen("Not a regular file")},
    {.name = "Device_add",
     .kind = TKind::Device,
     .args = kAdd,
     .exitCode = 1,
     .err = CannotOpen("Not a regular file")},
    {.name = "Device_create",
     .kind = TKind::Device,
     .args = kCreate,
     .exitCode = 1,
     .err = kExists},
    {.name = "Device_createForce",
     .kind = TKind::Device,
     .args = kForce,
     .exitCode = 1,
     .err = CannotReplace("Not a regular file")},

    {.name = "Missing_list",
     .kind = TKind::Missing,
     .args = kList,
     .exitCode = 1,
     .err = CannotOpen("No such file or directory")},
    {.name = "Missing_test",
     .kind = TKind::Missing,
     .args = kTest,
     .exitCode = 1,
     .err = CannotOpen("No such file or directory")},
    {.name = "Missing_add",
     .kind = TKind::Missing,
     .args = kAdd,
     .exitCode = 1,
     .err = CannotOpen("No such file or directory")},
    {.name = "Missing_create",
     .kind = TKind::Missing,
     .args = kCreate,
     .rewritten = "t.dat",
     .sections = {kInput}},
    {.name = "Missing_createForce",
     .kind = TKind::Missing,
     .args = kForce,
     .rewritten = "t.dat",
     .sections = {kInput}},
};

class DatPackTargetKinds : public ::testing::TestWithParam<TKindCase> {};

TEST_P(DatPackTargetKinds, DoWhatTheKindAllowsAndChangeNothingElse) {
  const TKindCase& c = GetParam();
  TTempDir dir;
  WriteFileBytes(dir.File("in.bin"), kInput);
  if (!Make(c.kind, dir, "t.dat")) {
    GTEST_SKIP() << "this test may not make the file (a device needs the mknod privilege)";
  }
  TFileTree expected = FileTreeOf(dir.Path());
  if (!c.rewritten.empty()) expected[c.rewritten] = FileEntry(TextOf(DatFileOf(c.sections)));

  const auto run = RunDatPack(c.args, dir.Path());
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
  // The link, the FIFO, the device and the folder are still there as they were, and no
  // temporary file is left in either folder.
  EXPECT_EQ(FileTreeOf(dir.Path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Commands, DatPackTargetKinds, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The files given to add become sections only when they are regular files, read to their end.
struct TInputCase {
  const char* name;
  TKind kind;
  int exitCode = 0;
  std::string err = {};
  std::vector<TBytes> sections = {};  // of pack.dat afterwards
};

// gtest shows the case by its name.
void PrintTo(const TInputCase& c, std::ostream* out) {
  *out << c.name;
}

const TInputCase kInputCases[] = {
    {.name = "Regular", .kind = TKind::Regular, .sections = {kLevel, DatFileOf({kLevel})}},
    {.name = "LinkToFile", .kind = TKind::LinkToFile, .sections = {kLevel, DatFileOf({kLevel})}},
    {.name = "DanglingLink",
     .kind = TKind::DanglingLink,
     .exitCode = 1,
     .err = ErrorLine("in", "No such file or directory"),
     .sections = {kLevel}},
    {.name = "Folder",
     .kind = TKind::Folder,
     .exitCode = 1,
     .err = ErrorLine("in", "Is a directory"),
     .sections = {kLevel}},
    {.name = "Fifo",
     .kind = TKind::Fifo,
     .exitCode = 1,
     .err = ErrorLine("in", "Not a regular file"),
     .sections = {kLevel}},
    {.name = "Socket",
     .kind = TKind::Socket,
     .exitCode = 1,
     .err = ErrorLine("in", "Not a regular file"),
     .sections = {kLevel}},
    {.name = "Device",
     .kind = TKind::Device,
     .exitCode = 1,
     .err = ErrorLine("in", "Not a regular file"),
     .sections = {kLevel}},
};

class DatPackInputKinds : public ::testing::TestWithParam<TInputCase> {};

TEST_P(DatPackInputKinds, OnlyRegularFilesBecomeSections) {
  const TInputCase& c = GetParam();
  TTempDir dir;
  WriteFileBytes(dir.File("pack.dat"), DatFileOf({kLevel}));
  if (!Make(c.kind, dir, "in")) {
    GTEST_SKIP() << "this test may not make the file (a device needs the mknod privilege)";
  }
  TFileTree expected = FileTreeOf(dir.Path());
  expected["pack.dat"] = FileEntry(TextOf(DatFileOf(c.sections)));

  const auto run = RunDatPack({"add", "pack.dat", "in"}, dir.Path());
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(FileTreeOf(dir.Path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Add, DatPackInputKinds, ::testing::ValuesIn(kInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The system says /proc/self/status holds 0 bytes; it holds a few hundred, all of which the
// section gets.
TEST(DatPackInputs, AFileThatClaimsNoBytesIsReadToItsEnd) {
  TTempDir dir;
  WriteFileBytes(dir.File("pack.dat"), DatFileOf({}));
  ASSERT_EQ(std::filesystem::file_size("/proc/self/status"), 0u);
  const auto run = RunDatPack({"add", "pack.dat", "/proc/self/status"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<TBytes> sections = test_support::SectionsInFile(dir.File("pack.dat"));
  ASSERT_EQ(sections.size(), 1u);
  const std::string text = TextOf(sections[0]);
  EXPECT_EQ(text.rfind("Name:\tdatpack\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nPid:\t"), std::string::npos) << text;
}

// The names extract writes to: a file is replaced, a link is replaced by the file (what it
// points to is left alone: the name is one datpack proposed, in a folder others may write
// to), and a folder, a FIFO or a device is left alone with its section reported; the other
// section is written.
// x.dat holds an unknown file, proposed as "x00", then a level, proposed as "x01.lvl".
struct TExtractCase {
  const char* name;
  TKind kind;  // of x00
  int exitCode = 0;
  std::string out = {};
  std::string err = {};
  std::string written = {};  // the file that now holds the first section's bytes; empty for none
};

// gtest shows the case by its name.
void PrintTo(const TExtractCase& c, std::ostream* out) {
  *out << c.name;
}

const std::string kBoth = "x00\nx01.lvl\n";

const TExtractCase kExtractCases[] = {
    {.name = "Regular", .kind = TKind::Regular, .out = kBoth, .written = "x00"},
    {.name = "LinkToFile", .kind = TKind::LinkToFile, .out = kBoth, .written = "x00"},
    {.name = "DanglingLink", .kind = TKind::DanglingLink, .out = kBoth, .written = "x00"},
    {.name = "Folder",
     .kind = TKind::Folder,
     .exitCode = 1,
     .out = "x01.lvl\n",
     .err = ErrorLine("x00", "Is a directory")},
    {.name = "Fifo",
     .kind = TKind::Fifo,
     .exitCode = 1,
     .out = "x01.lvl\n",
     .err = ErrorLine("x00", "Not a regular file")},
    {.name = "Device",
     .kind = TKind::Device,
     .exitCode = 1,
     .out = "x01.lvl\n",
     .err = ErrorLine("x00", "Not a regular file")},
    {.name = "Missing", .kind = TKind::Missing, .out = kBoth, .written = "x00"},
};

class DatPackExtractTargets : public ::testing::TestWithParam<TExtractCase> {};

TEST_P(DatPackExtractTargets, WriteOnlyWhereAFileMayBeReplaced) {
  const TExtractCase& c = GetParam();
  TTempDir dir;
  WriteFileBytes(dir.File("x.dat"), DatFileOf({kInput, kLevel}));
  if (!Make(c.kind, dir, "x00")) {
    GTEST_SKIP() << "this test may not make the file (a device needs the mknod privilege)";
  }
  TFileTree expected = FileTreeOf(dir.Path());
  if (!c.written.empty()) expected[c.written] = FileEntry(TextOf(kInput));
  expected["x01.lvl"] = FileEntry(TextOf(kLevel));

  const auto run = RunDatPack({"extract", "x.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, c.exitCode);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
  EXPECT_EQ(FileTreeOf(dir.Path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Names, DatPackExtractTargets, ::testing::ValuesIn(kExtractCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A name as long as the folder allows (255 bytes here) is written, extracted beside, and
// leaves no temporary file: the temporary name does not grow with the target's.
TEST(DatPackLongNames, NamesUpToTheFoldersLimitAreWritten) {
  for (const std::size_t length : {242u, 250u, 255u}) {
    SCOPED_TRACE(length);
    TTempDir dir;
    WriteFileBytes(dir.File("in.bin"), kInput);
    const std::string name = std::string(length - 4, 'n') + ".dat";
    auto run = RunDatPack({"create", name, "in.bin"}, dir.Path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    run = RunDatPack({"add", name, "in.bin"}, dir.Path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The proposed names drop ".dat" and add "00"/"01", so they fit as well.
    run = RunDatPack({"extract", name}, dir.Path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string base = name.substr(0, name.size() - 4);
    EXPECT_EQ(FileTreeOf(dir.Path()),
              (TFileTree{{"in.bin", FileEntry(TextOf(kInput))},
                         {name, FileEntry(TextOf(DatFileOf({kInput, kInput})))},
                         {base + "00", FileEntry(TextOf(kInput))},
                         {base + "01", FileEntry(TextOf(kInput))}}));
  }
}

}  // namespace
}  // namespace dat

#endif  // _WIN32
