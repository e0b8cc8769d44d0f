// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The document's commands for a front end that holds files as bytes (the web page): each does
// what its form with file names does, so the two front ends give the same documents and files.
#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "document/dat_document.h"
#include "tests/support/bytes.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

using test_support::AbcSection;
using test_support::BytesOf;
using test_support::Concat;
using test_support::TBytes;

// Copies each row's bytes out so that whole documents compare with one ==. An empty section still
// adds an empty vector, so a missing row shows up as a difference too.
std::vector<TBytes> Contents(const TDatDocument& document) {
  std::vector<TBytes> contents;
  for (int i = 0; i < document.Count(); ++i) {
    contents.emplace_back(document.Bytes(i).begin(), document.Bytes(i).end());
  }
  return contents;
}

// Flipping one bit changes the byte whatever value it had, and the section keeps its length, so a
// reader can still take in all of it before it finds the damage.
TBytes BadChecksumSection() {
  TBytes bad = test_support::SingleASection();
  bad[1] ^= 0x01;  // the checksum byte no longer matches the payload
  return bad;
}

// The result of Open on a real file is the expectation here, so the cases carry only input bytes
// and no expected sections, rows or messages.
TEST(DatDocumentBytes, OpenBytesReadsAsOpenReadsTheSameFile) {
  const struct {
    const char* name;
    TBytes file;
  } cases[] = {
      {.name = "two sections", .file = Concat({AbcSection(), test_support::SingleASection()})},
      {.name = "empty file", .file = {}},
      {.name = "second section damaged",
       .file = Concat({AbcSection(), BadChecksumSection(), AbcSection()})},
      {.name = "tail of 3 bytes", .file = Concat({AbcSection(), TBytes(3, 0xFF)})},
  };
  test_support::TTempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("case.dat");
    test_support::WriteFileBytes(path, c.file);
    TDatDocument from_file;
    const TOpenResult file_result = from_file.Open(path);

    TDatDocument from_bytes;
    // Gives the document an unsaved row and a step to undo first, so the checks below show that
    // OpenBytes drops both.
    from_bytes.AddBytes({BytesOf("old")});
    const TOpenResult bytes_result = from_bytes.OpenBytes("case.dat", c.file);
    EXPECT_EQ(Contents(from_bytes), Contents(from_file));
    EXPECT_EQ(bytes_result.tailBytes, file_result.tailBytes);
    // Has to stop the test on a mismatch: the block below reads both damage values once the first
    // is known to be there.
    ASSERT_EQ(bytes_result.damage.has_value(), file_result.damage.has_value());
    if (bytes_result.damage) {
      EXPECT_EQ(bytes_result.damage->row, file_result.damage->row);
      EXPECT_EQ(bytes_result.damage->message, file_result.damage->message);
    }
    // Checked against the literal name, not against from_file, whose name is the full path it was
    // opened with.
    EXPECT_EQ(from_bytes.FileName(), "case.dat");
    EXPECT_TRUE(from_bytes.Saved());
    EXPECT_FALSE(from_bytes.CanUndo()) << "Open starts a history of its own";
    EXPECT_FALSE(from_bytes.ChangedOnDisk());
  }
}

