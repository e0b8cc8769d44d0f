// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// extract --name: files named from a template, which a create --sorted turns back into the
// same DAT file, byte for byte; and the templates and names it refuses, before any file is
// written.
#include <gtest/gtest.h>

#include <algorithm>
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
using test_support::FenlowLevel;
using test_support::ReadFileBytes;
using test_support::RunDatPack;
using test_support::TBytes;
using test_support::TTempDir;
using test_support::WriteFileBytes;

// `count` sections of every kind: titles that repeat, empty titles, titles that are unsafe in
// a file name, sections that are not levels (one of them empty).
std::vector<TBytes> MixedPack(int count) {
  const char* titles[] = {"Same", "", "../escape", "Caf\xe9", "CON", "a/b\\c", "Same", "end."};
  std::vector<TBytes> contents;
  for (int i = 0; i < count; ++i) {
    const char* title = titles[i % 8];
    switch (i % 5) {
      case 0:
        contents.push_back(FenlowLevel(title));
        break;
      case 1:
        contents.push_back(test_support::TarnwickLevel(title));
        break;
      case 2:
        contents.push_back(test_support::Format4Level(title, 200 + static_cast<std::size_t>(i)));
        break;
      case 3:
        contents.push_back(BytesOf("plain " + std::to_string(i % 7)));
        break;
      default:
        contents.push_back(i % 10 == 4 ? TBytes{} : FenlowLevel(title));
        break;
    }
    // Levels of one title differ in a byte outside it, so no two sections are alike by chance.
    if (contents.back().size() > 8) contents.back()[5] = static_cast<std::uint8_t>(i);
  }
  return contents;
}

// Extracts every section by "{row} {title}{ext}" into a folder, hands the files to create
// --sorted in an order that is not theirs, and compares the new file with the old.
void ExpectRoundTrip(int count) {
  TTempDir dir;
  const TBytes original = DatFileOf(MixedPack(count));
  WriteFileBytes(dir.File("pack.dat"), original);
  std::filesystem::create_directory(dir.File("out"));

  const auto extract =
      RunDatPack({"extract", "pack.dat", "-o", "out", "--name", "{row} {title}{ext}"}, dir.Path());
  ASSERT_EQ(extract.exitCode, 0) << extract.err;
  // Nothing reached beyond the folder: one file per section in it, nothing new beside it.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"out", "pack.dat"}));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.File("out"))) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), static_cast<std::size_t>(count));

  // Backwards, so the order has to come from --sorted: a shell's glob gives "100" before "11".
  std::reverse(names.begin(), names.end());
  std::vector<std::string> args{"create", "--sorted", "copy.dat"};
  for (const std::string& name : names) args.push_back("out/" + name);
  const auto create = RunDatPack(args, dir.Path());
  ASSERT_EQ(create.exitCode, 0) << create.err;
  EXPECT_EQ(ReadFileBytes(dir.File("copy.dat")), original) << count << " sections";
}

TEST(DatPackExtractNames, ExtractedByRowAndTitleAndRebuiltSortedGivesTheSameFile) {
  ExpectRoundTrip(12);
  ExpectRoundTrip(123);
}

