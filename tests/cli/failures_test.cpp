// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Damaged data and file errors end with exit code 1 and leave every file as it was: a command
// that rewrites a DAT file refuses as soon as any of its sections is damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/datpack_run.h"
#include "tests/support/corpus.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::AbcSection;
using test_support::BytesOf;
using test_support::DatFileOf;
using test_support::ReadFileBytes;
using test_support::RunDatPack;
using test_support::TBytes;
using test_support::TTempDir;
using test_support::WriteFileBytes;

using test_support::Concat;

// An intact "abc" section, then one that is damaged in its own way.
struct TDamage {
  const char* name;
  TBytes file;
  const char* message;  // after "datpack: bad.dat: "
};

TBytes BadChecksum() {
  TBytes section = AbcSection();
  section[1] ^= 0x01;  // header checksum no longer the XOR of the payload
  return Concat({AbcSection(), section});
}

TBytes ShortPayload() {
  TBytes section = AbcSection();
  section.resize(12);  // the header promises four payload bytes; two follow
  return Concat({AbcSection(), section});
}

TBytes CopyOutsideTheOutput() {
  return Concat({AbcSection(),
                 {
                     0x02,                    // two valid bits in the last payload byte
                     0x02,                    // checksum 00 ^ 02
                     0x00, 0x00, 0x00, 0x01,  // one byte out
                     0x00, 0x00, 0x00, 0x0C,  // 12 bytes in all
                     0x00,                    // distance field 0: distance 1
                     0x02,                    // code 1: copy of 2, past the one-byte output
                 }});
}

TBytes ShortTail() {
  return Concat({AbcSection(), AbcSection(), {0x05, 0x0E, 0x00, 0x00, 0x00}});
}

const std::vector<TDamage>& Damages() {
  static const std::vector<TDamage> damages{
      {"BadChecksum", BadChecksum(), "section #02: Checksum error occurred during decompression"},
      {"ShortPayload", ShortPayload(), "section #02: Stream read error"},
      {"CopyOutsideTheOutput", CopyOutsideTheOutput(),
       "section #02: Decompress error. Attempt to read or write destination data at index 1. "
       "BitCnt=1, CurBits=0, Cptr=0, Dptr=0, CSize=2, DSize=1"},
      // The window would show it as an empty third section; a script must hear of it.
      {"ShortTail", ShortTail(),
       "section #03: the file ends with 5 bytes, too few for a section header"},
  };
  return damages;
}

using TDamageCase = std::tuple<std::size_t, std::vector<std::string>>;

class DatPackDamage : public ::testing::TestWithParam<TDamageCase> {};

TEST_P(DatPackDamage, RefusesAndChangesNothing) {
  const TDamage& damage = Damages()[std::get<0>(GetParam())];
  TTempDir dir;
  WriteFileBytes(dir.File("bad.dat"), damage.file);
  WriteFileBytes(dir.File("FILE"), BytesOf("new section"));
  const auto entries = dir.Entries();

  const auto run = RunDatPack(std::get<1>(GetParam()), dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, std::string("datpack: bad.dat: ") + damage.message + "\n");
  EXPECT_EQ(ReadFileBytes(dir.File("bad.dat")), damage.file);
  EXPECT_EQ(dir.Entries(), entries);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, DatPackDamage,
    ::testing::Combine(::testing::Range<std::size_t>(0, 4),
                       ::testing::Values(std::vector<std::string>{"add", "bad.dat", "FILE"},
                                         std::vector<std::string>{"delete", "bad.dat", "1"},
                                         std::vector<std::string>{"move", "bad.dat", "1", "2"},
                                         std::vector<std::string>{"replace", "bad.dat", "1",
                                                                  "FILE"},
                                         std::vector<std::string>{"test", "bad.dat"})),
    [](const auto& info) {
      return std::string(Damages()[std::get<0>(info.param)].name) + "_" +
             std::get<1>(info.param)[0];
    });