TEST(DatDocumentBytes, SaveToBytesIsTheFileSaveWritesAndChangesNothingUntilStored) {
  test_support::TTempDir dir;
  // The empty section in the middle must keep its place and its own entry in the file.
  const std::vector<TBytes> contents = {test_support::FenlowLevel("Fen"), {}, BytesOf("abc")};
  TDatDocument document;
  ASSERT_EQ(document.AddBytes({contents[0], contents[1], contents[2]}), 3);

  // Making the bytes is only half of a save. The document stays unsaved and unnamed until
  // BytesStoredAs confirms that the caller has stored them.
  const TByteBuffer bytes = document.SaveToBytes();
  EXPECT_EQ(TBytes(bytes.begin(), bytes.end()), test_support::DatFileOf(contents));
  EXPECT_FALSE(document.Saved());
  EXPECT_EQ(document.FileName(), "");

  const std::string path = dir.File("pack.dat");
  // A second document with the same rows does the file save, so the first one's name and saved
  // state stay untouched for the checks that follow.
  TDatDocument on_disk;
  on_disk.AddBytes({contents[0], contents[1], contents[2]});
  on_disk.SaveAs(path);
  EXPECT_EQ(TBytes(bytes.begin(), bytes.end()), test_support::ReadFileBytes(path));

  document.BytesStoredAs("pack.dat");
  EXPECT_TRUE(document.Saved());
  EXPECT_EQ(document.FileName(), "pack.dat");
  // Undo knows the stored state: an edit and its undo come back to saved.
  ASSERT_TRUE(document.DeleteRows({1}));
  EXPECT_FALSE(document.Saved());
  TRowSelection selection;
  ASSERT_TRUE(document.Undo(selection));
  EXPECT_TRUE(document.Saved());
  EXPECT_EQ(selection, TRowSelection{1});
}

TEST(DatDocumentBytes, AddAndReplaceFromBytesAreStepsToUndoLikeTheirFileForms) {
  TDatDocument document;
  ASSERT_TRUE(document.OpenBytes("letters.dat", test_support::DatFileOf({BytesOf("A")})).Intact());

  // The {0} is the selection from before the step; the last successful Undo below hands it back.
  EXPECT_EQ(document.AddBytes({BytesOf("B"), BytesOf("C")}, {0}), 2);
  EXPECT_EQ(Contents(document), (std::vector<TBytes>{BytesOf("A"), BytesOf("B"), BytesOf("C")}));
  EXPECT_FALSE(document.Saved());
  // Adding nothing must leave no step, or the two undos below would not reach the opened state.
  EXPECT_EQ(document.AddBytes({}), 0);

  document.ReplaceBytes(1, BytesOf("xyz"));
  EXPECT_EQ(Contents(document), (std::vector<TBytes>{BytesOf("A"), BytesOf("xyz"), BytesOf("C")}));
  // With three rows the last valid index is 2. The refused call leaves no step either: the next
  // Undo takes back "xyz".
  EXPECT_THROW(document.ReplaceBytes(3, BytesOf("D")), std::out_of_range);
  EXPECT_EQ(document.Count(), 3);

  TRowSelection selection;
  ASSERT_TRUE(document.Undo(selection));
  EXPECT_EQ(Contents(document), (std::vector<TBytes>{BytesOf("A"), BytesOf("B"), BytesOf("C")}));
  EXPECT_EQ(selection, TRowSelection{1});
  ASSERT_TRUE(document.Undo(selection));
  EXPECT_EQ(Contents(document), std::vector<TBytes>{BytesOf("A")});
  EXPECT_EQ(selection, TRowSelection{0});
  EXPECT_TRUE(document.Saved());
  // Opening is not a step, so the history ends at the opened state.
  EXPECT_FALSE(document.Undo(selection));
}

TEST(DatDocumentBytes, WithoutAFolderTheProposedNamesAreBareFileNames) {
  const TBytes level = test_support::FenlowLevel("Fen");
  const TBytes other = BytesOf("abc");
  TDatDocument document;
  document.AddBytes({level, other});
  EXPECT_EQ(document.ProposedName(0, ""), "section_00.lvl");
  EXPECT_EQ(document.ProposedName(1, ""), "section_01");

  // Only the last extension goes: "my.pack.dat" gives "my.pack", then the two-digit row. The
  // sections are swapped from above, which shows that ".lvl" follows the content and not the row.
  ASSERT_TRUE(document.OpenBytes("my.pack.dat", test_support::DatFileOf({other, level})).Intact());
  EXPECT_EQ(document.ProposedName(0, ""), "my.pack00");
  EXPECT_EQ(document.ProposedName(1, ""), "my.pack01.lvl");
}

}  // namespace
}  // namespace dat
