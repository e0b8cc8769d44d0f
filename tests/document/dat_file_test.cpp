// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/dat_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "codec/decompressor.h"
#include "platform/atomic_file.h"
#include "platform/errors.h"
#include "platform/memory_stream.h"
#include "tests/support/corpus.h"
#include "tests/support/expect_message.h"
#include "tests/support/level_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/token_mix.h"

namespace dat {
namespace {

using test_support::AbcSection;
using test_support::BytesOf;
using test_support::BytesOfSection;
using test_support::SingleASection;
using test_support::TBytes;

using TProgressCalls = std::vector<std::pair<std::int64_t, std::int64_t>>;
// A write's progress calls: the sections written, the bytes done, the bytes of all.
using TWriteCalls = std::vector<std::tuple<int, std::int64_t, std::int64_t>>;

TWriteProgress Recording(TWriteCalls& calls) {
  return [&calls](int written, std::int64_t done, std::int64_t total) {
    calls.emplace_back(written, done, total);
  };
}

// After each section written, the sections so far and the input bytes of all of them, then
// those of the whole list.
TWriteCalls SectionEnds(const std::vector<TBytes>& contents) {
  std::int64_t total = 0;
  for (const TBytes& bytes : contents) total += static_cast<std::int64_t>(bytes.size());
  TWriteCalls ends;
  std::int64_t done = 0;
  for (std::size_t k = 0; k < contents.size(); ++k) {
    done += static_cast<std::int64_t>(contents[k].size());
    ends.emplace_back(static_cast<int>(k + 1), done, total);
  }
  return ends;
}

// The calls made once a section was written: the first with each count of sections (those
// inside a section carry the count of the sections before it).
TWriteCalls EndsOf(const TWriteCalls& calls) {
  TWriteCalls ends;
  for (const auto& call : calls) {
    if (ends.empty() || std::get<0>(call) != std::get<0>(ends.back())) ends.push_back(call);
  }
  return ends;
}

using test_support::Concat;

// Writing leaves the position after the last byte, so the stream is rewound before it is handed
// out; without that a reader would start at the end and find nothing.
std::unique_ptr<TMemoryStream> StreamOf(const TBytes& bytes) {
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(bytes);
  stream->Seek(0);
  return stream;
}

// Copies the bytes out in list order so that a test can compare the whole list at once. An empty
// section gives an empty entry, so a missing section and an empty one compare differently.
std::vector<TBytes> Contents(const TSections& sections) {
  std::vector<TBytes> contents;
  for (int i = 0; i < sections.Count(); ++i) contents.push_back(BytesOfSection(sections.Items(i)));
  return contents;
}

TEST(HoldsSections, OnlyTheExactCountOfIntactSections) {
  const TBytes two = Concat({AbcSection(), SingleASection()});
  EXPECT_TRUE(HoldsSections(two, 2));
  EXPECT_TRUE(HoldsSections({}, 0));
  EXPECT_FALSE(HoldsSections(two, 1));
  EXPECT_FALSE(HoldsSections(two, 3));
  // A damaged one, or one the bytes cut short, is no section of them.
  EXPECT_FALSE(HoldsSections(Concat({two, test_support::BadChecksumSection()}), 3));
  TBytes cut = two;
  cut.pop_back();
  EXPECT_FALSE(HoldsSections(cut, 2));
}

TEST(ReadDatFile, ReadsSectionsBackToBackAndCountsBytes) {
  const auto file = StreamOf(Concat({AbcSection(), SingleASection()}));
  TSections sections;
  TProgressCalls calls;
  ReadDatFile(*file, sections,
              [&](std::int64_t done, std::int64_t total) { calls.emplace_back(done, total); });
  EXPECT_EQ(Contents(sections), (std::vector<TBytes>{BytesOf("abc"), BytesOf("a")}));
  // Reading reports progress in bytes of the file, once after each section: the first section
  // takes 14 bytes and the second 12, giving 14 of 26 and then 26 of 26.
  EXPECT_EQ(calls, (TProgressCalls{{14, 26}, {26, 26}}));
}

// Inside a large section the bytes read stand for the share of its output decoded so far:
// the count rises through the section's place in the file, never falls, and ends at the file.
TEST(ReadDatFile, CountsInsideALargeSection) {
  const TBytes large = test_support::LevelLike(5 << 20, 2048, 3);
  const auto file =
      StreamOf(Concat({AbcSection(), test_support::DatFileOf({large}), SingleASection()}));
  const auto large_start = static_cast<std::int64_t>(AbcSection().size());
  const std::int64_t large_end = file->Size() - static_cast<std::int64_t>(SingleASection().size());
  TSections sections;
  TProgressCalls calls;
  ReadDatFile(*file, sections,
              [&](std::int64_t done, std::int64_t total) { calls.emplace_back(done, total); });
  EXPECT_EQ(Contents(sections), (std::vector<TBytes>{BytesOf("abc"), large, BytesOf("a")}));
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), (std::pair<std::int64_t, std::int64_t>{file->Size(), file->Size()}));
  int inside = 0;
  for (std::size_t k = 0; k < calls.size(); ++k) {
    EXPECT_EQ(calls[k].second, file->Size());
    if (k > 0) {
      EXPECT_LE(calls[k - 1].first, calls[k].first);
    }
    inside += calls[k].first > large_start && calls[k].first < large_end;
  }
  // A call for each megabyte of its output but the last.
  EXPECT_GE(inside, 4);
}

