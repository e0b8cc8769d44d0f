// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Each command's success path, run on the real binary: what it prints and what it leaves on
// the disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include "document/dat_file.h"
#include "document/section_kind.h"
#include "platform/atomic_file_batch.h"
#include "platform/file_stream.h"
#include "tests/cli/datpack_run.h"
#include "tests/support/descriptor_limit.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::DatFileOf;
using test_support::FenlowLevel;
using test_support::Format4Level;
using test_support::ReadFileBytes;
using test_support::RunDatPack;
using test_support::SectionsInFile;
using test_support::TarnwickLevel;
using test_support::TBytes;
using test_support::TTempDir;
using test_support::WriteFileBytes;

// Three sections of three kinds: a level of each fixed size around an unknown file.
class DatPackCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    contents = {FenlowLevel("My Level"), TBytes(1536, 7), TarnwickLevel("Deep Mine")};
    WriteFileBytes(dat, DatFileOf(contents));
  }

  // Writes `bytes` as a file in the folder and returns its path.
  std::string Input(std::string_view name, const TBytes& bytes) {
    std::string path = dir.File(name);
    WriteFileBytes(path, bytes);
    return path;
  }

  TTempDir dir;
  std::string dat = dir.File("pack.dat");
  std::vector<TBytes> contents;
};

TEST_F(DatPackCommands, ListPrintsTheWindowRows) {
  const auto run = RunDatPack({"list", dat});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            "#01: Fenlow Level (My Level)\n"
            "#02: Unknown File Type (Size: 1536)\n"
            "#03: Tarnwick Level (Deep Mine)\n");
  EXPECT_EQ(run.err, "");
}

// The rows the window builds for its list, from the same file, through the same reader.
TEST_F(DatPackCommands, ListEqualsTheRowsOfTheReadSections) {
  TBytes spaced = Format4Level("  Padded  ", 300);
  WriteFileBytes(dat, DatFileOf({FenlowLevel("Level one"),
                                 TarnwickLevel("X", 255),
                                 spaced,
                                 {},
                                 TarnwickLevel("Rejected", 254),
                                 BytesOf("abc")}));
  std::string rows;
  {
    TFileStream file(dat, TFileStream::TMode::OpenRead);
    TSections sections;
    ReadDatFile(file, sections);
    ASSERT_EQ(sections.Count(), 6);
    for (int i = 0; i < sections.Count(); ++i) rows += SectionLine(i, sections.Items(i)) + "\n";
  }
  const auto run = RunDatPack({"list", dat});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, rows);
}

TEST_F(DatPackCommands, ListAndTestOfAnEmptyFile) {
  WriteFileBytes(dat, {});
  const auto list = RunDatPack({"list", dat});
  EXPECT_EQ(list.exitCode, 0);
  EXPECT_EQ(list.out, "");
  const auto test = RunDatPack({"test", dat});
  EXPECT_EQ(test.exitCode, 0);
  EXPECT_EQ(test.out, dat + ": 0 sections, all intact\n");
}

TEST_F(DatPackCommands, TestCountsTheSections) {
  auto run = RunDatPack({"test", dat});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, dat + ": 3 sections, all intact\n");
  EXPECT_EQ(run.err, "");

  WriteFileBytes(dat, DatFileOf({BytesOf("a")}));
  run = RunDatPack({"test", "pack.dat"}, dir.Path());
  EXPECT_EQ(run.out, "pack.dat: 1 section, all intact\n");
}

TEST_F(DatPackCommands, ExtractWritesEverySectionUnderItsProposedName) {
  const auto run = RunDatPack({"extract", dat});
  EXPECT_EQ(run.exitCode, 0);
  const std::string base = dir.File("pack");
  EXPECT_EQ(run.out, base + "00.lvl\n" + base + "01\n" + base + "02.lvl\n");
  EXPECT_EQ(ReadFileBytes(base + "00.lvl"), contents[0]);
  EXPECT_EQ(ReadFileBytes(base + "01"), contents[1]);
  EXPECT_EQ(ReadFileBytes(base + "02.lvl"), contents[2]);
  EXPECT_EQ(dir.Entries(),
            (std::vector<std::string>{"pack.dat", "pack00.lvl", "pack01", "pack02.lvl"}));
}

