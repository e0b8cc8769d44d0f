#include "document/section_names.h"

#include <gtest/gtest.h>

#include "tests/support/level_fixtures.h"

namespace dat {
namespace {

using testing::TBytes;

struct TNameCase {
  const char* dat_file;
  const char* executable_folder;
  TBytes section;
  int index;
  const char* name;
};

TEST(ProposedSectionName, LevelsGetTheLevelExtensionOthersNone) {
  const TBytes fenlow = testing::FenlowLevel("F");
  const TBytes other = testing::BytesOf("not a level");
  const TNameCase cases[] = {
      {"/data/pack.dat", "/opt/dat/", fenlow, 0, "/data/pack00.lvl"},
      {"/data/pack.dat", "/opt/dat/", other, 3, "/data/pack03"},
      {"/data/pack.dat", "/opt/dat/", testing::TarnwickLevel("T"), 10, "/data/pack10.lvl"},
      {"/data/pack.dat", "/opt/dat/", testing::Format4Level("G", 300), 7, "/data/pack07.lvl"},
      {"/data/pack.dat", "/opt/dat/", other, 100, "/data/pack100"},
      // Only the last component's extension goes; the folder's dot stays.
      {"/data/v1.2/pack", "/opt/dat/", fenlow, 1, "/data/v1.2/pack01.lvl"},
      {"", "/opt/dat/", fenlow, 0, "/opt/dat/section_00.lvl"},
      {"", "/opt/dat/", other, 12, "/opt/dat/section_12"},
      {"", "/opt/dat", other, 2, "/opt/dat/section_02"},
      {"", "", TBytes{}, 0, "section_00"},
  };
  for (const TNameCase& row : cases) {
    const auto section = testing::SectionOf(row.section);
    const std::string base = ExtractBaseName(row.dat_file, row.executable_folder);
    EXPECT_EQ(ProposedSectionName(base, row.index, *section), row.name)
        << "'" << row.dat_file << "' '" << row.executable_folder << "' " << row.index;
  }
}

}  // namespace
}  // namespace dat
