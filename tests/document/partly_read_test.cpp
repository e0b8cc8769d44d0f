// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// A document opened from a file it could read only in part: which Opens leave it so, the save
// under that file's name that it refuses until the user agrees, and what ends the state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "document/dat_document.h"
#include "document/message_text.h"
#include "tests/support/descriptor_limit.h"
#include "tests/support/expect_message.h"
#include "tests/support/file_tree.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace dat {
namespace {

using test_support::AbcSection;
using test_support::BadChecksumSection;
using test_support::BytesOf;
using test_support::Concat;
using test_support::TBytes;

// "abc", then a damaged section, then two intact ones that a save of the document would lose.
TBytes SecondDamaged() {
  return Concat({AbcSection(), BadChecksumSection(), AbcSection(), AbcSection()});
}

class PartlyReadTest : public ::testing::Test {
 protected:
  std::string WriteFile(std::string_view name, const TBytes& bytes) const {
    std::string path = dir.File(name);
    test_support::WriteFileBytes(path, bytes);
    return path;
  }
  // Opens the file as the window does: the damage is in the result, not thrown.
  std::string OpenDamaged() {
    std::string path = WriteFile("damaged.dat", SecondDamaged());
    EXPECT_TRUE(document.Open(path).damage);
    EXPECT_EQ(document.Count(), 1);
    return path;
  }

  test_support::TTempDir dir;
  TDatDocument document;
};

#ifndef _WIN32
// Opens `path` while no descriptor is left: the file is there, but cannot be opened, as one
// without read permission (which root, who runs these tests, would read all the same).
void OpenWithoutDescriptors(TDatDocument& document, const std::string& path) {
  const int next = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(next, 0);
  ::close(next);
  const test_support::TDescriptorLimit limit(static_cast<rlim_t>(next));
  EXPECT_THROW(static_cast<void>(document.Open(path)), EFOpenError);
}
#endif

TEST_F(PartlyReadTest, AnOpenThatStopsShortLeavesTheDocumentPartlyRead) {
  struct TCase {
    const char* name;
    std::function<void(TDatDocument&)> open;
    bool partlyRead;
  };
  const std::string good = WriteFile("good.dat", Concat({AbcSection(), AbcSection()}));
  const std::string empty = WriteFile("empty.dat", {});
  const std::string tail = WriteFile("tail.dat", Concat({AbcSection(), TBytes(9, 0xFF)}));
  const std::string damaged = WriteFile("damaged.dat", SecondDamaged());
  const std::string first_bad = WriteFile("first.dat", Concat({BadChecksumSection()}));
  const std::string missing = dir.File("missing.dat");
  const TBytes damaged_bytes = SecondDamaged();
  const TCase cases[] = {
      {"read to its end", [&](TDatDocument& d) { static_cast<void>(d.Open(good)); }, false},
      {"empty file", [&](TDatDocument& d) { static_cast<void>(d.Open(empty)); }, false},
      // A fragment too short for a header holds no section to lose.
      {"short tail", [&](TDatDocument& d) { static_cast<void>(d.Open(tail)); }, false},
      {"second section damaged", [&](TDatDocument& d) { static_cast<void>(d.Open(damaged)); },
       true},
      {"first header damaged", [&](TDatDocument& d) { static_cast<void>(d.Open(first_bad)); },
       true},
      // Nothing is there to lose.
      {"no such file",
       [&](TDatDocument& d) { EXPECT_THROW(static_cast<void>(d.Open(missing)), EFOpenError); },
       false},
#ifndef _WIN32
      {"file there but not readable", [&](TDatDocument& d) { OpenWithoutDescriptors(d, damaged); },
       true},
#endif
      {"bytes read to their end",
       [&](TDatDocument& d) { static_cast<void>(d.OpenBytes("b.dat", AbcSection())); }, false},
      {"bytes damaged",
       [&](TDatDocument& d) { static_cast<void>(d.OpenBytes("b.dat", damaged_bytes)); }, true},
      {"bytes the caller could not read", [&](TDatDocument& d) { d.OpenUnreadable("b.dat"); },
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDatDocument fresh;
    c.open(fresh);
    EXPECT_EQ(fresh.PartlyRead(), c.partlyRead);
    EXPECT_EQ(fresh.OverwritesPartlyRead(fresh.FileName()), c.partlyRead);
    EXPECT_FALSE(fresh.OverwritesPartlyRead(dir.File("other.dat")));
    EXPECT_TRUE(fresh.Saved()) << "nothing was edited";
    // A complete Open after it makes an ordinary document again.
    static_cast<void>(fresh.Open(good));
    EXPECT_FALSE(fresh.PartlyRead());
  }
}

TEST_F(PartlyReadTest, SaveUnderTheNameRefusesUntilTheUserAgrees) {
  const std::string path = OpenDamaged();
  EXPECT_THROW_MESSAGE(document.Save(), EPartlyRead,
                       path +
                           " could not be read completely: saving it would keep only the "
                           "sections shown and drop the rest");
  EXPECT_THROW(document.SaveAs(path), EPartlyRead);
  // Whatever else the save is told, nothing is written.
  EXPECT_THROW(document.Save({}, TIfChanged::Overwrite), EPartlyRead);
  EXPECT_EQ(test_support::ReadFileBytes(path), SecondDamaged());
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"damaged.dat"});
  EXPECT_TRUE(document.PartlyRead());

