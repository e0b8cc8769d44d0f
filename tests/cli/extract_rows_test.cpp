// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// extract decodes only the rows it is asked for; where the files go (a folder it makes, files it
// keeps with -n) or standard output instead (-O); and the memory it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/datpack_run.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::AbcSection;
using test_support::BytesOf;
using test_support::Concat;
using test_support::DatFileOf;
using test_support::FenlowLevel;
using test_support::ReadFileBytes;
using test_support::RunDatPack;
using test_support::TBytes;
using test_support::TTempDir;
using test_support::WriteFileBytes;

// Row 1 "abc" intact, row 2 damaged in its own way, row 3 "abc" intact where the damage
// leaves one.
struct TDamagedRow {
  const char* name;
  TBytes file;
  // Whether the headers still lead to the end of the file: then only decoding row 2 finds the
  // damage; otherwise the rows cannot be counted and nothing is extracted.
  bool headersIntact;
  const char* message;  // after "datpack: bad.dat: "
};

std::vector<TDamagedRow> DamagedRows() {
  TBytes bad_checksum = AbcSection();
  bad_checksum[1] ^= 0x01;
  TBytes cut = AbcSection();
  cut.resize(12);
  const TBytes copy_outside = {0x02, 0x02, 0x00, 0x00, 0x00, 0x01,
                               0x00, 0x00, 0x00, 0x0C, 0x00, 0x02};
  return {
      {"BadChecksum", Concat({AbcSection(), bad_checksum, AbcSection()}), true,
       "section #02: Checksum error occurred during decompression"},
      {"CopyOutsideTheOutput", Concat({AbcSection(), copy_outside, AbcSection()}), true,
       "section #02: Decompress error. Attempt to read or write destination data at index 1. "
       "BitCnt=1, CurBits=0, Cptr=0, Dptr=0, CSize=2, DSize=1"},
      {"ShortPayload", Concat({AbcSection(), cut}), false, "section #02: Stream read error"},
      {"ShortTail", Concat({AbcSection(), {0x05, 0x0E, 0x00}}), false,
       "section #02: the file ends with 3 bytes, too few for a section header"},
  };
}

// A damaged row costs its own file only, and a row not asked for is never decoded; a file
// whose headers break off is refused whole, since its rows cannot be counted.
TEST(DatPackExtractRows, DamageCostsTheDamagedRowOnly) {
  for (const TDamagedRow& damage : DamagedRows()) {
    SCOPED_TRACE(damage.name);
    TTempDir dir;
    WriteFileBytes(dir.File("bad.dat"), damage.file);
    const std::string error = std::string("datpack: bad.dat: ") + damage.message + "\n";

    auto run = RunDatPack({"extract", "bad.dat"}, dir.Path());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, error);
    if (damage.headersIntact) {
      EXPECT_EQ(run.out, "bad00\nbad02\n");
      EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"bad.dat", "bad00", "bad02"}));
      EXPECT_EQ(ReadFileBytes(dir.File("bad02")), BytesOf("abc"));
    } else {
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(dir.Entries(), std::vector<std::string>{"bad.dat"});
    }

    run = RunDatPack({"extract", "bad.dat", "1"}, dir.Path());
    EXPECT_EQ(run.exitCode, damage.headersIntact ? 0 : 1);
    EXPECT_EQ(run.err, damage.headersIntact ? "" : error);
    if (damage.headersIntact) {
      EXPECT_EQ(ReadFileBytes(dir.File("bad00")), BytesOf("abc"));
    }
    EXPECT_EQ(ReadFileBytes(dir.File("bad.dat")), damage.file);
  }
}

class DatPackExtractTargets : public ::testing::Test {
 protected:
  void SetUp() override { WriteFileBytes(dir.File("pack.dat"), DatFileOf(contents)); }

  TTempDir dir;
  const std::vector<TBytes> contents{FenlowLevel("One"), BytesOf("two"), BytesOf("three")};
};