// Ending exactly where a section would begin is a normal end: no error, and no empty section,
// unlike the leftover bytes in the next test.
TEST(ReadDatFile, ZeroByteFileHasNoSections) {
  const auto file = StreamOf({});
  TSections sections;
  ReadDatFile(*file, sections);
  EXPECT_EQ(sections.Count(), 0);
}

// Five leftover bytes are not an error. They add one section with no content, and the bytes
// themselves are not kept.
TEST(ReadDatFile, TailTooShortForAHeaderBecomesAnEmptyLastSection) {
  const auto file = StreamOf(Concat({AbcSection(), TBytes{5, 1, 2, 3, 4}}));
  TSections sections;
  ReadDatFile(*file, sections);
  EXPECT_EQ(Contents(sections), (std::vector<TBytes>{BytesOf("abc"), TBytes{}}));
  // The tail is consumed too, so the position ends at the file size rather than at the start of
  // the leftover bytes.
  EXPECT_EQ(file->Position(), file->Size());
}

TEST(ReadDatFile, ErrorKeepsTheSectionsBeforeAndDropsTheFailingOne) {
  TBytes bad = SingleASection();
  bad[1] ^= 0x01;  // the checksum byte no longer matches the payload
  const auto file = StreamOf(Concat({AbcSection(), bad, AbcSection()}));
  TSections sections;
  // A section already in the list shows that reading appends: neither a read nor a failed read
  // clears what the caller had.
  sections.Add(test_support::SectionOf(BytesOf("already there")));
  EXPECT_THROW_MESSAGE(ReadDatFile(*file, sections), EChecksumError,
                       "Checksum error occurred during decompression");
  // The good section after the bad one is missing as well, because reading stops at the first
  // error instead of skipping ahead.
  EXPECT_EQ(Contents(sections), (std::vector<TBytes>{BytesOf("already there"), BytesOf("abc")}));
}