// list shows what the window would: the rows up to the damage, then the error.
TEST(DatPackDamageList, PrintsTheReadableRowsThenTheError) {
  TTempDir dir;
  WriteFileBytes(dir.File("bad.dat"), BadChecksum());
  auto run = RunDatPack({"list", "bad.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "#01: Unknown File Type (Size: 3)\n");
  EXPECT_EQ(run.err,
            "datpack: bad.dat: section #02: Checksum error occurred during decompression\n");

  WriteFileBytes(dir.File("bad.dat"), ShortTail());
  run = RunDatPack({"list", "bad.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out,
            "#01: Unknown File Type (Size: 3)\n"
            "#02: Unknown File Type (Size: 3)\n"
            "#03: Unknown File Type (Size: 0)\n");
  EXPECT_EQ(run.err,
            "datpack: bad.dat: section #03: the file ends with 5 bytes, too few for a section "
            "header\n");
}

class DatPackFileErrors : public ::testing::Test {
 protected:
  void SetUp() override { WriteFileBytes(dir.File("pack.dat"), dat); }

  TTempDir dir;
  TBytes dat = DatFileOf({BytesOf("first"), test_support::FenlowLevel("Second")});
};

TEST_F(DatPackFileErrors, MissingDatFile) {
  const auto run = RunDatPack({"list", "missing.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "datpack: missing.dat: No such file or directory\n");
}

TEST_F(DatPackFileErrors, MissingInputLeavesTheDatFileAlone) {
  const auto run = RunDatPack({"add", "pack.dat", "pack.dat", "nope.bin"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "datpack: nope.bin: No such file or directory\n");
  EXPECT_EQ(ReadFileBytes(dir.File("pack.dat")), dat);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pack.dat"});
}

TEST_F(DatPackFileErrors, MissingInputCreatesNothing) {
  const auto run = RunDatPack({"create", "new.dat", "pack.dat", "nope.bin"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "datpack: nope.bin: No such file or directory\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pack.dat"});
}

TEST_F(DatPackFileErrors, ExtractNeedsAFolder) {
  const auto run = RunDatPack({"extract", "pack.dat", "-o", "pack.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "datpack: pack.dat: not a folder\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pack.dat"});
}

// Like the window, a section that cannot be written does not stop the others.
TEST_F(DatPackFileErrors, ExtractGoesOnAfterAFailedSection) {
  std::filesystem::create_directory(dir.File("pack00"));
  const auto run = RunDatPack({"extract", "pack.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "pack01.lvl\n");
  EXPECT_EQ(run.err, "datpack: pack00: Is a directory\n");
  EXPECT_EQ(ReadFileBytes(dir.File("pack01.lvl")), test_support::FenlowLevel("Second"));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"pack.dat", "pack00", "pack01.lvl"}));
}

// Results that cannot be printed are a failure, not a success with nothing said: said once,
// with the system's reason, whether the bytes failed at once (a section larger than the
// buffer) or only when the buffer was emptied at the end.
TEST_F(DatPackFileErrors, FullStandardOutput) {
  // Larger than any buffer of the C library, so that its write fails inside the command.
  WriteFileBytes(dir.File("large.dat"), DatFileOf({test_support::RandomBytes(256 * 1024, 7)}));
  for (const auto& args : std::vector<std::vector<std::string>>{{"list", "pack.dat"},
                                                                {"test", "pack.dat"},
                                                                {"--help"},
                                                                {"extract", "pack.dat", "1", "-O"},
                                                                {"extract", "large.dat", "-O"}}) {
    const auto run = RunDatPack(args, dir.Path(), std::string(test_support::kFullOutput));
    EXPECT_EQ(run.exitCode, 1) << args.back();
#ifdef _WIN32
    // A pipe nobody reads has a reason of its own.
    EXPECT_TRUE(run.err.starts_with("datpack: standard output: Stream write error ("))
        << args.back() << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
#else
    EXPECT_EQ(run.err, "datpack: standard output: Stream write error (No space left on device)\n")
        << args.back();
#endif
  }
}

// The disk fills up while the new file is written: the old one stays, and no temporary file.
TEST_F(DatPackFileErrors, FailedRewriteKeepsTheOldFile) {
  if (!test_support::TFileSizeLimit::kAvailable)
    GTEST_SKIP() << "no file-size limit on this system";
  TBytes noise(20000);
  std::uint32_t state = 12345;
  for (auto& byte : noise)
    byte = static_cast<std::uint8_t>((state = state * 1103515245 + 12345) >> 24);
  WriteFileBytes(dir.File("noise.bin"), noise);
  test_support::TRunResult run;
  {
    // The child inherits the limit: its writes past 4096 bytes fail as on a full disk.
    test_support::TFileSizeLimit limit(4096);
    run = RunDatPack({"add", "pack.dat", "noise.bin"}, dir.Path());
  }
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "datpack: pack.dat: Stream write error (File too large)\n");
  EXPECT_EQ(ReadFileBytes(dir.File("pack.dat")), dat);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"noise.bin", "pack.dat"}));
}

}  // namespace
}  // namespace dat
