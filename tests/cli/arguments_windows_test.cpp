// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// datpack at a Windows command prompt: wildcards in its arguments expanded as Windows programs
// expand them, names of any characters in and out as UTF-8, the manifest that makes UTF-8
// the process's code page, and "/?" for the help.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/cli/datpack_run.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::RunDatPack;
using test_support::SectionsInFile;
using test_support::TBytes;
using test_support::TTempDir;

// "Lëvel" and "Ölçü" in UTF-8: names that the ANSI code page of an English Windows cannot say.
const std::string kLevel = "L\xc3\xabvel";
const std::string kOlcu = "\xc3\x96l\xc3\xa7\xc3\xbc";

TEST(DatPackWindowsArguments, SlashQuestionMarkAsksForTheHelp) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"/?"}, std::vector<std::string>{"extract", "/?"}}) {
    std::vector<std::string> help = words;
    help.back() = "--help";
    const test_support::TRunResult asked = RunDatPack(words);
    const test_support::TRunResult expected = RunDatPack(help);
    EXPECT_EQ(asked.exitCode, 0) << words.front();
    EXPECT_EQ(asked.out, expected.out) << words.front();
    EXPECT_FALSE(asked.out.empty());
  }
}

TEST(DatPackWindowsArguments, WildcardsAreExpandedAsTheCommandPromptsProgramsDo) {
  struct {
    const char* name;
    std::vector<std::string> pattern;  // the arguments after `create -f x.dat`
    int exitCode;
    // Of x.dat afterwards, sorted (the order of the matches is the folder's, which Windows
    // gives alphabetically and other file systems as they store them); none when not made.
    std::vector<std::string> sections;
    std::string errPart;
  } const cases[] = {
      {.name = "a pattern: every match",
       .pattern = {"*.lvl"},
       .exitCode = 0,
       .sections = {"a", "b b", "level"},
       .errPart = ""},
      {.name = "a pattern with a folder keeps the folder",
       .pattern = {"sub\\?.bin"},
       .exitCode = 0,
       .sections = {"one", "two"},
       .errPart = ""},
      {.name = "patterns and names mixed, in the order given",
       .pattern = {"c.txt", "a*.lvl"},
       .exitCode = 0,
       .sections = {"a", "not a level"},
       .errPart = ""},
      {.name = "a pattern that matches nothing stays as typed",
       .pattern = {"*.none"},
       .exitCode = 1,
       .sections = {},
       .errPart = "datpack: *.none: "},
  };
  TTempDir dir;
  test_support::WriteFileBytes(dir.File("a.lvl"), BytesOf("a"));
  test_support::WriteFileBytes(dir.File("b b.lvl"), BytesOf("b b"));
  test_support::WriteFileBytes(dir.File(kLevel + ".lvl"), BytesOf("level"));
  test_support::WriteFileBytes(dir.File("c.txt"), BytesOf("not a level"));
  test_support::CreateFolder(dir.File("sub"));
  test_support::WriteFileBytes(dir.File("sub\\1.bin"), BytesOf("one"));
  test_support::WriteFileBytes(dir.File("sub\\2.bin"), BytesOf("two"));
  test_support::WriteFileBytes(dir.File("sub\\10.bin"), BytesOf("ten"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"create", "-f", "x.dat"};
    args.insert(args.end(), c.pattern.begin(), c.pattern.end());
    const auto run = RunDatPack(args, dir.Path());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    if (c.exitCode == 0) {
      std::vector<std::string> sections;
      for (const TBytes& bytes : SectionsInFile(dir.File("x.dat"))) {
        sections.push_back(test_support::TextOf(bytes));
      }
      std::sort(sections.begin(), sections.end());
      EXPECT_EQ(sections, c.sections);
    }
    RemoveFile(dir.File("x.dat"));
  }
}

TEST(DatPackWindowsArguments, NamesOfAnyCharactersComeOutAsUtf8) {
  TTempDir dir;
  test_support::WriteFileBytes(
      dir.File(kOlcu + ".dat"),
      test_support::DatFileOf({test_support::FenlowLevel("x"), BytesOf("raw")}));
  // Found by a pattern, so the name reaches datpack only through the expansion.
  const auto run = RunDatPack({"extract", "*.dat"}, dir.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, kOlcu + "00.lvl\n" + kOlcu + "01\n");
  EXPECT_EQ(test_support::ReadFileBytes(dir.File(kOlcu + "01")), BytesOf("raw"));
}

// The manifest is in the program itself, where Windows reads it when it starts the program.
TEST(DatPackWindowsArguments, TheManifestMakesUtf8TheActiveCodePage) {
  const std::wstring path = [] {
    const std::string utf8 = test_support::DatPackPath();
    std::wstring wide(utf8.begin(), utf8.end());  // the build folder's path is ASCII
    return wide;
  }();
  HMODULE program = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(program, nullptr) << GetLastError();
  HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  ASSERT_NE(found, nullptr) << "no manifest (resource 1 of type RT_MANIFEST)";
  const DWORD size = SizeofResource(program, found);
  const auto* bytes = static_cast<const char*>(LockResource(LoadResource(program, found)));
  ASSERT_NE(bytes, nullptr);
  const std::string manifest(bytes, size);
  FreeLibrary(program);
  EXPECT_NE(manifest.find("<activeCodePage"), std::string::npos);
  EXPECT_NE(manifest.find(">UTF-8</activeCodePage>"), std::string::npos);
}

}  // namespace
}  // namespace dat