TEST(WriteDatFile, WritesEachSectionWholeInOrderWithNothingElse) {
  TBytes noise(3000);
  for (std::size_t i = 0; i < noise.size(); ++i)
    noise[i] = static_cast<std::uint8_t>(i * 7 + i / 13);
  const std::vector<TBytes> contents = {test_support::FenlowLevel("Fen"), noise,
                                        test_support::Format4Level("Tagged", 300), BytesOf("abc"),
                                        test_support::TarnwickLevel("Tarn")};
  TSections sections = test_support::SectionsOf(contents);

  TMemoryStream file;
  TWriteCalls calls;
  WriteDatFile(sections, file, Recording(calls));
  EXPECT_EQ(BytesOfSection(file), test_support::DatFileOf(contents));
  // Small sections: one call each, once it is written, counting their input bytes.
  EXPECT_EQ(calls, SectionEnds(contents));

  file.Seek(0);
  TSections again;
  ReadDatFile(file, again);
  EXPECT_EQ(Contents(again), contents);
}

// The three leftover bytes open as an empty section. The save has to write something for it, since
// a section that left no bytes behind would be gone when the file is opened again.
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

// Overwrites one byte of a compressed section.
void Put(TMemoryStream& packed, std::int64_t at, int value) {
  // The cast keeps the low eight bits, so a caller may pass a byte plus one: 255 + 1 is stored as
  // 0.
  const auto byte = static_cast<std::uint8_t>(value);
  packed.Seek(at);
  packed.Write(std::span(&byte, 1));
}

// Sections whose payload is larger than their bytes (literal runs of nine closed by copies of
// two, base64 text) are saved whole and open again.
TEST(WriteDatFile, SectionsThatExpandSurviveSaveAndOpen) {
  const test_support::TTokenStep worst[] = {{.literals = 9, .copyLength = 2}};
  // The short section at the end shows that the reader finds the right boundary after each
  // expanding one.
  const std::vector<TBytes> contents = {test_support::TokenMix(worst, 350, 1),
                                        test_support::Base64Text(10240, 2),
                                        test_support::TokenMix(worst, 11000, 3), BytesOf("abc")};
  TSections sections = test_support::SectionsOf(contents);
  TMemoryStream file;
  WriteDatFile(sections, file);
  file.Seek(0);
  TSections again;
  ReadDatFile(file, again);
  EXPECT_EQ(Contents(again), contents);
}

// A compressed section that does not read back as its bytes stops the save before any of it
// is written; through the atomic file, the file on disk stays as it was and no temporary file
// is left.
TEST(WriteDatFile, ASectionThatDoesNotReadBackIsNeverWritten) {
  struct TFault {
    const char* name;
    void (*corrupt)(TMemoryStream& packed);
  };
  // Each fault hits a different field: the bit count at byte 0, the checksum from byte 1, the
  // decompressed size from byte 5, or the payload near the end. The XORs always change the byte
  // they touch.
  const TFault faults[] = {
      {"a flipped payload bit",
       [](TMemoryStream& p) { Put(p, p.Size() - 2, p.Bytes()[std::size_t(p.Size() - 2)] ^ 0x10); }},
      {"a wrong checksum", [](TMemoryStream& p) { Put(p, 1, p.Bytes()[1] ^ 0x01); }},
      {"a wrong decompressed size", [](TMemoryStream& p) { Put(p, 5, p.Bytes()[5] + 1); }},
      {"a wrong bit count", [](TMemoryStream& p) { Put(p, 0, 0); }},
  };
  // The faulty section is large enough to be compressed, and read back, on every thread.
  const std::vector<TBytes> contents = {test_support::FenlowLevel("Fen"),
                                        test_support::LevelLike(3 << 19, 2048, 4),
                                        test_support::TextLike(5000, 4), BytesOf("abc")};
  for (const int threads : {1, 4}) {
    for (const TFault& fault : faults) {
      const std::string name =
          std::string(fault.name) + ", " + std::to_string(threads) + " threads";
      // A new folder for each combination, so files left by one run cannot affect the directory
      // check of the next.
      test_support::TTempDir folder;
      const std::string path = folder.File("pack.dat");
      const TBytes before = test_support::DatFileOf({BytesOf("the old file")});
      test_support::WriteFileBytes(path, before);

      TSections sections = test_support::SectionsOf(contents);
      // The callback can run on several workers at once, so the mutex guards the list of indexes.
      std::mutex mutex;
      std::vector<int> seen;
      try {
        // The file object lives inside the try block. When the save throws, Commit is skipped and
        // the object is destroyed before the handler runs, so the checks on the folder see the
        // final state.
        TAtomicFile file(path);
        WriteDatFile(sections, file.Stream(), {},
                     [&](int index, TMemoryStream& packed) {
                       const std::lock_guard lock(mutex);
                       seen.push_back(index);
                       // The callback gets the compressed bytes before they are checked, so damage
                       // done here is what the check must catch. Only index 1 is damaged, leaving
                       // good sections on both sides.
                       if (index == 1) fault.corrupt(packed);
                     },
                     {.threads = threads});
        file.Commit();
        ADD_FAILURE() << name << ": the save went through";
      } catch (const ESectionCheckError& error) {
        // The message numbers sections from one with two digits, while Index() counts from zero:
        // index 1 is shown as #02.
        EXPECT_EQ(error.Message(), "Section #02 could not be compressed correctly") << name;
        EXPECT_EQ(error.Index(), 1);
      }
      // Workers finish in no fixed order, so the indexes are sorted before they are compared.
      std::sort(seen.begin(), seen.end());
      if (threads == 1) {
        EXPECT_EQ(seen, (std::vector<int>{0, 1})) << name << ": the save stops at the bad section";
      } else {
        // Workers may have compressed the section after it; it is never written either.
        ASSERT_GE(seen.size(), 2u) << name;
        // The size assertion above must come first, as it keeps these two lookups in range.
        EXPECT_EQ(seen[0], 0) << name;
        EXPECT_EQ(seen[1], 1) << name;
      }
      EXPECT_EQ(test_support::ReadFileBytes(path), before) << name;
      EXPECT_EQ(folder.Entries(), std::vector<std::string>{"pack.dat"}) << name;
    }
  }
}

