// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// diff and import on the real binary: the diff's lines, JSON and exit codes; import at the
// end and at a row, and what it refuses.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/cli/datpack_run.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using nlohmann::json;
using test_support::BytesOf;
using test_support::DatFileOf;
using test_support::FenlowLevel;
using test_support::ReadFileBytes;
using test_support::RunDatPack;
using test_support::SectionsInFile;
using test_support::TBytes;
using test_support::TTempDir;
using test_support::WriteFileBytes;

// Two levels with one title but different `version` have the same list text and different bytes,
// which is what the tests need for a "changed" pair.
TBytes Level(std::string_view title, std::uint8_t version = 1) {
  TBytes level = FenlowLevel(title);
  level[1] = version;
  return level;
}

struct TDiffCase {
  const char* name;
  std::vector<TBytes> a;
  std::vector<TBytes> b;
  // 0 when the two files hold the same sections in the same order, otherwise 1.
  int exitCode;
  const char* out;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of TDiffCase.
// Without it, a failure would print the raw bytes of the struct.
void PrintTo(const TDiffCase& diff, std::ostream* out) {
  *out << diff.name;
}

class DatPackDiff : public ::testing::TestWithParam<TDiffCase> {};

TEST_P(DatPackDiff, PrintsOneLinePerSection) {
  TTempDir dir;
  WriteFileBytes(dir.File("a.dat"), DatFileOf(GetParam().a));
  WriteFileBytes(dir.File("b.dat"), DatFileOf(GetParam().b));
  const auto run = RunDatPack({"diff", "a.dat", "b.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, GetParam().exitCode);
  EXPECT_EQ(run.out, GetParam().out);
  // A difference is no error: it shows in the exit code and on standard output, never here.
  EXPECT_EQ(run.err, "");
}

// Each line gives the state, the row in a, the row in b and the list text. "same" goes by order
// and not by row number: in Moved, Two and Three keep their order and stay "same" although they
// went from rows 2 and 3 to 1 and 2, so One alone is "moved". In AddedAndRemoved the lines follow
// the rows of b, with the removed section after them.
INSTANTIATE_TEST_SUITE_P(
    States, DatPackDiff,
    ::testing::Values(
        TDiffCase{.name = "Same",
                  .a = {Level("One"), BytesOf("abc")},
                  .b = {Level("One"), BytesOf("abc")},
                  .exitCode = 0,
                  .out = "same     #01  #01  Fenlow Level (One)\n"
                         "same     #02  #02  Unknown File Type (Size: 3)\n"},
        TDiffCase{.name = "BothEmpty", .a = {}, .b = {}, .exitCode = 0, .out = ""},
        TDiffCase{.name = "Moved",
                  .a = {Level("One"), Level("Two"), Level("Three")},
                  .b = {Level("Two"), Level("Three"), Level("One")},
                  .exitCode = 1,
                  .out = "same     #02  #01  Fenlow Level (Two)\n"
                         "same     #03  #02  Fenlow Level (Three)\n"
                         "moved    #01  #03  Fenlow Level (One)\n"},
        // A changed section whose list text changed shows both texts.
        TDiffCase{.name = "Changed",
                  .a = {Level("One", 1), BytesOf("abc")},
                  .b = {Level("One", 2), BytesOf("abcd")},
                  .exitCode = 1,
                  .out = "changed  #01  #01  Fenlow Level (One)\n"
                         "changed  #02  #02  Unknown File Type (Size: 3) -> Unknown File Type "
                         "(Size: 4)\n"},
        TDiffCase{.name = "AddedAndRemoved",
                  .a = {Level("One"), Level("Old")},
                  .b = {Level("New"), Level("One")},
                  .exitCode = 1,
                  .out = "added    -    #01  Fenlow Level (New)\n"
                         "same     #01  #02  Fenlow Level (One)\n"
                         "removed  #02  -    Fenlow Level (Old)\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The row columns grow with the rows: "#100" takes four places, "-" is padded to them.
TEST(DatPackDiffWide, ColumnsFitTheWidestRow) {
  TTempDir dir;
  std::vector<TBytes> many;
  // The contents are "0" to "99", all different, so no section can be paired with a wrong one. The
  // first ten are one byte long and the rest two, which gives the sizes expected below.
  for (int i = 0; i < 100; ++i) many.push_back(BytesOf(std::to_string(i)));
  WriteFileBytes(dir.File("a.dat"), DatFileOf(many));
  // Without its first section, b has each of the others one row earlier: row 2 of a is row 1 of b,
  // and row 100 is row 99.
  many.erase(many.begin());
  WriteFileBytes(dir.File("b.dat"), DatFileOf(many));
  const auto run = RunDatPack({"diff", "a.dat", "b.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  // Each column has its own width: a reaches "#100", so "#02" is padded to four places, while b
  // ends at "#99" and needs three.
  EXPECT_TRUE(run.out.starts_with("same     #02   #01  Unknown File Type (Size: 1)\n")) << run.out;
  // The removed section comes last although it was row 1 of a.
  EXPECT_TRUE(
      run.out.ends_with("same     #100  #99  Unknown File Type (Size: 2)\n"
                        "removed  #01   -    Unknown File Type (Size: 1)\n"))
      << run.out;
}

TEST(DatPackDiffJson, GivesTheStateAndBothSectionsOfEachEntry) {
  TTempDir dir;
  // The level is in both files with another version byte, so it is "changed". "gone" has no
  // partner in b, so it is "removed".
  WriteFileBytes(dir.File("a.dat"), DatFileOf({Level("One", 1), BytesOf("gone")}));
  WriteFileBytes(dir.File("b.dat"), DatFileOf({Level("One", 2)}));
  const auto run = RunDatPack({"diff", "--json", "a.dat", "b.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 1);
  // With false as its last argument, parse returns a discarded value instead of throwing, so the
  // next line can show the output that was not JSON.
  const json doc = json::parse(run.out, nullptr, false);
  ASSERT_FALSE(doc.is_discarded()) << run.out;
  EXPECT_EQ(doc["identical"], false);
  // The whole object is compared, so an extra key fails too. The outer parentheses keep the macro
  // from splitting its argument at the commas inside the braces.
  EXPECT_EQ(doc["a"], (json{{"file", "a.dat"}, {"sections", 2}}));
  EXPECT_EQ(doc["b"], (json{{"file", "b.dat"}, {"sections", 1}}));
  // Must come before the indexing below: on a const json, operator[] past the end is undefined
  // behaviour.
  ASSERT_EQ(doc["entries"].size(), 2u);
  const json& changed = doc["entries"][0];
  EXPECT_EQ(changed["state"], "changed");
  EXPECT_EQ(changed["a"]["row"], 1);
  EXPECT_EQ(changed["a"]["title"], "One");
  EXPECT_EQ(changed["b"]["row"], 1);
  EXPECT_EQ(changed["b"]["kind"], "fenlow-level");
  // The titles are equal, so the checksum is what tells a reader of the JSON that the contents
  // differ.
  EXPECT_NE(changed["a"]["checksum"], changed["b"]["checksum"]);
  const json& removed = doc["entries"][1];
  EXPECT_EQ(removed["state"], "removed");
  EXPECT_EQ(removed["a"]["row"], 2);
  EXPECT_EQ(removed["a"]["size"], 4);
  // The side that is missing is given as null, so a reader finds both keys in a removed entry.
  EXPECT_TRUE(removed["b"].is_null());

  // One file may be both sides. The case with "-" twice, further down, is refused because standard
  // input cannot be read a second time.
  const auto same = RunDatPack({"diff", "--json", "a.dat", "a.dat"}, dir.Path());
  EXPECT_EQ(same.exitCode, 0);
  EXPECT_EQ(json::parse(same.out)["identical"], true);
}

// As for diff and cmp: 0 same, 1 different, 2 trouble. A damaged file is no side of a diff, so
// it is trouble, like a missing file and wrong usage; trouble prints nothing on standard output
// but, with --json, the document with its error.
TEST(DatPackDiffFailures, ExitCodes) {
  TTempDir dir;
  WriteFileBytes(dir.File("a.dat"), DatFileOf({BytesOf("abc")}));
  // The same length as a.dat and one letter apart, so size alone cannot tell them apart.
  WriteFileBytes(dir.File("b.dat"), DatFileOf({BytesOf("abd")}));
  TBytes bad = test_support::AbcSection();
  // One flipped bit is enough for the section to fail its checksum, as the expected message says.
  bad[1] ^= 0x01;
  WriteFileBytes(dir.File("bad.dat"), bad);
  // `args` holds what follows "diff": the two files.
  struct TCase {
    std::vector<std::string> args;
    int exitCode;
    const char* err;
  };
  const TCase cases[] = {
      {.args = {"a.dat", "a.dat"}, .exitCode = 0, .err = ""},
      {.args = {"a.dat", "b.dat"}, .exitCode = 1, .err = ""},
      {.args = {"a.dat", "bad.dat"},
       .exitCode = 2,
       .err = "datpack: bad.dat: section #01: Checksum error occurred during decompression\n"},
      {.args = {"missing.dat", "a.dat"},
       .exitCode = 2,
       .err = "datpack: missing.dat: No such file or directory\n"},
      {.args = {"-", "-"},
       .exitCode = 2,
       .err = "datpack: standard input (\"-\") can be read only once; name it once, or give "
              "the file's name\n"},
  };
  // Each case runs twice, first as text and then with --json, and must give the same exit code
  // both times. args[0] is "diff", so args[1] and args[2] name the files in a failure message.
  for (const TCase& row : cases) {
    std::vector<std::string> args{"diff"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const auto run = RunDatPack(args, dir.Path());
    EXPECT_EQ(run.exitCode, row.exitCode) << args[1] << " " << args[2];
    EXPECT_EQ(run.err, row.err) << args[1] << " " << args[2];
    // The equal and the different pair do print lines, which DatPackDiff checks, so standard
    // output is looked at here only for trouble.
    if (row.exitCode == 2) {
      EXPECT_EQ(run.out, "") << args[1] << " " << args[2];
    }

    args.push_back("--json");
    const auto json_run = RunDatPack(args, dir.Path());
    EXPECT_EQ(json_run.exitCode, row.exitCode) << args[1] << " " << args[2];
    const json doc = json::parse(json_run.out, nullptr, false);
    ASSERT_FALSE(doc.is_discarded()) << json_run.out;
    EXPECT_EQ(doc["format"], 1);
    // Ties the two together in both directions: "error" is null for exit codes 0 and 1, and filled
    // in for 2.
    EXPECT_EQ(doc["error"].is_null(), row.exitCode != 2) << json_run.out;
  }
  // With one file missing from the command line, the exit code is 2 and not 1, so a script cannot
  // take wrong usage for a difference.
  const auto usage = RunDatPack({"diff", "a.dat"}, dir.Path());
  EXPECT_EQ(usage.exitCode, 2);
  EXPECT_EQ(usage.out, "");
}

// The target holds A B C, the source X Y Z.
class DatPackImport : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFileBytes(target, DatFileOf({BytesOf("A"), BytesOf("B"), BytesOf("C")}));
    WriteFileBytes(dir.File("source.dat"),
                   DatFileOf({BytesOf("X"), BytesOf("Y"), test_support::TarnwickLevel("Z")}));
  }
  // Spells the target as one letter per section, so that an expected order reads as a word such as
  // "ABCYZ".
  [[nodiscard]] std::string Letters() const {
    std::string letters;
    for (const TBytes& section : SectionsInFile(target)) {
      // The level titled Z is longer than one byte and has no single letter to show, so any
      // section that is not exactly one byte long counts as 'Z'.
      letters += section.size() == 1 ? char(section[0]) : 'Z';
    }
    return letters;
  }

  TTempDir dir;
  // Must stay below `dir`: members are initialised in the order they are declared, and this one
  // calls dir.File.
  std::string target = dir.File("pack.dat");
};

TEST_F(DatPackImport, AtTheEndOrAtARow) {
  struct TImportCase {
    std::vector<std::string> args;  // after "import pack.dat source.dat"
    const char* letters;
  };
  // "2-" runs to the last row, giving Y and Z. "3,1" keeps the order as given, so Z lands before
  // X. With --at 3, Y takes row 3 and C moves to row 4, giving "ABYC"; the option may stand before
  // the rows.
  const TImportCase cases[] = {
      {.args = {"2-"}, .letters = "ABCYZ"},
      {.args = {"3,1", "--at", "1"}, .letters = "ZXABC"},
      {.args = {"--at", "3", "2"}, .letters = "ABYC"},
      // The row after the last is a place too.
      {.args = {"1", "--at", "4"}, .letters = "ABCX"},
  };
  for (const TImportCase& row : cases) {
    // Every case starts from A B C again; otherwise the second would begin with the five sections
    // the first one left.
    WriteFileBytes(target, DatFileOf({BytesOf("A"), BytesOf("B"), BytesOf("C")}));
    std::vector<std::string> args{"import", "pack.dat", "source.dat"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const auto run = RunDatPack(args, dir.Path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Letters(), row.letters) << row.letters;
  }
  // The source is only read.
  EXPECT_EQ(SectionsInFile(dir.File("source.dat")).size(), 3u);
  // No temporary or backup file is left beside the two DAT files.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"pack.dat", "source.dat"}));
}

TEST_F(DatPackImport, RefusalsChangeNothing) {
  TBytes bad = test_support::AbcSection();
  bad[1] ^= 0x01;
  WriteFileBytes(dir.File("bad.dat"), bad);
  struct TRefusalCase {
    std::vector<std::string> args;  // after "import"
    int exitCode;
    const char* err;
  };
  // Exit code 2 is for rows and places that cannot be used, 1 for a source that cannot be read;
  // diff needs its 1 for "different" and gives 2 for both. Three sections leave the places 1 to 4,
  // so 0 and 5 are the nearest refused ones. "1-2,2" expands to 1, 2, 2, hence the repeated row.
  const TRefusalCase cases[] = {
      {.args = {"pack.dat", "source.dat", "4"},
       .exitCode = 2,
       .err = "datpack: source.dat: there is no row 4: the file has 3 sections\n"},
      {.args = {"pack.dat", "source.dat", "1", "--at", "5"},
       .exitCode = 2,
       .err = "datpack: pack.dat: cannot insert at row 5: the file has 3 sections, so the last "
              "place is row 4\n"},
      {.args = {"pack.dat", "source.dat", "1", "--at", "0"},
       .exitCode = 2,
       .err = "datpack: pack.dat: cannot insert at row 0: the file has 3 sections, so the last "
              "place is row 4\n"},
      {.args = {"pack.dat", "source.dat", "1", "--at", "x"},
       .exitCode = 2,
       .err = "datpack: \"x\" is not a row number (rows count from 1)\n"},
      {.args = {"pack.dat", "source.dat", "1-2,2"},
       .exitCode = 2,
       .err = "datpack: row 2 is given more than once\n"},
      {.args = {"pack.dat", "bad.dat", "1"},
       .exitCode = 1,
       .err = "datpack: bad.dat: section #01: Checksum error occurred during decompression\n"},
      {.args = {"pack.dat", "missing.dat", "1"},
       .exitCode = 1,
       .err = "datpack: missing.dat: No such file or directory\n"},
  };
  // Read once, and the target is not written again between the cases, so each one is held to the
  // same starting bytes.
  const TBytes before = ReadFileBytes(target);
  for (const TRefusalCase& row : cases) {
    std::vector<std::string> args{"import"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const auto run = RunDatPack(args, dir.Path());
    EXPECT_EQ(run.exitCode, row.exitCode) << row.err;
    EXPECT_EQ(run.err, row.err);
    // Bytes and not sections are compared, so a target written anew with equal sections but other
    // bytes would fail as well.
    EXPECT_EQ(ReadFileBytes(target), before);
  }
  // A refused import must not leave a half-made file behind either; bad.dat is this test's own.
  EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"bad.dat", "pack.dat", "source.dat"}));
}

}  // namespace
}  // namespace dat
