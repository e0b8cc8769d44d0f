// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// "-" as standard input: the DAT file of list, test, diff and extract, the inputs of create,
// add and replace; "--" makes it a file name again; and where it cannot stand.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/datpack_run.h"
#include "tests/support/corpus.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::DatFileOf;
using test_support::FenlowLevel;
using test_support::ReadFileBytes;
using test_support::RunDatPack;
using test_support::SectionsInFile;
using test_support::TBytes;
using test_support::TTempDir;
using test_support::WriteFileBytes;

class DatPackStandardInput : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(dir.File("pack.dat"), DatFileOf(contents));
    WriteFileBytes(dir.File("new.lvl"), FenlowLevel("Piped"));
  }

  TTempDir dir;
  TTempDir inputs;  // standard input comes from files here, outside the folder looked at
  const std::vector<TBytes> contents{FenlowLevel("One"), BytesOf("two"), FenlowLevel("Three")};
};

// A DAT file from standard input reads as the same file by its name; only its name is "-".
TEST_F(DatPackStandardInput, ReadsTheDatFileOfTheCommandsThatOnlyLook) {
  const std::string piped = inputs.File("in.dat");
  WriteFileBytes(piped, DatFileOf(contents));
  struct TCase {
    std::vector<std::string> args;
    int exitCode;
    std::string out;
  };
  const TCase cases[] = {
      {.args = {"list", "-"},
       .exitCode = 0,
       .out = "#01: Fenlow Level (One)\n#02: Unknown File Type (Size: 3)\n"
              "#03: Fenlow Level (Three)\n"},
      {.args = {"test", "-"}, .exitCode = 0, .out = "-: 3 sections, all intact\n"},
      {.args = {"diff", "-", "pack.dat"},
       .exitCode = 0,
       .out = "same     #01  #01  Fenlow Level (One)\nsame     #02  #02  Unknown File Type "
              "(Size: 3)\nsame     #03  #03  Fenlow Level (Three)\n"},
      {.args = {"diff", "pack.dat", "-", "--json"}, .exitCode = 0, .out = ""},
      // No DAT file name to name them after: named as the window names a new file's sections.
      {.args = {"extract", "-", "1", "2"}, .exitCode = 0, .out = "section_00.lvl\nsection_01\n"},
  };
  for (const TCase& row : cases) {
    const auto run = RunDatPack(row.args, dir.Path(), {}, piped);
    EXPECT_EQ(run.exitCode, row.exitCode) << row.args[0] << ": " << run.err;
    EXPECT_EQ(run.err, "") << row.args[0];
    if (!row.out.empty()) {
      EXPECT_EQ(run.out, row.out) << row.args[0];
    }
  }
  EXPECT_EQ(ReadFileBytes(dir.File("section_00.lvl")), contents[0]);
  EXPECT_EQ(ReadFileBytes(dir.File("section_01")), contents[1]);
}

// An input read from standard input becomes a section like a file of the same bytes.
TEST_F(DatPackStandardInput, ReadsTheInputsOfCreateAddAndReplace) {
  const std::string piped = inputs.File("in.lvl");
  WriteFileBytes(piped, FenlowLevel("Piped"));
  auto run = RunDatPack({"create", "made.dat", "new.lvl", "-"}, dir.Path(), {}, piped);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(SectionsInFile(dir.File("made.dat")),
            (std::vector<TBytes>{FenlowLevel("Piped"), FenlowLevel("Piped")}));

  run = RunDatPack({"add", "pack.dat", "-"}, dir.Path(), {}, piped);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<TBytes> expected = contents;
  expected.push_back(FenlowLevel("Piped"));
  EXPECT_EQ(SectionsInFile(dir.File("pack.dat")), expected);

  run = RunDatPack({"replace", "pack.dat", "2", "-"}, dir.Path(), {}, piped);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  expected[1] = FenlowLevel("Piped");
  EXPECT_EQ(SectionsInFile(dir.File("pack.dat")), expected);
}

// After "--", "-" is a file of that name, in every place where "-" would be standard input.
TEST_F(DatPackStandardInput, AfterTwoDashesItIsAFileName) {
  WriteFileBytes(dir.File("-"), DatFileOf({BytesOf("dash")}));
  const std::string piped = inputs.File("in.dat");
  WriteFileBytes(piped, DatFileOf(contents));
  auto run = RunDatPack({"list", "--", "-"}, dir.Path(), {}, piped);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "#01: Unknown File Type (Size: 4)\n");

  run = RunDatPack({"add", "pack.dat", "--", "-"}, dir.Path(), {}, piped);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(SectionsInFile(dir.File("pack.dat")).back(), DatFileOf({BytesOf("dash")}));
}