// A target that the caller throws away on error (a save's temporary file) takes a large
// section's payload as it is compressed, behind a blank header written in its place at the
// end, and the last section's read-back may still run when the write returns: the file is the
// one that a write into memory gives, on every thread count, with sections before, between
// and after the large ones.
TEST(WriteDatFile, ATargetThrownAwayOnErrorGetsTheFileOfOneThread) {
  const std::vector<TBytes> contents = {
      BytesOf("abc"), test_support::RandomBytes(3 << 20, 1), test_support::TextLike(5000, 2),
      test_support::LevelLike(3 << 19, 2048, 3), test_support::RandomBytes(5 << 19, 4)};
  const TBytes want = test_support::DatFileOf(contents);
  for (const int threads : {1, 2, 4}) {
    test_support::TTempDir folder;
    const std::string path = folder.File("pack.dat");
    TSections sections = test_support::SectionsOf(contents);
    TWriteCalls calls;
    TPendingCheck pending;
    TAtomicFile file(path);
    file.SetLastCheck([&] { pending.Finish(); });
    WriteDatFile(sections, file.Stream(), Recording(calls), {},
                 {.threads = threads, .discardedOnError = true, .pendingCheck = &pending});
    file.Commit();
    EXPECT_TRUE(test_support::ReadFileBytes(path) == want) << threads << " threads";
    EXPECT_EQ(EndsOf(calls), SectionEnds(contents)) << threads << " threads";
  }
}

