// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// File names beyond ASCII, and the path forms of each system. Paths are UTF-8 in the program;
// on Windows every one of them must reach the system as UTF-16, so a name that went through
// the ANSI code page anywhere on the way would come back changed in the folder's listing.
#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/memory_stream.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::TBytes;
using test_support::TTempDir;

// An accent, a symbol, CJK, and a character outside the Basic Multilingual Plane (a UTF-16
// surrogate pair).
constexpr const char* kFolder = "Spécial ☃";
constexpr const char* kName = "Zürich 日本 𝄞.dat";

TBytes Loaded(const std::string& path) {
  TMemoryStream stream;
  stream.LoadFromFile(path);
  return TBytes(stream.Bytes().begin(), stream.Bytes().end());
}

TEST(NonAsciiNames, EveryFileOperationKeepsTheName) {
  TTempDir dir;
  const std::string folder = dir.File(kFolder);
  test_support::CreateFolder(folder);
  ASSERT_TRUE(FolderExists(folder));
  const std::string path = WithTrailingSeparator(folder) + kName;

  {
    TFileStream file(path, TFileStream::TMode::Create);
    file.Write(BytesOf("first"));
    file.Close();
  }
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(Loaded(path), BytesOf("first"));
  {
    TAtomicFile save(path);
    save.Stream().Write(BytesOf("second"));
    save.Commit();
  }
  EXPECT_EQ(Loaded(path), BytesOf("second"));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{kFolder});
  EXPECT_EQ(test_support::EntriesOf(folder), std::vector<std::string>{kName});
  EXPECT_EQ(ExtractFilePath(path), WithTrailingSeparator(folder));

  EXPECT_TRUE(RemoveFile(path));
  EXPECT_FALSE(FileExists(path));
  EXPECT_TRUE(test_support::EntriesOf(folder).empty());
}

TEST(NonAsciiNames, OpenErrorNamesTheFileAsGiven) {
  TTempDir dir;
  const std::string missing = dir.File(kName);
  try {
    TFileStream file(missing, TFileStream::TMode::OpenRead);
    FAIL() << "opened";
  } catch (const EFOpenError& error) {
    EXPECT_EQ(error.Message(), "Cannot open file \"" + missing + "\". No such file or directory");
  }
}

// A backslash and a drive colon separate folders on Windows only; on POSIX they are
// characters of a name like any other.
struct TSeparatorCase {
  const char* path;
  const char* windowsFolder;
  const char* windowsWithoutExtension;
  const char* posixFolder;
  const char* posixWithoutExtension;
};

TEST(FileHelpers, DriveLettersAndBackslashes) {
  const TSeparatorCase cases[] = {
      {.path = "C:\\Levels\\pack.dat",
       .windowsFolder = "C:\\Levels\\",
       .windowsWithoutExtension = "C:\\Levels\\pack",
       .posixFolder = "",
       .posixWithoutExtension = "C:\\Levels\\pack"},
      {.path = "D:pack.dat",
       .windowsFolder = "D:",
       .windowsWithoutExtension = "D:pack",
       .posixFolder = "",
       .posixWithoutExtension = "D:pack"},
      {.path = "\\\\server\\share\\v1.2\\pack",
       .windowsFolder = "\\\\server\\share\\v1.2\\",
       .windowsWithoutExtension = "\\\\server\\share\\v1.2\\pack",
       .posixFolder = "",
       .posixWithoutExtension = "\\\\server\\share\\v1"},
      {.path = "C:/mixed\\v1.2/pack",
       .windowsFolder = "C:/mixed\\v1.2/",
       .windowsWithoutExtension = "C:/mixed\\v1.2/pack",
       .posixFolder = "C:/mixed\\v1.2/",
       .posixWithoutExtension = "C:/mixed\\v1.2/pack"},
      {.path = "C:\\v1.2\\pack",
       .windowsFolder = "C:\\v1.2\\",
       .windowsWithoutExtension = "C:\\v1.2\\pack",
       .posixFolder = "",
       .posixWithoutExtension = "C:\\v1"},
  };
  for (const TSeparatorCase& row : cases) {
#ifdef _WIN32
    EXPECT_EQ(ExtractFilePath(row.path), row.windowsFolder) << row.path;
    EXPECT_EQ(PathWithoutExtension(row.path), row.windowsWithoutExtension) << row.path;
#else
    EXPECT_EQ(ExtractFilePath(row.path), row.posixFolder) << row.path;
    EXPECT_EQ(PathWithoutExtension(row.path), row.posixWithoutExtension) << row.path;
#endif
  }
  // A folder that ends in a separator of the system gets none added.
#ifdef _WIN32
  EXPECT_EQ(WithTrailingSeparator("C:\\Levels\\"), "C:\\Levels\\");
  EXPECT_EQ(WithTrailingSeparator("C:"), "C:");
#else
  EXPECT_EQ(WithTrailingSeparator("C:\\Levels\\"), "C:\\Levels\\/");
#endif
}

}  // namespace
}  // namespace dat
