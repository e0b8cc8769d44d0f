// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/section_digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/level_fixtures.h"

namespace dat {
namespace {

using test_support::BytesOf;
using test_support::TBytes;

// The published XXH64 values (seed 0), through every path of the hash: no stripe, stripes, and
// the tails of 8, 4 and single bytes after them.
TEST(SectionDigest, HashIsXxh64) {
  TBytes counting;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 256; ++i) counting.push_back(static_cast<std::uint8_t>(i));
  }
  const struct {
    const char* name;
    TBytes bytes;
    std::uint64_t hash;
  } cases[] = {
      {"Empty", {}, 0xef46db3751d8e999u},
      {"Abc", BytesOf("abc"), 0x44bc2cf5ad770999u},
      {"StripeAndTails", BytesOf("abcdefghijklmnopqrstuvwxyz012345678"), 0xf1911d891becad9fu},
      {"Counting", counting, 0x8e03c838c596036fu},
  };
  for (const auto& row : cases) EXPECT_EQ(Hash64(row.bytes), row.hash) << row.name;
}

// Bytes that differ anywhere, by one bit, or by a zero byte at the end give other digests.
TEST(SectionDigest, TellsNearlyEqualSectionsApart) {
  const TBytes base = test_support::FenlowLevel("Level");
  std::vector<TBytes> variants{base};
  for (const std::size_t at : {std::size_t{0}, std::size_t{1000}, base.size() - 1}) {
    TBytes flipped = base;
    flipped[at] ^= 0x01;
    variants.push_back(flipped);
  }
  TBytes longer = base;
  longer.push_back(0);
  variants.push_back(longer);
  for (std::size_t i = 0; i < variants.size(); ++i) {
    EXPECT_EQ(DigestOf(variants[i]), DigestOf(TBytes(variants[i])));
    for (std::size_t j = i + 1; j < variants.size(); ++j) {
      EXPECT_NE(DigestOf(variants[i]), DigestOf(variants[j])) << i << " " << j;
    }
  }
}

}  // namespace
}  // namespace dat
