// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The reader of a DAT file that a command only looks at: every scan reads the file from its
// start, the index finds every section and decodes only the one asked for, and the proposed
// names land in the folder the command writes into.
#include "document/dat_reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/memory_stream.h"
#include "tests/support/bytes.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"

namespace dat {
namespace {

namespace ts = test_support;

TDatReader ReaderOf(const ts::TBytes& file, std::string name = "pack.dat") {
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(file);
  stream->Seek(0);
  return TDatReader(std::move(name), std::move(stream));
}

ts::TBytes Held(std::span<const std::uint8_t> bytes) {
  return {bytes.begin(), bytes.end()};
}

// The rows a scan saw, as their sizes, and where it stopped.
std::string ScanText(TDatReader& reader) {
  std::string text;
  const TOpenResult result =
      reader.Scan([&](int row, std::span<const std::uint8_t> bytes, const TStoredSection&) {
        text += std::to_string(row) + ":" + std::to_string(bytes.size()) + " ";
      });
  if (result.damage) text += "damage at " + std::to_string(result.damage->row);
  return text;
}

TEST(DatReader, EveryScanReadsTheFileFromItsStart) {
  TDatReader reader = ReaderOf(ts::Concat(
      {ts::DatFileOf({ts::FenlowLevel("One"), ts::BytesOf("abc")}), ts::BadChecksumSection()}));
  const std::string first = ScanText(reader);
  EXPECT_EQ(first, "0:2048 1:3 damage at 2");
  EXPECT_EQ(ScanText(reader), first);
}

TEST(DatReader, TheIndexDecodesOnlyTheSectionAskedFor) {
  // The damaged payload in the middle is found only when its own row is decoded.
  TDatReader reader =
      ReaderOf(ts::Concat({ts::AbcSection(), ts::BadChecksumSection(), ts::AbcSection(), {1, 2}}));
  ASSERT_EQ(reader.Index().sections.size(), 3U);
  EXPECT_EQ(reader.Index().result.tailBytes, 2);
  EXPECT_FALSE(reader.Index().result.damage);
  // The short tail is one row more, as the list shows it.
  EXPECT_EQ(reader.ListedRows(), 4);
  EXPECT_EQ(Held(reader.Section(2)->Bytes()), ts::BytesOf("abc"));
  EXPECT_THROW(static_cast<void>(reader.Section(1)), EDamagedData);
  EXPECT_EQ(Held(reader.Section(0)->Bytes()), ts::BytesOf("abc"));
}

TEST(DatReader, ProposesNamesInTheFolderGiven) {
  const ts::TBytes level = ts::FenlowLevel("One");
  const ts::TBytes other = ts::BytesOf("abc");
  struct TCase {
    std::string name;    // the reader's; empty for standard input
    std::string folder;  // where the files go
    int row;
    const ts::TBytes* bytes;
    std::string proposed;
  };
  const std::vector<TCase> cases = {
      {"dir/pack.dat", "dir/", 0, &level, "dir/pack00.lvl"},
      {"dir/pack.dat", "out/", 3, &other, "out/pack03"},
      {"dir/pack.dat", "", 1, &other, "pack01"},
      {"pack", "out/", 0, &other, "out/pack00"},
      {"", "out/", 0, &level, "out/section_00.lvl"},
      {"", "", 12, &other, "section_12"},
  };
  for (const TCase& c : cases) {
    const TDatReader reader = ReaderOf({}, c.name);
    EXPECT_EQ(reader.ProposedName(c.row, *c.bytes, c.folder), c.proposed)
        << c.name << " into " << c.folder;
  }
}

TEST(DatReader, AFileThatIsNotThereCannotBeOpened) {
  const ts::TTempDir dir;
  EXPECT_THROW(TDatReader(dir.File("missing.dat")), EFOpenError);
  EXPECT_THROW(TDatReader(dir.Path()), EFOpenError);
}

}  // namespace
}  // namespace dat
