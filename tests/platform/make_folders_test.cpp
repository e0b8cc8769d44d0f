// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Folders made, and the way to them checked, part by part: a link that another user planted
// in a shared folder is never followed, by MakeFolders itself as by the check before it.
#include "platform/make_folders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "tests/support/temp_dir.h"

// Owners and sticky folders are POSIX things.
#ifndef _WIN32
#include <unistd.h>

namespace dat {
namespace {

namespace fs = std::filesystem;
using test_support::TTempDir;

// "shared" (sticky, writable by everyone, owned by another user) holds "evil", a stranger's
// link to "victim"; "mine", this user's link outside it, points at "shared/evil" by its full
// path. False when the test may not change owners (it needs root).
bool PlantLinks(const TTempDir& dir) {
  if (geteuid() != 0) return false;
  fs::create_directory(dir.File("victim"));
  fs::create_directory(dir.File("shared"));
  if (chown(dir.File("shared").c_str(), 4242, 4242) != 0) return false;
  fs::permissions(dir.File("shared"), static_cast<fs::perms>(01777));
  fs::create_symlink(dir.File("victim"), dir.File("shared/evil"));
  fs::create_symlink(dir.File("shared/evil"), dir.File("mine"));
  return lchown(dir.File("shared/evil").c_str(), 4343, 4343) == 0;
}

TEST(MakeFolders, NeverFollowsAStrangersLinkInASharedFolder) {
  TTempDir dir;
  if (!PlantLinks(dir)) GTEST_SKIP() << "planting another user's link needs root";
  for (const char* path : {"shared/evil", "shared/evil/new/below", "mine/new", "shared/../mine"}) {
    SCOPED_TRACE(path);
    std::string link;
    EXPECT_EQ(CheckFolderLinks(dir.File(path), link), kUntrustedLink);
    EXPECT_EQ(link, dir.File("shared/evil"));
    // Without the check before it, as where the link was planted after that check.
    link.clear();
    EXPECT_EQ(MakeFolders(dir.File(path), link), kUntrustedLink);
    EXPECT_EQ(link, dir.File("shared/evil"));
  }
  EXPECT_TRUE(fs::is_empty(dir.File("victim")));

  // What it makes in the shared folder is its own.
  std::string link;
  EXPECT_EQ(MakeFolders(dir.File("shared/new/below"), link), 0);
  EXPECT_TRUE(fs::is_directory(dir.File("shared/new/below")));
  EXPECT_EQ(MakeFolders(dir.File("shared/new/below"), link), 0);
}

// Links that point at each other end the way as they end a path for the system.
TEST(MakeFolders, LinksInALoopAreAnErrorNotAHang) {
  TTempDir dir;
  fs::create_symlink("b", dir.File("a"));
  fs::create_symlink("a", dir.File("b"));
  std::string link;
  EXPECT_EQ(CheckFolderLinks(dir.File("a/x"), link), ELOOP);
  EXPECT_NE(MakeFolders(dir.File("a/x"), link), 0);
  EXPECT_FALSE(fs::exists(dir.File("x")));
}

}  // namespace
}  // namespace dat

#endif  // _WIN32