  document.AcceptPartlyRead();
  EXPECT_FALSE(document.PartlyRead());
  document.Save();
  EXPECT_EQ(test_support::ReadFileBytes(path), test_support::DatFileOf({BytesOf("abc")}));
}

TEST_F(PartlyReadTest, ASaveUnderAnotherNameMakesAnOrdinaryDocument) {
  const std::string path = OpenDamaged();
  // A name that cannot be created keeps the state for the file that was partly read: a save
  // back under its name still refuses.
  const std::string uncreatable = dir.File("no/such/folder.dat");
  EXPECT_THROW(document.SaveAs(uncreatable), EFCreateError);
  EXPECT_TRUE(document.PartlyRead());
  EXPECT_FALSE(document.OverwritesPartlyRead(uncreatable));
  EXPECT_THROW(document.SaveAs(path), EPartlyRead);

  const std::string copy = dir.File("copy.dat");
  document.SaveAs(copy);
  EXPECT_EQ(test_support::ReadFileBytes(copy), test_support::DatFileOf({BytesOf("abc")}));
  EXPECT_FALSE(document.PartlyRead());
  // The document is now that file's, all of it; the damaged one is only a name now.
  document.SaveAs(path);
  EXPECT_EQ(test_support::ReadFileBytes(path), test_support::DatFileOf({BytesOf("abc")}));

  // The page stores the bytes itself and reports the name.
  static_cast<void>(document.OpenBytes("page.dat", SecondDamaged()));
  ASSERT_TRUE(document.PartlyRead());
  document.BytesStoredAs("elsewhere.dat");
  EXPECT_FALSE(document.PartlyRead());
}

// The state belongs to the file under the name, not to the edits: going back to the opened
// sections makes the document saved again, yet the file still holds more than it shows.
TEST_F(PartlyReadTest, UndoAndRedoKeepTheState) {
  const std::string path = OpenDamaged();
  document.AddBytes({BytesOf("x")});
  TRowSelection selection;
  ASSERT_TRUE(document.Undo(selection));
  EXPECT_TRUE(document.Saved());
  EXPECT_TRUE(document.PartlyRead());
  EXPECT_THROW(document.Save(), EPartlyRead);
  ASSERT_TRUE(document.Redo(selection));
  EXPECT_TRUE(document.PartlyRead());

  // Once written, the file holds exactly the saved sections: stepping back over the save to
  // the opened state does not bring the question back.
  document.AcceptPartlyRead();
  document.Save();
  ASSERT_TRUE(document.Undo(selection));
  EXPECT_FALSE(document.PartlyRead());
  document.Save();
  EXPECT_EQ(test_support::ReadFileBytes(path), test_support::DatFileOf({BytesOf("abc")}));
}

TEST_F(PartlyReadTest, NewEndsTheState) {
  static_cast<void>(OpenDamaged());
  document.New();
  EXPECT_FALSE(document.PartlyRead());
}

TEST_F(PartlyReadTest, TheQuestionSaysHowManySectionsAreKept) {
  EXPECT_EQ(OverwritePartlyReadQuestion("/d/p.dat", 0),
            "/d/p.dat could not be read completely: saving keeps only the 0 sections shown and "
            "drops the rest. Do you want to overwrite it?");
  EXPECT_EQ(OverwritePartlyReadQuestion("p.dat", 1),
            "p.dat could not be read completely: saving keeps only the 1 section shown and "
            "drops the rest. Do you want to overwrite it?");
  EXPECT_EQ(OverwritePartlyReadQuestion("p.dat", 12),
            "p.dat could not be read completely: saving keeps only the 12 sections shown and "
            "drops the rest. Do you want to overwrite it?");
}

}  // namespace
}  // namespace dat