// Standard input can be read once, and is never a file to rewrite: refused as wrong usage
// before anything is read or written.
TEST_F(DatPackStandardInput, WhereItCannotStand) {
  const std::string piped = inputs.File("in.lvl");
  WriteFileBytes(piped, BytesOf("piped"));
  const std::string twice =
      "datpack: standard input (\"-\") can be read only once; name it once, or give the file's "
      "name\n";
  const std::string unwritable =
      "datpack: -: \"-\" is standard input, which cannot be written; for a file named -, write "
      "./-\n";
  struct TCase {
    std::vector<std::string> args;
    std::string err;
  };
  const TCase cases[] = {
      {.args = {"create", "made.dat", "-", "new.lvl", "-"}, .err = twice},
      {.args = {"add", "pack.dat", "-", "-"}, .err = twice},
      {.args = {"add", "-", "new.lvl"}, .err = unwritable},
      {.args = {"delete", "-", "1"}, .err = unwritable},
      {.args = {"move", "-", "1", "2"}, .err = unwritable},
      {.args = {"replace", "-", "1", "new.lvl"}, .err = unwritable},
      {.args = {"import", "-", "pack.dat", "1"}, .err = unwritable},
      {.args = {"import", "pack.dat", "-", "1"},
       .err = "datpack: -: \"-\" is standard input, which import does not read; for a file "
              "named -, write ./-\n"},
  };
  const auto before = dir.Entries();
  const TBytes pack = ReadFileBytes(dir.File("pack.dat"));
  for (const TCase& row : cases) {
    const auto run = RunDatPack(row.args, dir.Path(), {}, piped);
    EXPECT_EQ(run.exitCode, 2) << row.args[0];
    EXPECT_EQ(run.err, row.err) << row.args[0];
  }
  EXPECT_EQ(dir.Entries(), before);
  EXPECT_EQ(ReadFileBytes(dir.File("pack.dat")), pack);
}

#ifndef _WIN32
// Through a pipe, which can be neither sized nor read twice.
TEST_F(DatPackStandardInput, ReadsFromAPipe) {
  WriteFileBytes(inputs.File("in.dat"), DatFileOf(contents));
  const test_support::TTempDir captures;
  const std::string command = "cat '" + inputs.File("in.dat") + "' | '" +
                              test_support::DatPackPath() + "' extract - 3 --stdout";
  const int code = test_support::RunProgram({"/bin/sh", "-c", command}, dir.Path(),
                                            captures.File("out"), captures.File("err"));
  EXPECT_EQ(code, 0) << test_support::TextOf(ReadFileBytes(captures.File("err")));
  EXPECT_EQ(ReadFileBytes(captures.File("out")), contents[2]);
}

// A DAT file through a pipe reads as the same file by its name, for every command that reads
// one from "-": the same rows, and the same damage at the same row (a payload cut short, a
// tail too short for a header, a header that cannot describe a section). Its large section
// spans many reads of the pipe.
TEST_F(DatPackStandardInput, APipeReadsAsTheFileItCarries) {
  const TBytes large = test_support::RandomBytes(300'000, 3);
  const TBytes intact = DatFileOf({FenlowLevel("One"), large, BytesOf("two")});
  TBytes cut = DatFileOf({FenlowLevel("One"), large});
  cut.resize(cut.size() - 1000);
  TBytes tail = intact;
  tail.insert(tail.end(), {1, 2, 3, 4, 5});
  // A second header of zeros: its compressed size leaves no payload byte.
  const TBytes bad_header =
      test_support::Concat({DatFileOf({FenlowLevel("One")}), TBytes(10, 0), DatFileOf({large})});
  const struct {
    const char* name;
    const TBytes& bytes;
  } files[] = {
      {.name = "intact.dat", .bytes = intact},
      {.name = "cut.dat", .bytes = cut},
      {.name = "tail.dat", .bytes = tail},
      {.name = "badheader.dat", .bytes = bad_header},
  };
  // Each command with the DAT file's place in it.
  const std::vector<std::vector<std::string>> commands = {
      {"list", "@"}, {"test", "@"}, {"list", "@", "--json"}, {"extract", "@", "2", "-O"}};
  const auto replace = [](std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
      text.replace(at, from.size(), to);
      at += to.size();
    }
    return text;
  };
  for (const auto& file : files) {
    WriteFileBytes(inputs.File(file.name), file.bytes);
    for (const auto& command : commands) {
      SCOPED_TRACE(std::string(file.name) + " " + command[0] + " " + command.back());
      std::vector<std::string> by_name = command;
      std::string piped =
          "cat '" + inputs.File(file.name) + "' | '" + test_support::DatPackPath() + "'";
      for (std::string& word : by_name) {
        if (word == "@") word = inputs.File(file.name);
        piped += " '" + (word == inputs.File(file.name) ? std::string("-") : word) + "'";
      }
      const auto named = RunDatPack(by_name, dir.Path());
      const test_support::TTempDir captures;
      const int code = test_support::RunProgram({"/bin/sh", "-c", piped}, dir.Path(),
                                                captures.File("out"), captures.File("err"));
      EXPECT_EQ(code, named.exitCode);
      EXPECT_TRUE(test_support::TextOf(ReadFileBytes(captures.File("out"))) ==
                  replace(named.out, inputs.File(file.name), "-"));
      EXPECT_EQ(test_support::TextOf(ReadFileBytes(captures.File("err"))),
                replace(named.err, inputs.File(file.name), "-"));
    }
  }
}