// Rows in the order given, each once, into another folder, replacing what is there.
TEST_F(DatPackCommands, ExtractChosenRowsIntoAFolder) {
  TTempDir out;
  WriteFileBytes(out.File("pack02.lvl"), BytesOf("old content"));
  const auto run = RunDatPack({"extract", "-o", out.Path(), dat, "3", "1", "3"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, out.File("pack02.lvl") + "\n" + out.File("pack00.lvl") + "\n");
  EXPECT_EQ(ReadFileBytes(out.File("pack02.lvl")), contents[2]);
  EXPECT_EQ(ReadFileBytes(out.File("pack00.lvl")), contents[0]);
  EXPECT_EQ(out.Entries(), (std::vector<std::string>{"pack00.lvl", "pack02.lvl"}));
}

TEST_F(DatPackCommands, ExtractWithRelativePaths) {
  std::filesystem::create_directory(dir.File("out"));
  const auto run = RunDatPack({"extract", "pack.dat", "2", "--output", "out"}, dir.Path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "out/pack01\n");
  EXPECT_EQ(ReadFileBytes(dir.File("out/pack01")), contents[1]);
}

TEST_F(DatPackCommands, CreateStoresOneSectionPerFileInOrder) {
  const std::string a = Input("a.lvl", FenlowLevel("A"));
  const std::string b = Input("b.bin", BytesOf("plain bytes"));
  const std::string out = dir.File("new.dat");
  const auto run = RunDatPack({"create", out, a, b, a});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFileBytes(out),
            DatFileOf({FenlowLevel("A"), BytesOf("plain bytes"), FenlowLevel("A")}));
}

TEST_F(DatPackCommands, CreateWithoutFilesMakesAnEmptyDatFile) {
  const std::string out = dir.File("empty.dat");
  EXPECT_EQ(RunDatPack({"create", out}).exitCode, 0);
  EXPECT_EQ(ReadFileBytes(out), TBytes{});
}

// -f may stand before, between or after the other arguments.
TEST_F(DatPackCommands, CreateReplacesAnExistingFileOnlyWithForce) {
  const std::string a = Input("a.bin", BytesOf("first"));
  const TBytes before = ReadFileBytes(dat);
  const auto refused = RunDatPack({"create", dat, a});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.err, "datpack: " + dat + ": the file exists; give -f to replace it\n");
  EXPECT_EQ(ReadFileBytes(dat), before);

  for (const auto& args : std::vector<std::vector<std::string>>{
           {"create", "-f", dat, a}, {"create", dat, "-f", a}, {"create", dat, a, "--force"}}) {
    WriteFileBytes(dat, before);
    const auto run = RunDatPack(args);
    EXPECT_EQ(run.exitCode, 0) << args[1] << " " << args[2] << " " << args[3];
    EXPECT_EQ(SectionsInFile(dat), std::vector<TBytes>{BytesOf("first")});
  }
}

TEST_F(DatPackCommands, AddAppendsSectionsInOrder) {
  const std::string a = Input("a.bin", BytesOf("alpha"));
  const std::string b = Input("b.lvl", Format4Level("Bee"));
  const auto run = RunDatPack({"add", dat, a, b});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  auto expected = contents;
  expected.push_back(BytesOf("alpha"));
  expected.push_back(Format4Level("Bee"));
  EXPECT_EQ(SectionsInFile(dat), expected);
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"a.bin", "b.lvl", "pack.dat"}));
}

struct TEditCase {
  const char* name;
  std::vector<std::string> args;  // after the DAT file's path
  std::vector<int> order;         // the sections A..E left, by their old index
};

