// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Bytes saved as a file under the rules of every save: a name that is taken stays as it was
// without -f's Replace, a last check that refuses leaves the old file and no temporary file,
// a link is written through to its file; and a file read whole knows which file it was.
#include "document/file_bytes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

namespace ts = test_support;

TEST(SaveFileBytes, PutsTheBytesInPlaceOrLeavesTheOldFile) {
  const ts::TTempDir dir;
  const std::string path = dir.File("out.dat");
  const ts::TBytes bytes = ts::BytesOf("new bytes");
  SaveFileBytes(path, bytes, TIfExists::Keep);
  EXPECT_EQ(ts::ReadFileBytes(path), bytes);

  // A name that is taken is kept, as it is, unless the save may replace it.
  ts::WriteFileBytes(path, ts::BytesOf("old"));
  try {
    SaveFileBytes(path, bytes, TIfExists::Keep);
    ADD_FAILURE() << "a taken name was replaced";
  } catch (const EFCreateError& error) {
    EXPECT_EQ(error.ErrorNumber(), EEXIST);
  }
  EXPECT_EQ(ts::ReadFileBytes(path), ts::BytesOf("old"));

  // A last check that refuses abandons the save: the old file, and nothing beside it.
  struct ERefused {};
  EXPECT_THROW(
      SaveFileBytes(path, bytes, TIfExists::Replace, [](const std::string&) { throw ERefused(); }),
      ERefused);
  EXPECT_EQ(ts::ReadFileBytes(path), ts::BytesOf("old"));
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out.dat"});

  SaveFileBytes(path, bytes, TIfExists::Replace);
  EXPECT_EQ(ts::ReadFileBytes(path), bytes);
}

TEST(SaveFileBytes, RefusesAFolderBeforeAnyWork) {
  const ts::TTempDir dir;
  ts::CreateFolder(dir.File("folder"));
  EXPECT_THROW(CheckSaveTarget(dir.File("folder"), TIfExists::Replace), EFReplaceError);
  EXPECT_THROW(SaveFileBytes(dir.File("folder"), ts::BytesOf("x"), TIfExists::Replace),
               EFReplaceError);
  ts::WriteFileBytes(dir.File("taken.dat"), ts::BytesOf("old"));
  EXPECT_THROW(CheckSaveTarget(dir.File("taken.dat"), TIfExists::Keep), EFCreateError);
  CheckSaveTarget(dir.File("taken.dat"), TIfExists::Replace);
  CheckSaveTarget(dir.File("free.dat"), TIfExists::Keep);
  EXPECT_EQ(ts::ReadFileBytes(dir.File("taken.dat")), ts::BytesOf("old"));
}

#ifndef _WIN32
TEST(SaveFileBytes, WritesThroughALinkAndShowsTheLastCheckWhereItGoes) {
  const ts::TTempDir dir;
  ts::WriteFileBytes(dir.File("target.dat"), ts::BytesOf("old"));
  std::filesystem::create_symlink("target.dat", dir.File("link.dat"));
  std::string destination;
  SaveFileBytes(dir.File("link.dat"), ts::BytesOf("new"), TIfExists::Replace,
                [&](const std::string& where) { destination = where; });
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.dat")));
  EXPECT_EQ(ts::ReadFileBytes(dir.File("target.dat")), ts::BytesOf("new"));
  EXPECT_TRUE(NamesFile(destination, *IdentityOf(dir.File("target.dat")))) << destination;
}
#endif

TEST(LoadWholeFile, ReadsEveryByteAndKnowsWhichFileItWas) {
  const ts::TTempDir dir;
  const ts::TBytes bytes = ts::BytesOf("some bytes of a damaged file");
  ts::WriteFileBytes(dir.File("a.dat"), bytes);
  ts::WriteFileBytes(dir.File("b.dat"), bytes);
  const TWholeFile loaded = LoadWholeFile(dir.File("a.dat"));
  EXPECT_EQ(ts::TBytes(loaded.bytes.begin(), loaded.bytes.end()), bytes);
  EXPECT_TRUE(NamesFile(dir.File("a.dat"), loaded.identity));
  EXPECT_TRUE(NamesFile(dir.Path() + "./a.dat", loaded.identity));
  EXPECT_FALSE(NamesFile(dir.File("b.dat"), loaded.identity));
  EXPECT_FALSE(NamesFile(dir.File("missing.dat"), loaded.identity));
  EXPECT_THROW(static_cast<void>(LoadWholeFile(dir.File("missing.dat"))), EFOpenError);
}

}  // namespace
}  // namespace dat
