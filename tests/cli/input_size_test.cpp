// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// An input too large for one section is refused from its size, before it is read: a sparse
// file of 4 GiB, which holds no data on the disk, costs neither the time nor the memory of
// reading it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/datpack_run.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::DatFileOf;
using test_support::ReadFileBytes;
using test_support::TTempDir;
using test_support::WriteFileBytes;

#ifndef _WIN32
TEST(DatPackInputSize, RefusesAFileTooLargeForASectionBeforeReadingIt) {
  TTempDir dir;
  WriteFileBytes(dir.File("pack.dat"), DatFileOf({BytesOf("abc")}));
  const test_support::TBytes pack = ReadFileBytes(dir.File("pack.dat"));
  WriteFileBytes(dir.File("huge"), {});
  std::filesystem::resize_file(dir.File("huge"), std::uintmax_t{4} << 30);
  const std::string refusal =
      "datpack: huge: Cannot compress 4294967296 bytes into one section: neither the bytes nor "
      "the section may exceed 2147483647 bytes\n";
  const std::vector<std::vector<std::string>> commands = {
      {"create", "new.dat", "huge"},
      {"add", "pack.dat", "huge"},
      {"replace", "pack.dat", "1", "huge"},
  };
  for (const auto& args : commands) {
    const auto run = test_support::RunDatPack(args, dir.Path(), std::vector<std::string>{});
    EXPECT_EQ(run.exitCode, 1) << args[0];
    EXPECT_EQ(run.err, refusal) << args[0];
    // Far less than the file: it was never read.
    EXPECT_LT(run.peakMemoryKib, 64 * 1024) << args[0];
  }
  EXPECT_EQ(ReadFileBytes(dir.File("pack.dat")), pack);
  EXPECT_FALSE(std::filesystem::exists(dir.File("new.dat")));
}
#endif

}  // namespace
}  // namespace dat
