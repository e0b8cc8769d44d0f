// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// datpack's text output is valid UTF-8 and holds nothing a terminal acts on: one row per kind
// of control, in titles (single-byte text, shown as the characters of the same numbers) and in
// names (UTF-8, or bytes that are none).
#include "cli/terminal_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/datpack_run.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::DatFileOf;
using test_support::FenlowLevel;
using test_support::RunDatPack;
using test_support::TTempDir;
using test_support::WriteFileBytes;

struct TEscape {
  const char* name;
  std::string text;
  std::string shown;
};

TEST(TerminalText, EscapesEachKindOfControl) {
  const TEscape cases[] = {
      {.name = "Plain", .text = "Level 1 \\ done", .shown = "Level 1 \\ done"},
      {.name = "C0", .text = "a\x1b[31mb", .shown = "a\\x1b[31mb"},
      {.name = "LineEnds", .text = "a\nb\rc\td", .shown = "a\\nb\\rc\\td"},
      {.name = "Delete", .text = "a\x7f", .shown = "a\\x7f"},
      {.name = "C1",
       .text = "a\xc2\x9b"
               "31m",
       .shown = "a\\u009b31m"},
      {.name = "C1Range", .text = "\xc2\x80\xc2\x9f", .shown = "\\u0080\\u009f"},
      {.name = "RawCsiByte",
       .text = "a\x9b"
               "31m",
       .shown = "a\\x9b31m"},
      {.name = "Embedding",
       .text = "a\xe2\x80\xaa\xe2\x80\xae"
               "b",
       .shown = "a\\u202a\\u202eb"},
      {.name = "Isolate", .text = "\xe2\x81\xa6x\xe2\x81\xa9", .shown = "\\u2066x\\u2069"},
      {.name = "NotBidi",
       .text = "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xaa",
       .shown = "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xaa"},
      {.name = "Latin1Byte", .text = "Caf\xe9", .shown = "Caf\\xe9"},
      {.name = "Overlong", .text = "\xc0\xaf", .shown = "\\xc0\\xaf"},
      {.name = "Surrogate", .text = "\xed\xa0\x80", .shown = "\\xed\\xa0\\x80"},
      {.name = "CutShort", .text = "\xe2\x82", .shown = "\\xe2\\x82"},
      {.name = "BeyondUnicode", .text = "\xf4\x90\x80\x80", .shown = "\\xf4\\x90\\x80\\x80"},
      {.name = "Unicode",
       .text = "Caf\xc3\xa9 \xe2\x98\x83 \xf0\x9d\x84\x9e",
       .shown = "Caf\xc3\xa9 \xe2\x98\x83 \xf0\x9d\x84\x9e"},
  };
  for (const TEscape& row : cases) EXPECT_EQ(TerminalText(row.text), row.shown) << row.name;
}

// Through datpack: a title's bytes are its characters (0xE9 is é, 0x80 the C1 control U+0080),
// and a name's control characters are escaped wherever the name is printed, in a message too.
TEST(TerminalText, TitlesAndNamesInDatpacksOutput) {
  TTempDir dir;
  const TEscape titles[] = {
      {.name = "Latin1", .text = "Caf\xe9", .shown = "Caf\xc3\xa9"},
      {.name = "C0",
       .text = "a\x1b"
               "b",
       .shown = "a\\x1bb"},
      {.name = "C1",
       .text = "a\x80"
               "b",
       .shown = "a\\u0080b"},
  };
  std::vector<test_support::TBytes> levels;
  std::string expected;
  for (const TEscape& row : titles) {
    levels.push_back(FenlowLevel(row.text));
    expected += "#0" + std::to_string(levels.size()) + ": Fenlow Level (" + row.shown + ")\n";
  }
  WriteFileBytes(dir.File("pack.dat"), DatFileOf(levels));
  const auto list = RunDatPack({"list", "pack.dat"}, dir.Path());
  EXPECT_EQ(list.out, expected);

  const TEscape names[] = {
      {.name = "C0",
       .text = "a\x1b"
               "b.dat",
       .shown = "a\\x1bb.dat"},
      {.name = "C1",
       .text = "a\xc2\x9b"
               "b.dat",
       .shown = "a\\u009bb.dat"},
      {.name = "RawCsiByte",
       .text = "a\x9b"
               "b.dat",
       .shown = "a\\x9bb.dat"},
      {.name = "Embedding",
       .text = "a\xe2\x80\xae"
               "b.dat",
       .shown = "a\\u202eb.dat"},
      {.name = "Isolate",
       .text = "a\xe2\x81\xa7"
               "b.dat",
       .shown = "a\\u2067b.dat"},
  };
  for (const TEscape& row : names) {
#ifdef _WIN32
    // Windows names are UTF-16 without C0 controls: a byte that is no UTF-8 cannot reach a
    // file name there, nor can a control character.
    if (std::string(row.name) == "RawCsiByte") continue;
#endif
    const auto run = RunDatPack({"test", row.text}, dir.Path());
    EXPECT_EQ(run.exitCode, 1) << row.name;
    // The name once, escaped, then the system's reason alone.
    EXPECT_EQ(run.err.rfind("datpack: " + row.shown + ": ", 0), 0u) << row.name << ": " << run.err;
    EXPECT_EQ(run.err.find(row.shown, 9 + row.shown.size()), std::string::npos) << run.err;
#ifdef _WIN32
    if (std::string(row.name) == "C0") continue;
#endif
    WriteFileBytes(dir.File(row.text), DatFileOf({FenlowLevel("x")}));
    const auto extract = RunDatPack({"extract", row.text}, dir.Path());
    EXPECT_EQ(extract.out, row.shown.substr(0, row.shown.size() - 4) + "00.lvl\n") << row.name;
  }
}

}  // namespace
}  // namespace dat