void PrintTo(const TEditCase& edit, std::ostream* out) {
  *out << edit.name;
}

class DatPackEdits : public DatPackCommands, public ::testing::WithParamInterface<TEditCase> {};

// Five distinct sections; each case says which of them remain, in which order.
TEST_P(DatPackEdits, RewriteTheFile) {
  const std::vector<TBytes> five{BytesOf("A"), BytesOf("BB"), BytesOf("CCC"), BytesOf("DDDD"),
                                 BytesOf("EEEEE")};
  WriteFileBytes(dat, DatFileOf(five));
  std::vector<std::string> args = GetParam().args;
  args.insert(args.begin() + 1, dat);
  const auto run = RunDatPack(args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  std::vector<TBytes> expected;
  for (const int index : GetParam().order) expected.push_back(five[std::size_t(index)]);
  EXPECT_EQ(SectionsInFile(dat), expected);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pack.dat"});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DatPackEdits,
    ::testing::Values(TEditCase{"DeleteOne", {"delete", "3"}, {0, 1, 3, 4}},
                      TEditCase{"DeleteFirstAndLast", {"delete", "1", "5"}, {1, 2, 3}},
                      // Numbers name the rows before the deletion, and repeats count once.
                      TEditCase{"DeleteRepeated", {"delete", "4", "2", "4"}, {0, 2, 4}},
                      TEditCase{"DeleteAll", {"delete", "1", "2", "3", "4", "5"}, {}},
                      TEditCase{"DeleteLeadingZero", {"delete", "002"}, {0, 2, 3, 4}},
                      TEditCase{"MoveDown", {"move", "1", "3"}, {1, 2, 0, 3, 4}},
                      TEditCase{"MoveUp", {"move", "5", "2"}, {0, 4, 1, 2, 3}},
                      TEditCase{"MoveToNeighbour", {"move", "2", "3"}, {0, 2, 1, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatPackCommands, ReplaceKeepsTheRowsPlace) {
  const std::string file = dir.File("new.lvl");
  WriteFileBytes(file, FenlowLevel("Replacement"));
  const auto run = RunDatPack({"replace", dat, "2", file});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(SectionsInFile(dat),
            (std::vector<TBytes>{contents[0], FenlowLevel("Replacement"), contents[2]}));
}

// Moving a row onto itself changes nothing, so the file is not rewritten at all.
TEST_F(DatPackCommands, MoveToTheSameRowLeavesTheFileAlone) {
  const auto identity = test_support::FileIdentity(dat);
  const TBytes before = ReadFileBytes(dat);
  const auto run = RunDatPack({"move", dat, "2", "2"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(test_support::FileIdentity(dat), identity);
  EXPECT_EQ(ReadFileBytes(dat), before);
}

TEST_F(DatPackCommands, CreateListExtractGivesTheInputsBack) {
  const std::vector<TBytes> inputs{FenlowLevel("One"), TBytes{}, TarnwickLevel("Two", 255),
                                   BytesOf("abcabcabcabc")};
  std::vector<std::string> args{"create", "round.dat"};
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    args.push_back("in" + std::to_string(i));
    WriteFileBytes(dir.File(args.back()), inputs[i]);
  }
  ASSERT_EQ(RunDatPack(args, dir.Path()).exitCode, 0);

  const auto list = RunDatPack({"list", "round.dat"}, dir.Path());
  EXPECT_EQ(list.out,
            "#01: Fenlow Level (One)\n"
            "#02: Unknown File Type (Size: 0)\n"
            "#03: Tarnwick Level (Two)\n"
            "#04: Unknown File Type (Size: 12)\n");

  const auto extract = RunDatPack({"extract", "round.dat"}, dir.Path());
  EXPECT_EQ(extract.exitCode, 0);
  EXPECT_EQ(extract.out, "round00.lvl\nround01\nround02.lvl\nround03\n");
  EXPECT_EQ(ReadFileBytes(dir.File("round00.lvl")), inputs[0]);
  EXPECT_EQ(ReadFileBytes(dir.File("round01")), inputs[1]);
  EXPECT_EQ(ReadFileBytes(dir.File("round02.lvl")), inputs[2]);
  EXPECT_EQ(ReadFileBytes(dir.File("round03")), inputs[3]);
}

// An extract writes its files a batch at a time. With more sections than two batches hold,
// each file still gets its own section across the seams between batches, and the one that
// cannot be written (a folder has its name, early in the second batch) is the one reported.
// Where the system limits open descriptors, the limit is set a little above one batch, which an
// extract that held every file open at once would run into.
TEST(DatPackExtractBatches, MoreSectionsThanOneBatch) {
  TTempDir dir;
  const std::size_t count = 2 * TAtomicFileBatch::kMaxFiles + 3;
  const std::size_t blocked = TAtomicFileBatch::kMaxFiles + 1;
  std::vector<TBytes> sections;
  for (std::size_t k = 0; k < count; ++k)
    sections.push_back(BytesOf("section " + std::to_string(k)));
  WriteFileBytes(dir.File("pack.dat"), DatFileOf(sections));
  const std::string blocked_name = "pack" + std::to_string(blocked);
  std::filesystem::create_directory(dir.File(blocked_name));
  test_support::TRunResult run;
  {
#ifndef _WIN32
    const test_support::TDescriptorLimit limit(TAtomicFileBatch::kMaxFiles + 32);
#endif
    run = RunDatPack({"extract", "pack.dat"}, dir.Path());
  }
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "datpack: " + blocked_name + ": Is a directory\n");
  std::istringstream out(run.out);
  std::vector<std::string> written;
  for (std::string line; std::getline(out, line);) written.push_back(line);
  ASSERT_EQ(written.size(), count - 1);
  for (std::size_t k = 0, line = 0; k < count; ++k) {
    if (k == blocked) continue;
    EXPECT_EQ(written[line], (k < 10 ? "pack0" : "pack") + std::to_string(k));
    EXPECT_EQ(ReadFileBytes(dir.File(written[line])), sections[k]) << written[line];
    ++line;
  }
  EXPECT_EQ(dir.Entries().size(), count + 1);  // the files, the folder and pack.dat
}

// A title may hold any byte up to 128: datpack prints the control characters among them
// escaped, so a title can neither break the list into extra lines nor send escape sequences
// to the terminal. Every other byte, a backslash too, is printed as it is.
TEST_F(DatPackCommands, ListPrintsControlCharactersInTitlesEscaped) {
  std::string low = "<";
  for (char c = 1; c <= 16; ++c) low += c;
  low += ">";
  std::string high = "<";
  for (char c = 17; c <= 31; ++c) high += c;
  high += "\x7f\\n>";
  WriteFileBytes(dat, DatFileOf({FenlowLevel(low), TarnwickLevel(high)}));
  const auto run = RunDatPack({"list", dat});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out,
            "#01: Fenlow Level (<\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\t\\n\\x0b\\x0c\\r"
            "\\x0e\\x0f\\x10>)\n"
            "#02: Tarnwick Level (<\\x11\\x12\\x13\\x14\\x15\\x16\\x17\\x18\\x19\\x1a\\x1b"
            "\\x1c\\x1d\\x1e\\x1f\\x7f\\n>)\n");
}

#ifndef _WIN32
// list and test, also with --json, hold one section at a time: six sections of 32 MiB are
// checked in the memory of one or two of them, not of six. (The system counts the memory of this
// test program towards datpack's peak too, so the file is made by datpack and this program stays
// small.)
TEST(DatPackMemory, ListAndTestHoldOneSectionAtATime) {
  TTempDir dir;
  constexpr std::size_t kSection = 32u << 20;
  {
    std::ofstream zeros(dir.File("zeros"), std::ios::binary);
    const std::vector<char> chunk(1 << 20, 0);
    for (std::size_t done = 0; done < kSection; done += chunk.size()) {
      zeros.write(chunk.data(), std::streamsize(chunk.size()));
    }
  }
  ASSERT_EQ(RunDatPack({"create", "one.dat", "zeros"}, dir.Path()).exitCode, 0);
  const TBytes one = ReadFileBytes(dir.File("one.dat"));
  TBytes six;
  for (int i = 0; i < 6; ++i) six.insert(six.end(), one.begin(), one.end());
  WriteFileBytes(dir.File("big.dat"), six);
  // Memory that a sanitized datpack frees goes back at once instead of into quarantine.
  const std::vector<std::string> env = {"ASAN_OPTIONS=quarantine_size_mb=0"};
  const std::vector<std::vector<std::string>> commands = {
      {"test", "big.dat"},
      {"list", "big.dat"},
      {"test", "--json", "big.dat"},
      {"list", "--json", "big.dat"},
  };
  for (const auto& args : commands) {
    const auto run = test_support::RunDatPack(args, dir.Path(), env);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_LT(run.peakMemoryKib, long(3 * kSection / 1024)) << args[0] << " " << args[1];
  }
}
#endif

// Names beyond ASCII reach the files and come back in what datpack prints, unchanged: on
// Windows they travel as UTF-16 from the command line to the system and as UTF-8 to the output.
TEST_F(DatPackCommands, NonAsciiNamesInArgumentsFilesAndMessages) {
  const std::string dat = "Zürich ☃.dat";
  Input("naïve 𝄞.lvl", FenlowLevel("Naive"));
  auto run = RunDatPack({"create", dat, "naïve 𝄞.lvl"}, dir.Path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  run = RunDatPack({"list", dat}, dir.Path());
  EXPECT_EQ(run.out, "#01: Fenlow Level (Naive)\n");
  run = RunDatPack({"extract", dat}, dir.Path());
  EXPECT_EQ(run.out, "Zürich ☃00.lvl\n");
  EXPECT_EQ(ReadFileBytes(dir.File("Zürich ☃00.lvl")), FenlowLevel("Naive"));
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Zürich ☃.dat", "Zürich ☃00.lvl",
                                                     "naïve 𝄞.lvl", "pack.dat"}));
  run = RunDatPack({"test", "Ärger.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "datpack: Ärger.dat: No such file or directory\n");
}

#ifdef _WIN32
// A DAT file named the Windows way, with a drive letter and backslashes: the extracted files go
// beside it and are named in the same form.
TEST_F(DatPackCommands, ExtractBesideAWindowsPath) {
  std::string windows_dat = dat;
  std::replace(windows_dat.begin(), windows_dat.end(), '/', '\\');
  ASSERT_EQ(windows_dat[1], ':') << windows_dat;
  const auto run = RunDatPack({"extract", windows_dat, "1"});
  EXPECT_EQ(run.exitCode, 0);
  const std::string expected = windows_dat.substr(0, windows_dat.size() - 4) + "00.lvl";
  EXPECT_EQ(run.out, expected + "\n");
  EXPECT_EQ(ReadFileBytes(dir.File("pack00.lvl")), contents[0]);
}
#endif

TEST(DatPackHelp, HelpAndVersionGoToStandardOutput) {
  const auto version = RunDatPack({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, std::string("datpack ") + DATPACK_VERSION + "\n");

  const auto help = RunDatPack({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.err, "");
  for (const char* command :
       {"list", "test", "extract", "create", "add", "delete", "move", "replace"}) {
    EXPECT_NE(help.out.find(command), std::string::npos) << command;
  }

  const auto move_help = RunDatPack({"move", "--help"});
  EXPECT_EQ(move_help.exitCode, 0);
  EXPECT_NE(move_help.out.find("FILE.dat ROW TO"), std::string::npos) << move_help.out;
}

}  // namespace
}  // namespace dat
