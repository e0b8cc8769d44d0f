#include "platform/atomic_file.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using testing::BytesOf;
using testing::ReadFileBytes;
using testing::TTempDir;
using testing::WriteFileBytes;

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
  if (!testing::TFileSizeLimit::kAvailable) GTEST_SKIP() << "no file-size limit on this system";
  TTempDir dir;
  const std::string target = dir.File("pack.dat");
  WriteFileBytes(target, BytesOf("old content"));
  const std::vector<std::uint8_t> big(1 << 20, 0x5a);
  bool failed = false;
  {
    testing::TFileSizeLimit limit(4096);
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
