// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "tests/support/bytes.h"
#include "tests/support/expect_message.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::ReadFileBytes;
using test_support::TBytes;
using test_support::TTempDir;
using test_support::WriteFileBytes;

TEST(AtomicFile, CommitReplacesTheTargetAndLeavesNoTemporaryFile) {
  TTempDir dir;
  const std::string target = dir.File("pack.dat");
  WriteFileBytes(target, BytesOf("old content"));
  {
    TAtomicFile file(target);
    file.Stream().Write(BytesOf("new"));
    // Until the commit the old file is what a reader sees.
    EXPECT_EQ(ReadFileBytes(target), BytesOf("old content"));
    file.Commit();
  }
  EXPECT_EQ(ReadFileBytes(target), BytesOf("new"));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pack.dat"});
}

TEST(AtomicFile, AbandonedSaveKeepsTheOldFileAndRemovesTheTemporaryOne) {
  TTempDir dir;
  const std::string target = dir.File("pack.dat");
  WriteFileBytes(target, BytesOf("old content"));
  {
    TAtomicFile file(target);
    file.Stream().Write(BytesOf("half"));
  }
  EXPECT_EQ(ReadFileBytes(target), BytesOf("old content"));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pack.dat"});
}

TEST(AtomicFile, WriteFailureLeavesTheOldFileByteForByte) {
  if (!test_support::TFileSizeLimit::kAvailable)
    GTEST_SKIP() << "no file-size limit on this system";
  TTempDir dir;
  const std::string target = dir.File("pack.dat");
  WriteFileBytes(target, BytesOf("old content"));
  const TBytes big(1 << 20, 0x5a);
  bool failed = false;
  {
    test_support::TFileSizeLimit limit(4096);
    try {
      TAtomicFile file(target);
      file.Stream().Write(big);
      file.Commit();
    } catch (const EWriteError& error) {
      failed = true;
      EXPECT_EQ(error.Message(), "Stream write error");
    }
  }
  EXPECT_TRUE(failed);
  EXPECT_EQ(ReadFileBytes(target), BytesOf("old content"));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pack.dat"});
}

TEST(AtomicFile, UncreatableTargetNamesTheTarget) {
  TTempDir dir;
  const std::string target = dir.File("missing-folder/pack.dat");
  try {
    TAtomicFile file(target);
    FAIL() << "created";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.Message(), "Cannot create file \"" + target + "\". No such file or directory");
  }
}

TEST(AtomicFile, NewFileAppearsOnlyAtCommit) {
  TTempDir dir;
  const std::string target = dir.File("new.dat");
  TAtomicFile file(target);
  file.Stream().Write(BytesOf("x"));
  EXPECT_FALSE(FileExists(target));
  file.Commit();
  EXPECT_EQ(ReadFileBytes(target), BytesOf("x"));
}

// The temporary file beside the target has no name while it is written (on Linux), so a save
// that is killed leaves nothing; where it does need one, the name is short.
TEST(AtomicFile, TheTemporaryFileShowsNoNameUntilCommit) {
  TTempDir dir;
  const std::string target = dir.File("pack.dat");
  WriteFileBytes(target, BytesOf("old"));
  TAtomicFile file(target);
  file.Stream().Write(BytesOf("new"));
  if (file.TemporaryPath().empty()) {
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pack.dat"});
  } else {
    // A file system without unnamed files: the named one, beside the target.
    EXPECT_EQ(dir.Entries().size(), 2u);
    EXPECT_LE(std::filesystem::path(file.TemporaryPath()).filename().string().size(), 25u);
  }
  file.Commit();
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pack.dat"});
}

#ifndef _WIN32
// Links, permission bits, owners and names of 255 bytes, as POSIX has them.

