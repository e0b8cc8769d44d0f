// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/section_names.h"

#include <gtest/gtest.h>

#include "tests/support/level_fixtures.h"

namespace dat {
namespace {

using test_support::TBytes;

struct TNameCase {
  // Empty when there is no DAT file to take the name from; the executable's folder is used then,
  // and otherwise it plays no part.
  const char* datFile;
  const char* executableFolder;
  TBytes section;
  // Counts from 0 and goes into the name as it is, so the section listed as #01 gets 00 in its
  // file name.
  int index;
  const char* name;
};

// A name is the DAT file's path without its extension, then the index in at least two digits, then
// .lvl for a level: pack.dat with a level at index 10 gives pack10.lvl. Without a DAT file the
// stem is section_ in the executable's folder, with a separator put in if the folder lacks one. If
// the folder is empty too, no separator is added, as that would turn the relative name into one at
// the root.
TEST(ProposedSectionName, LevelsGetTheLevelExtensionOthersNone) {
  const TBytes fenlow = test_support::FenlowLevel("F");
  const TBytes other = test_support::BytesOf("not a level");
  const TNameCase cases[] = {
      {"/data/pack.dat", "/opt/dat/", fenlow, 0, "/data/pack00.lvl"},
      {"/data/pack.dat", "/opt/dat/", other, 3, "/data/pack03"},
      {"/data/pack.dat", "/opt/dat/", test_support::TarnwickLevel("T"), 10, "/data/pack10.lvl"},
      {"/data/pack.dat", "/opt/dat/", test_support::Format4Level("G", 300), 7, "/data/pack07.lvl"},
      {"/data/pack.dat", "/opt/dat/", other, 100, "/data/pack100"},
      // Only the last component's extension goes; the folder's dot stays.
      {"/data/v1.2/pack", "/opt/dat/", fenlow, 1, "/data/v1.2/pack01.lvl"},
      {"", "/opt/dat/", fenlow, 0, "/opt/dat/section_00.lvl"},
      {"", "/opt/dat/", other, 12, "/opt/dat/section_12"},
      {"", "/opt/dat", other, 2, "/opt/dat/section_02"},
      {"", "", TBytes{}, 0, "section_00"},
  };
  for (const TNameCase& row : cases) {
    const auto section = test_support::SectionOf(row.section);
    // The base depends on the two paths alone; the index and the section's kind come in with the
    // next call.
    const std::string base = ExtractBaseName(row.datFile, row.executableFolder);
    EXPECT_EQ(ProposedSectionName(base, row.index, *section), row.name)
        << "'" << row.datFile << "' '" << row.executableFolder << "' " << row.index;
  }
}

// Windows paths: the drive and the folders stay, whichever separators they use; only the last
// component loses its extension. On POSIX a backslash is part of a name.
struct TWindowsNameCase {
  const char* datFile;
  const char* executableFolder;
  const char* windows;
  const char* posix;
};

TEST(ProposedSectionName, DriveLettersAndBackslashesStay) {
  // Every case uses this level at index 0, so the names all end in 00.lvl and differ only in how
  // the path was treated.
  const TBytes fenlow = test_support::FenlowLevel("F");
  const TWindowsNameCase cases[] = {
      {.datFile = "C:\\Levels\\pack.dat",
       .executableFolder = "C:\\Program Files\\DAT\\",
       .windows = "C:\\Levels\\pack00.lvl",
       .posix = "C:\\Levels\\pack00.lvl"},
      {.datFile = "D:pack.dat",
       .executableFolder = "C:\\DAT\\",
       .windows = "D:pack00.lvl",
       .posix = "D:pack00.lvl"},
      {.datFile = "C:\\v1.2\\pack",
       .executableFolder = "C:\\DAT\\",
       .windows = "C:\\v1.2\\pack00.lvl",
       .posix = "C:\\v100.lvl"},
      {.datFile = "\\\\server\\share\\v1.2\\pack.dat",
       .executableFolder = "C:\\DAT\\",
       .windows = "\\\\server\\share\\v1.2\\pack00.lvl",
       .posix = "\\\\server\\share\\v1.2\\pack00.lvl"},
      {.datFile = "C:/Levels\\pack.dat",
       .executableFolder = "C:\\DAT\\",
       .windows = "C:/Levels\\pack00.lvl",
       .posix = "C:/Levels\\pack00.lvl"},
      {.datFile = "",
       .executableFolder = "C:\\Program Files\\DAT\\",
       .windows = "C:\\Program Files\\DAT\\section_00.lvl",
       .posix = "C:\\Program Files\\DAT\\/section_00.lvl"},
      {.datFile = "",
       .executableFolder = "E:",
       .windows = "E:section_00.lvl",
       .posix = "E:/section_00.lvl"},
  };
  for (const TWindowsNameCase& row : cases) {
    const auto section = test_support::SectionOf(fenlow);
    const std::string base = ExtractBaseName(row.datFile, row.executableFolder);
#ifdef _WIN32
    // A build checks only the column of its own platform, so a changed row needs a run on both to
    // be fully tested.
    const char* expected = row.windows;
#else
    const char* expected = row.posix;
#endif
    EXPECT_EQ(ProposedSectionName(base, 0, *section), expected)
        << "'" << row.datFile << "' '" << row.executableFolder << "'";
  }
}

}  // namespace
}  // namespace dat