// A stream whose first header is damaged is refused there, as a file is: what follows is never
// read, however long (256 MiB of zeros here, whose first header claims no bytes at all).
TEST_F(DatPackStandardInput, ADamagedFirstHeaderEndsTheReadingAtOnce) {
  const std::string zeros = inputs.File("zeros");
  WriteFileBytes(zeros, {});
  std::filesystem::resize_file(zeros, std::uintmax_t{256} << 20);
  const std::string damage =
      "datpack: -: section #01: Decompress error. The section header gives a compressed size of "
      "0 bytes, below the smallest section of 11 bytes\n";
  const struct {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {.args = {"list", "-"}, .exitCode = 1},
      {.args = {"test", "-"}, .exitCode = 1},
      {.args = {"list", "-", "--json"}, .exitCode = 1},
      {.args = {"diff", "-", "pack.dat"}, .exitCode = 2},
      {.args = {"extract", "-", "1"}, .exitCode = 1},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.args[0] + " " + row.args.back());
    const auto run = test_support::TDatPackProcess(row.args, dir.Path(), {}, zeros).Finish();
    EXPECT_EQ(run.exitCode, row.exitCode);
    EXPECT_EQ(run.err, damage);
    // Far less than the stream: it was not read.
    EXPECT_LT(run.peakMemoryKib, 64 * 1024);
  }
}

// An input of create, add or replace from standard input that holds more than a section may is
// refused as soon as it has given one byte more, even when it never ends; the DAT file stays.
TEST_F(DatPackStandardInput, AnEndlessInputIsRefusedAtTheSectionLimit) {
  const TBytes pack = ReadFileBytes(dir.File("pack.dat"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"add", "pack.dat", "-"},
        std::vector<std::string>{"replace", "pack.dat", "1", "-"}}) {
    const auto run = RunDatPack(args, dir.Path(), {}, "/dev/zero");
    EXPECT_EQ(run.exitCode, 1) << args[0];
    EXPECT_EQ(run.err,
              "datpack: -: Cannot compress standard input into one section: it holds more than "
              "2147483647 bytes, the most that a section may hold\n")
        << args[0];
    EXPECT_TRUE(ReadFileBytes(dir.File("pack.dat")) == pack) << args[0];
  }
}

// Started with standard input closed, "-" is a read that fails, never another file that took
// descriptor 0 (the lock on the DAT file, whose bytes became the added section): every
// command stops at it and the folder stays as it was. With all three standard streams closed
// the rewrite fails the same way, unheard.
TEST_F(DatPackStandardInput, ClosedStandardInputIsAReadErrorNotAFile) {
  const std::string closed(test_support::kClosedStream);
  const std::vector<std::vector<std::string>> commands = {
      {"add", "pack.dat", "-"},
      {"replace", "pack.dat", "2", "-"},
      {"create", "made.dat", "-"},
      {"list", "-"},
      {"test", "-"},
      {"extract", "-", "1"},
  };
  const auto before = dir.Entries();
  const TBytes pack = ReadFileBytes(dir.File("pack.dat"));
  for (const auto& args : commands) {
    const auto run = RunDatPack(args, dir.Path(), {}, closed);
    EXPECT_EQ(run.exitCode, 1) << args[0];
    EXPECT_EQ(run.err, "datpack: -: Stream read error\n") << args[0];
    EXPECT_EQ(dir.Entries(), before) << args[0];
    EXPECT_TRUE(ReadFileBytes(dir.File("pack.dat")) == pack) << args[0];
  }
  const int code =
      test_support::TChildProcess({test_support::DatPackPath(), "add", "pack.dat", "-"}, dir.Path(),
                                  closed, closed, {}, closed)
          .Wait();
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(ReadFileBytes(dir.File("pack.dat")) == pack);
}
#endif

}  // namespace
}  // namespace dat