TEST(DatPackExtractNames, NamesFromTheTemplate) {
  TTempDir dir;
  WriteFileBytes(dir.File("pack.dat"),
                 DatFileOf({FenlowLevel("../up"), BytesOf("plain"), FenlowLevel("CON")}));
  const auto run =
      RunDatPack({"extract", "pack.dat", "--name", "{index}-{kind} {title}{ext}"}, dir.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Beside the DAT file, without -o.
  EXPECT_EQ(run.out, "00-fenlow-level ___up.lvl\n01-unknown\n02-fenlow-level CON.lvl\n");
  EXPECT_EQ(ReadFileBytes(dir.File("00-fenlow-level ___up.lvl")), FenlowLevel("../up"));
  EXPECT_EQ(ReadFileBytes(dir.File("01-unknown")), BytesOf("plain"));

  // A device name gets its "_" only where it is the whole name.
  const auto device =
      RunDatPack({"extract", "pack.dat", "3", "--name", "{title}{ext}"}, dir.Path());
  EXPECT_EQ(device.exitCode, 0) << device.err;
  EXPECT_EQ(device.out, "_CON.lvl\n");
}

// Where the template leaves a row nothing but an extension, or nothing at all (a level without
// a title, a section that is not a level), the row keeps its proposed name: never a hidden
// ".lvl", never a refusal. The proposed names follow the DAT file, or standard input's
// "section_", into the folder.
TEST(DatPackExtractNames, RowsWithoutANameKeepTheirProposedNames) {
  TTempDir dir;
  const std::vector<TBytes> contents{FenlowLevel(""), BytesOf("plain"), FenlowLevel("Titled")};
  WriteFileBytes(dir.File("pack.dat"), DatFileOf(contents));
  struct TCase {
    std::vector<std::string> args;
    std::string in;
    std::vector<std::string> names;
  };
  const TCase cases[] = {
      {{"extract", "pack.dat", "--name", "{title}{ext}"},
       "",
       {"pack00.lvl", "pack01", "Titled.lvl"}},
      {{"extract", "pack.dat", "-o", "out", "--name", "{title}"},
       "",
       {"out/pack00.lvl", "out/pack01", "out/Titled"}},
      {{"extract", "-", "1,2", "-o", "in", "--name", "{title}{ext}"},
       dir.File("pack.dat"),
       {"in/section_00.lvl", "in/section_01"}},
  };
  for (const TCase& c : cases) {
    const auto run = RunDatPack(c.args, dir.Path(), {}, c.in);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::string listed;
    for (std::size_t k = 0; k < c.names.size(); ++k) {
      listed += c.names[k] + "\n";
      EXPECT_EQ(ReadFileBytes(dir.File(c.names[k])), contents[k]) << c.names[k];
    }
    EXPECT_EQ(run.out, listed);
  }
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Titled.lvl", "in", "out", "pack.dat",
                                                     "pack00.lvl", "pack01"}));
  EXPECT_EQ(test_support::EntriesOf(dir.File("out")),
            (std::vector<std::string>{"Titled", "pack00.lvl", "pack01"}));
}

struct TRefusal {
  const char* name;
  std::vector<std::string> args;  // after "extract pack.dat"
  const char* err;
};

void PrintTo(const TRefusal& refusal, std::ostream* out) {
  *out << refusal.name;
}

class DatPackExtractRefusals : public ::testing::TestWithParam<TRefusal> {};

// Rows 1 and 3 share a title, row 4 has the same one in capitals, row 2 is not a level.
TEST_P(DatPackExtractRefusals, WriteNothing) {
  TTempDir dir;
  WriteFileBytes(dir.File("pack.dat"),
                 DatFileOf({FenlowLevel("Same"), BytesOf("plain"),
                            test_support::TarnwickLevel("Same"), FenlowLevel("SAME")}));
  std::vector<std::string> args{"extract", "pack.dat"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  const auto run = RunDatPack(args, dir.Path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, GetParam().err);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"pack.dat"});
}

INSTANTIATE_TEST_SUITE_P(
    Names, DatPackExtractRefusals,
    ::testing::Values(
        TRefusal{.name = "RepeatedTitle",
                 .args = {"1,3", "--name", "{title}{ext}"},
                 .err = "datpack: the name template gives rows 1 and 3 the same name "
                        "\"Same.lvl\"\n"},
        // Windows and macOS would make them one file.
        TRefusal{.name = "TitleInOtherCase",
                 .args = {"1,4", "--name", "{title}{ext}"},
                 .err = "datpack: the name template gives rows 1 and 4 the same name "
                        "\"SAME.lvl\"\n"},
        TRefusal{.name = "ConstantName",
                 .args = {"--name", "level"},
                 .err = "datpack: the name template gives rows 1 and 2 the same name "
                        "\"level\"\n"},
        // Not even a title "pack.dat" may write a section over the file it comes from.
        TRefusal{.name = "TheDatFileItself",
                 .args = {"2", "--name", "pack.dat"},
                 .err = "datpack: the name template gives row 2 the name of the DAT file "
                        "itself, \"pack.dat\"\n"},
        TRefusal{.name = "Path",
                 .args = {"--name", "../{row}"},
                 .err = "datpack: the name template \"../{row}\" names a path; it may only name "
                        "a file (no \"/\" or \"\\\")\n"},
        TRefusal{.name = "UnknownPlaceholder",
                 .args = {"--name", "{number}"},
                 .err = "datpack: unknown placeholder \"{number}\" in the name template "
                        "\"{number}\" (known: {row}, {index}, {title}, {kind}, {ext})\n"},
        TRefusal{.name = "Empty",
                 .args = {"--name", ""},
                 .err = "datpack: the name template is empty\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A bad template is found before the DAT file is read.
TEST(DatPackExtractNames, BadTemplateBeforeAMissingFile) {
  TTempDir dir;
  const auto run = RunDatPack({"extract", "missing.dat", "--name", "{row"}, dir.Path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "datpack: the name template \"{row\" has a \"{\" without its \"}\"\n");
}

}  // namespace
}  // namespace dat