// -o makes the folder with the folders above it, as unzip -d does, once the DAT file has been
// read; a folder that cannot be made is an error.
TEST_F(DatPackExtractTargets, MakesTheOutputFolder) {
  auto run = RunDatPack({"extract", "pack.dat", "2", "-o", "new/deeper/folder"}, dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "new/deeper/folder/pack01\n");
  EXPECT_EQ(ReadFileBytes(dir.File("new/deeper/folder/pack01")), contents[1]);

  run = RunDatPack({"extract", "missing.dat", "-o", "never"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  run = RunDatPack({"extract", "pack.dat", "9", "-o", "never"}, dir.Path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(dir.File("never")));

#ifndef _WIN32
  run = RunDatPack({"extract", "pack.dat", "-o", "pack.dat/below"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "datpack: pack.dat/below: cannot make the folder: Not a directory\n");
#endif
}

// -n keeps what has a file's name already; standard output still lists only the files written,
// and each one kept is named on standard error (unless quiet). Nothing of it is an error.
TEST_F(DatPackExtractTargets, NoClobberKeepsExistingFiles) {
  WriteFileBytes(dir.File("pack01"), BytesOf("mine"));
  std::filesystem::create_directory(dir.File("pack02"));
  auto run = RunDatPack({"extract", "-n", "pack.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "pack00.lvl\n");
  EXPECT_EQ(run.err,
            "datpack: pack01: skipped: the file exists\n"
            "datpack: pack02: skipped: the file exists\n");
  EXPECT_EQ(ReadFileBytes(dir.File("pack00.lvl")), contents[0]);
  EXPECT_EQ(ReadFileBytes(dir.File("pack01")), BytesOf("mine"));

  run = RunDatPack({"-q", "extract", "--no-clobber", "pack.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

// -O sends the rows' bytes, in the order given, and nothing else to standard output; no file is
// written. With a damaged row the output stops before it, and the error says where.
TEST_F(DatPackExtractTargets, StdoutTakesTheRowsBytes) {
  const auto before = dir.Entries();
  auto run = RunDatPack({"extract", "pack.dat", "3,1", "--stdout"}, dir.Path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, test_support::TextOf(Concat({contents[2], contents[0]})));
  run = RunDatPack({"extract", "-O", "pack.dat"}, dir.Path());
  EXPECT_EQ(run.out, test_support::TextOf(Concat({contents[0], contents[1], contents[2]})));
  EXPECT_EQ(dir.Entries(), before);

  for (const char* option : {"-o", "--name"}) {
    run = RunDatPack({"extract", "pack.dat", "-O", option, "x"}, dir.Path());
    EXPECT_EQ(run.exitCode, 2) << option;
    EXPECT_EQ(run.out, "");
  }
  run = RunDatPack({"extract", "pack.dat", "-O", "-n"}, dir.Path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "datpack: --stdout writes no files: it takes no -o, --name or --no-clobber\n");

  const TDamagedRow damage = DamagedRows().front();
  WriteFileBytes(dir.File("bad.dat"), damage.file);
  run = RunDatPack({"extract", "bad.dat", "-O"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "abc");
  EXPECT_EQ(run.err, std::string("datpack: bad.dat: ") + damage.message + "\n");
}

#ifndef _WIN32
// Standard output that is the DAT file being read, appended to by the shell, would get the
// rows' bytes as a damaged tail: refused before anything is written, whether the file is read
// by its name, by another name of it or from standard input, and the file stays as it was.
TEST_F(DatPackExtractTargets, StdoutIsNeverTheDatFileItReads) {
  const TBytes dat = ReadFileBytes(dir.File("pack.dat"));
  std::filesystem::create_hard_link(dir.File("pack.dat"), dir.File("same.dat"));
  test_support::TTempDir captures;
  for (const std::string redirection :
       {"pack.dat 3 -O >> pack.dat", "same.dat -O >> pack.dat", "- 2 -O < pack.dat >> pack.dat",
        "pack.dat 1 --stdout 1<> pack.dat"}) {
    const std::string script = "exec '" + test_support::DatPackPath() + "' extract " + redirection;
    const int code = test_support::RunProgram({"/bin/sh", "-c", script}, dir.Path(),
                                              captures.File("out"), captures.File("err"));
    EXPECT_EQ(code, 2) << redirection;
    EXPECT_EQ(test_support::TextOf(ReadFileBytes(captures.File("err"))),
              "datpack: standard output: is the DAT file itself; extract never writes to the "
              "file it reads\n")
        << redirection;
    EXPECT_EQ(ReadFileBytes(dir.File("pack.dat")), dat) << redirection;
  }
  // Another file takes the bytes as ever; and standard input and output may be one thing
  // that is no file (a terminal, a socket, here the null device).
  for (const std::string redirection : {"pack.dat 2 -O >> out", "- -O <> /dev/null >&0"}) {
    const std::string script = "exec '" + test_support::DatPackPath() + "' extract " + redirection;
    const int code = test_support::RunProgram({"/bin/sh", "-c", script}, dir.Path(),
                                              captures.File("out"), captures.File("err"));
    EXPECT_EQ(code, 0) << redirection << ": "
                       << test_support::TextOf(ReadFileBytes(captures.File("err")));
  }
  EXPECT_EQ(ReadFileBytes(dir.File("out")), contents[1]);
}

// A file of `size` zero bytes, made by datpack's own create into one section, so that this test
// program stays small (the system counts its memory towards datpack's peak).
TBytes ZeroSection(const TTempDir& dir, std::size_t size) {
  {
    std::ofstream zeros(dir.File("zeros"), std::ios::binary);
    const std::vector<char> chunk(1 << 20, 0);
    for (std::size_t done = 0; done < size; done += chunk.size()) {
      zeros.write(chunk.data(), std::streamsize(chunk.size()));
    }
  }
  EXPECT_EQ(RunDatPack({"create", "one.dat", "zeros"}, dir.Path()).exitCode, 0);
  std::filesystem::remove(dir.File("zeros"));
  return ReadFileBytes(dir.File("one.dat"));
}

// extract of a small row behind large sections skips them by their headers, and extract of
// every row and diff hold one section at a time: each in the memory of one or two sections.
TEST(DatPackMemory, ExtractAndDiffHoldOneSectionAtATime) {
  TTempDir dir;
  constexpr std::size_t kSection = 32u << 20;
  const TBytes big = ZeroSection(dir, kSection);
  TBytes pack;
  for (int i = 0; i < 3; ++i) pack.insert(pack.end(), big.begin(), big.end());
  const TBytes small = DatFileOf({BytesOf("small")});
  pack.insert(pack.end(), small.begin(), small.end());
  WriteFileBytes(dir.File("big.dat"), pack);
  WriteFileBytes(dir.File("copy.dat"), pack);
  const std::vector<std::string> env = {"ASAN_OPTIONS=quarantine_size_mb=0"};

  // What datpack holds for a file of nothing: the program itself (under a sanitizer, its
  // shadow memory too).
  WriteFileBytes(dir.File("tiny.dat"), small);
  const long baseline =
      test_support::RunDatPack({"extract", "tiny.dat"}, dir.Path(), env).peakMemoryKib;
  auto run = test_support::RunDatPack({"extract", "big.dat", "4"}, dir.Path(), env);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_LT(run.peakMemoryKib, baseline + long(kSection / 4 / 1024)) << "extract of the small row";
  EXPECT_EQ(ReadFileBytes(dir.File("big03")), BytesOf("small"));

  run = test_support::RunDatPack({"extract", "big.dat", "-o", "all"}, dir.Path(), env);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_LT(run.peakMemoryKib, long(3 * kSection / 1024)) << "extract of every row";

  run = test_support::RunDatPack({"diff", "big.dat", "copy.dat"}, dir.Path(), env);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_LT(run.peakMemoryKib, long(3 * kSection / 1024)) << "diff";
}
#endif

}  // namespace
}  // namespace dat
