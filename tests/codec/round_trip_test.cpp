// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Compress, decompress, compare: every generated shape and size comes back unchanged, alone
// and as sections back to back in one file.
#include <gtest/gtest.h>

#include <vector>

#include "codec/compressor.h"
#include "codec/decompressor.h"
#include "platform/memory_stream.h"
#include "tests/support/bytes.h"
#include "tests/support/corpus.h"

namespace dat {
namespace {

using test_support::TBytes;

// Checks with EXPECT because gtest's ASSERT macros need a void function; the bytes are still
// returned, so the caller's comparison runs even after a failure here.
TBytes RoundTrip(const TBytes& input) {
  TMemoryStream source;
  source.Write(input);
  source.Seek(0);
  TMemoryStream packed;
  PackSectionTo(source, packed);
  packed.Seek(0);
  TMemoryStream unpacked;
  TDosDatDecompressor decompressor;
  EXPECT_EQ(decompressor.UnpackSection(packed, unpacked), static_cast<std::int32_t>(input.size()));
  // Matching content alone would not show leftover bytes, which would put the reader at the wrong
  // place for a section that follows.
  EXPECT_EQ(packed.Position(), packed.Size()) << "the section must end where the reader stops";
  return TBytes(unpacked.Bytes().begin(), unpacked.Bytes().end());
}

TEST(RoundTripTest, EveryShapeComesBack) {
  for (const auto& [name, input] : test_support::ShapeCorpus()) {
    ASSERT_EQ(RoundTrip(input), input) << name;
  }
  // Empty input must still give a section that unpacks, with a returned size of 0.
  ASSERT_EQ(RoundTrip({}), TBytes{});
}

TEST(RoundTripTest, TwoThousandSizedInputsComeBack) {
  for (const auto& [name, input] : test_support::SizedCorpus(2000, 2026)) {
    ASSERT_EQ(RoundTrip(input), input) << name;
  }
}

TEST(RoundTripTest, SectionsBackToBackComeBackInOrder) {
  // The empty input sits second, so its section has to be read past correctly before the text
  // after it can come back.
  const std::vector<TBytes> inputs = {test_support::Level2048(1),
                                      {},
                                      test_support::TextLike(700, 2),
                                      test_support::RandomBytes(300, 3),
                                      test_support::Run(5000, 7)};
  TMemoryStream file;
  for (const TBytes& input : inputs) {
    TMemoryStream source;
    source.Write(input);
    source.Seek(0);
    // There is no seek on the file inside this loop, so each section lands right after the one
    // before.
    PackSectionTo(source, file);
  }
  file.Seek(0);
  for (const TBytes& input : inputs) {
    TMemoryStream section;
    // No offset is passed: each call starts where the last one stopped, so a wrong stop also
    // spoils the sections after it.
    UnpackNextSection(file, section);
    EXPECT_EQ(TBytes(section.Bytes().begin(), section.Bytes().end()), input);
  }
  EXPECT_EQ(file.Position(), file.Size());
}

}  // namespace
}  // namespace dat
