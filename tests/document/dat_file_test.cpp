#include "document/dat_file.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/memory_stream.h"
#include "tests/support/level_fixtures.h"

namespace dat {
namespace {

using testing::AbcSection;
using testing::BytesOf;
using testing::BytesOfSection;
using testing::SingleASection;
using testing::TBytes;

using TProgressCalls = std::vector<std::pair<std::int64_t, std::int64_t>>;

TBytes Concat(std::initializer_list<TBytes> parts) {
  TBytes all;
  for (const TBytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::unique_ptr<TMemoryStream> StreamOf(const TBytes& bytes) {
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(bytes);
  stream->Seek(0);
  return stream;
}

std::vector<TBytes> Contents(const TSections& sections) {
  std::vector<TBytes> contents;
  for (int i = 0; i < sections.Count(); ++i) contents.push_back(BytesOfSection(sections.Items(i)));
  return contents;
}

TEST(ReadDatFile, ReadsSectionsBackToBackAndCountsBytes) {
  const auto file = StreamOf(Concat({AbcSection(), SingleASection()}));
  TSections sections;
  TProgressCalls calls;
  ReadDatFile(*file, sections,
              [&](std::int64_t done, std::int64_t total) { calls.emplace_back(done, total); });
  EXPECT_EQ(Contents(sections), (std::vector<TBytes>{BytesOf("abc"), BytesOf("a")}));
  EXPECT_EQ(calls, (TProgressCalls{{14, 26}, {26, 26}}));
}

TEST(ReadDatFile, ZeroByteFileHasNoSections) {
  const auto file = StreamOf({});
  TSections sections;
  ReadDatFile(*file, sections);
  EXPECT_EQ(sections.Count(), 0);
}

TEST(ReadDatFile, TailTooShortForAHeaderBecomesAnEmptyLastSection) {
  const auto file = StreamOf(Concat({AbcSection(), TBytes{5, 1, 2, 3, 4}}));
  TSections sections;
  ReadDatFile(*file, sections);
  EXPECT_EQ(Contents(sections), (std::vector<TBytes>{BytesOf("abc"), TBytes{}}));
  EXPECT_EQ(file->Position(), file->Size());
}

TEST(ReadDatFile, ErrorKeepsTheSectionsBeforeAndDropsTheFailingOne) {
  TBytes bad = SingleASection();
  bad[1] ^= 0x01;  // the checksum byte no longer matches the payload
  const auto file = StreamOf(Concat({AbcSection(), bad, AbcSection()}));
  TSections sections;
  sections.Add(testing::SectionOf(BytesOf("already there")));
  try {
    ReadDatFile(*file, sections);
    FAIL() << "no error";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "Checksum error occurred during decompression");
  }
  EXPECT_EQ(Contents(sections), (std::vector<TBytes>{BytesOf("already there"), BytesOf("abc")}));
}

TEST(WriteDatFile, WritesEachSectionWholeInOrderWithNothingElse) {
  TBytes noise(3000);
  for (std::size_t i = 0; i < noise.size(); ++i)
    noise[i] = static_cast<std::uint8_t>(i * 7 + i / 13);
  const std::vector<TBytes> contents = {testing::FenlowLevel("Fen"), noise,
                                        testing::Format4Level("Tagged", 300), BytesOf("abc"),
                                        testing::TarnwickLevel("Tarn")};
  TSections sections = testing::SectionsOf(contents);
  sections.Items(1).Seek(1000);  // a section is written whole whatever its position
  sections.Items(4).Seek(20000);

  TMemoryStream file;
  TProgressCalls calls;
  WriteDatFile(sections, file,
               [&](std::int64_t done, std::int64_t total) { calls.emplace_back(done, total); });
  EXPECT_EQ(BytesOfSection(file), testing::DatFileOf(contents));
  EXPECT_EQ(calls, (TProgressCalls{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));

  file.Seek(0);
  TSections again;
  ReadDatFile(file, again);
  EXPECT_EQ(Contents(again), contents);
}

TEST(WriteDatFile, EmptySectionFromATailSurvivesSaveAndOpen) {
  const auto original = StreamOf(Concat({AbcSection(), TBytes{1, 2, 3}}));
  TSections sections;
  ReadDatFile(*original, sections);

  TMemoryStream file;
  WriteDatFile(sections, file);
  file.Seek(0);
  TSections again;
  ReadDatFile(file, again);
  EXPECT_EQ(Contents(again), (std::vector<TBytes>{BytesOf("abc"), TBytes{}}));
}

TEST(WriteDatFile, NoSectionsWriteNothing) {
  TSections sections;
  TMemoryStream file;
  WriteDatFile(sections, file);
  EXPECT_EQ(file.Size(), 0);
}

}  // namespace
}  // namespace dat