// Written before its read-back ends, a large section that does not read back still stops the
// save: one in the middle before the write returns, the last one when the caller finishes its
// read-back, before the new file takes the name. The old file stays byte for byte.
TEST(WriteDatFile, ASectionReadBackAfterItIsWrittenIsStillNeverSaved) {
  const std::vector<TBytes> contents = {BytesOf("abc"), test_support::RandomBytes(3 << 20, 5),
                                        test_support::LevelLike(3 << 19, 2048, 6)};
  for (const int threads : {1, 4}) {
    for (const int bad : {1, 2}) {
      const std::string name =
          "section " + std::to_string(bad) + ", " + std::to_string(threads) + " threads";
      test_support::TTempDir folder;
      const std::string path = folder.File("pack.dat");
      const TBytes before = test_support::DatFileOf({BytesOf("the old file")});
      test_support::WriteFileBytes(path, before);
      TSections sections = test_support::SectionsOf(contents);
      TPendingCheck pending;
      try {
        TAtomicFile file(path);
        file.SetLastCheck([&] { pending.Finish(); });
        WriteDatFile(sections, file.Stream(), {},
                     [&](int index, TMemoryStream& packed) {
                       if (index == bad)
                         Put(packed, packed.Size() - 2, packed.Bytes()[packed.Size() - 2] ^ 1);
                     },
                     {.threads = threads, .discardedOnError = true, .pendingCheck = &pending});
        file.Commit();
        ADD_FAILURE() << name << ": the save went through";
      } catch (const ESectionCheckError& error) {
        EXPECT_EQ(error.Index(), bad) << name;
      }
      EXPECT_EQ(test_support::ReadFileBytes(path), before) << name;
      EXPECT_EQ(folder.Entries(), std::vector<std::string>{"pack.dat"}) << name;
    }
  }
}

// Many small sections (which the workers take in groups), empty ones, ones that expand, and
// large ones that are compressed on every thread by themselves: every thread count writes the file
// of one thread, reporting progress section by section in list order, and inside the large
// ones as they are compressed.
TEST(WriteDatFile, EveryThreadCountWritesTheFileOfOneThread) {
  std::vector<TBytes> contents;
  const test_support::TTokenStep worst[] = {{.literals = 9, .copyLength = 2}};
  for (std::uint64_t k = 0; k < 40; ++k) {
    switch (k % 5) {
      case 0:
        contents.push_back(test_support::Level2048(k));
        break;
      case 1:
        contents.push_back({});
        break;
      case 2:
        contents.push_back(test_support::TokenMix(worst, 500 + k, k));
        break;
      case 3:
        // Enough bytes for several groups of sections between the workers.
        contents.push_back(test_support::TextLike(1000 * k, k));
        break;
      default:
        contents.push_back(BytesOf("abc"));
    }
  }
  contents.insert(contents.begin() + 7, test_support::LevelLike(3 << 19, 2048, 1));
  contents.push_back(test_support::RandomBytes(1 << 20, 2));
  const TBytes want = test_support::DatFileOf(contents);
  const TWriteCalls want_ends = SectionEnds(contents);
  const std::int64_t total = std::get<2>(want_ends.back());
  // The large level's bytes start after the seven sections before it.
  const std::int64_t level_start = std::get<1>(want_ends[6]);
  const std::int64_t level_end = std::get<1>(want_ends[7]);
  for (const int threads : {1, 2, 3, 8}) {
    TSections sections = test_support::SectionsOf(contents);
    TMemoryStream file;
    TWriteCalls calls;
    WriteDatFile(sections, file, Recording(calls), {}, {.threads = threads});
    EXPECT_TRUE(BytesOfSection(file) == want) << threads << " threads";
    EXPECT_EQ(EndsOf(calls), want_ends) << threads << " threads";
    // Inside the large level, its bytes compressed so far: the bytes never fall, and the
    // whole stays the whole.
    bool inside_level = false;
    for (std::size_t k = 0; k < calls.size(); ++k) {
      const auto [written, done, all] = calls[k];
      EXPECT_EQ(all, total) << threads << " threads";
      if (k > 0) {
        EXPECT_LE(std::get<1>(calls[k - 1]), done) << threads << " threads";
      }
      inside_level = inside_level || (written == 7 && done > level_start && done < level_end);
    }
    EXPECT_TRUE(inside_level) << threads << " threads: no call inside the large section";
  }
}

}  // namespace
}  // namespace dat