// A link is written through, however many links lead to the file and whichever folders they
// are in; the links stay links, and nothing is left in any of the folders. Links that lead
// back to themselves are refused.
TEST(AtomicFile, WritesThroughLinksToTheFileTheyLeadTo) {
  namespace fs = std::filesystem;
  TTempDir dir;
  fs::create_directories(dir.File("a"));
  fs::create_directories(dir.File("b/c"));
  WriteFileBytes(dir.File("b/c/real.dat"), BytesOf("old"));
  fs::create_symlink("c/real.dat", dir.File("b/middle.dat"));        // relative, in b/
  fs::create_symlink("../b/middle.dat", dir.File("a/first.dat"));    // relative, in a/
  fs::create_symlink(dir.File("a/first.dat"), dir.File("top.dat"));  // absolute
  {
    TAtomicFile file(dir.File("top.dat"));
    file.Stream().Write(BytesOf("new"));
    file.Commit();
  }
  EXPECT_EQ(ReadFileBytes(dir.File("b/c/real.dat")), BytesOf("new"));
  EXPECT_EQ(fs::read_symlink(dir.File("top.dat")), dir.File("a/first.dat"));
  EXPECT_EQ(fs::read_symlink(dir.File("a/first.dat")), "../b/middle.dat");
  EXPECT_EQ(fs::read_symlink(dir.File("b/middle.dat")), "c/real.dat");
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a", "b", "top.dat"}));
  EXPECT_EQ(test_support::EntriesOf(dir.File("b/c")), std::vector<std::string>{"real.dat"});

  fs::create_symlink("loop2.dat", dir.File("loop1.dat"));
  fs::create_symlink("loop1.dat", dir.File("loop2.dat"));
  EXPECT_THROW_MESSAGE(
      TAtomicFile file(dir.File("loop1.dat")), EFCreateError,
      "Cannot create file \"" + dir.File("loop1.dat") + "\". Too many levels of symbolic links");
}

// The new file keeps the old one's permission bits, and its owner and group where the program
// may set them. It is a new file all the same: a hard link to the old one keeps the old
// content, as with every save that replaces a file in one step.
TEST(AtomicFile, KeepsTheModeAndIsANewFile) {
  TTempDir dir;
  const std::string target = dir.File("pack.dat");
  WriteFileBytes(target, BytesOf("old"));
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  std::filesystem::create_hard_link(target, dir.File("other-name.dat"));
  {
    TAtomicFile file(target);
    file.Stream().Write(BytesOf("new"));
    file.Commit();
  }
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadFileBytes(target), BytesOf("new"));
  EXPECT_EQ(ReadFileBytes(dir.File("other-name.dat")), BytesOf("old"));
}

TEST(AtomicFile, KeepsTheOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  TTempDir dir;
  const std::string target = dir.File("pack.dat");
  WriteFileBytes(target, BytesOf("old"));
  ASSERT_EQ(chown(target.c_str(), 4321, 8765), 0);
  ASSERT_EQ(chmod(target.c_str(), 02660), 0);  // the set-group-ID bit goes with a change of owner
  {
    TAtomicFile file(target);
    file.Stream().Write(BytesOf("new"));
    file.Commit();
  }
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 8765u);
  EXPECT_EQ(info.st_mode & 07777, 02660u);
}

// A name as long as the folder allows takes a temporary name that fits beside it.
TEST(AtomicFile, ReplacesAFileWhoseNameHasTheLongestLengthAllowed) {
  TTempDir dir;
  for (const std::size_t length : {242u, 255u}) {
    const std::string target = dir.File(std::string(length, 'n'));
    WriteFileBytes(target, BytesOf("old"));
    TAtomicFile file(target);
    file.Stream().Write(BytesOf("new"));
    file.Commit();
    EXPECT_EQ(ReadFileBytes(target), BytesOf("new")) << length;
  }
  EXPECT_EQ(dir.Entries().size(), 2u);
}
#endif  // _WIN32

struct TPathCase {
  const char* path;
  const char* folder;
  const char* withoutExtension;
};

TEST(FileHelpers, FolderAndExtensionOfPaths) {
  const TPathCase cases[] = {
      {"/a/b/pack.dat", "/a/b/", "/a/b/pack"},
      {"/a/b.v2/pack", "/a/b.v2/", "/a/b.v2/pack"},
      {"pack.dat", "", "pack"},
      {"/a/pack.tar.dat", "/a/", "/a/pack.tar"},
      {"/", "/", "/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
    EXPECT_EQ(PathWithoutExtension(c.path), c.withoutExtension) << c.path;
  }
}

TEST(FileHelpers, ExecutablePathNamesThisTestProgram) {
  const std::string path = ExecutablePath();
  EXPECT_TRUE(FileExists(path)) << path;
  EXPECT_NE(path.find("atomic_file_test"), std::string::npos) << path;
}

}  // namespace
}  // namespace dat
