// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// What the Windows shell hands the common dialogs and takes back from them: the file-type
// list in the dialog's own form, and the names a dialog gives, one full path or a folder and
// several names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/wide_text.h"
#include "win32/win_shell.h"

namespace dat {
namespace {

using namespace std::string_literals;

TEST(DialogFilter, IsEachLabelAndPatternEndedByAZeroAndTheListByTwo) {
  EXPECT_EQ(DialogFilter("LVL Files|*.lvl|All files|*"), L"LVL Files\0*.lvl\0All files\0*\0\0"s);
  EXPECT_EQ(DialogFilter("DAT File|*.dat"), L"DAT File\0*.dat\0\0"s);
  EXPECT_EQ(DialogFilter("Dangling"), L"\0"s);
}

TEST(ChosenFiles, AreFullPathsInTheDialogsOrder) {
  struct {
    const char* name;
    std::wstring buffer;  // as the dialog fills it, the rest of it zeros
    std::vector<std::string> files;
  } const cases[] = {
      {.name = "one file: its full path",
       .buffer = L"C:\\packs\\a.lvl\0\0\0"s,
       .files = {"C:\\packs\\a.lvl"}},
      {.name = "several: the folder, then each name",
       .buffer = L"C:\\packs\0b.lvl\0a.lvl\0\0\0"s,
       .files = {"C:\\packs\\b.lvl", "C:\\packs\\a.lvl"}},
      {.name = "several in a drive's root, whose folder ends in its separator",
       .buffer = L"D:\\\0x\0y\0\0"s,
       .files = {"D:\\x", "D:\\y"}},
      {.name = "names beyond ASCII, as UTF-8",
       .buffer = L"C:\\L\u00ebvel\0\u00d6l\u00e7\u00fc.lvl\0z\0\0"s,
       .files = {"C:\\L\xc3\xabvel\\\xc3\x96l\xc3\xa7\xc3\xbc.lvl", "C:\\L\xc3\xabvel\\z"}},
      {.name = "nothing", .buffer = L"\0\0"s, .files = {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ChosenFiles(c.buffer), c.files) << c.name;
}

TEST(WideText, MessagesBreakLinesAndFallBackToSingleBytes) {
  EXPECT_EQ(WideOfMessage("Error: Could not save to\rC:\\x.dat"),
            L"Error: Could not save to\r\nC:\\x.dat");
  EXPECT_EQ(WideOfMessage("one\r\ntwo"), L"one\r\ntwo");
  EXPECT_EQ(WideOfMessage("caf\xc3\xa9"), L"caf\u00e9") << "UTF-8 where it is valid";
  EXPECT_EQ(WideOfMessage("caf\xe9"), L"caf\u00e9") << "otherwise each byte a character";
  EXPECT_EQ(WideOfText("Stra\xdf"
                       "e"),
            L"Stra\u00dfe");
}

}  // namespace
}  // namespace dat
