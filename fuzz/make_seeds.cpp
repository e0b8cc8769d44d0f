// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// make_seeds TARGET FOLDER: writes the seed corpus of one fuzz target, made by our own
// generators. "roundtrip" gets raw inputs of every shape; "unpack" and "salvage" get whole DAT
// files: valid sections of many shapes back to back, and copies damaged in the ways readers
// meet (cut short, a flipped bit, a lying header field).
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "codec/compressor.h"
#include "platform/bytes.h"
#include "platform/memory_stream.h"
#include "tests/support/bytes.h"
#include "tests/support/corpus.h"
#include "tests/support/token_mix.h"

namespace {

using dat::test_support::TBytes;

void WriteSeed(const std::string& folder, const std::string& name, const TBytes& bytes) {
  std::ofstream out(folder + "/" + name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

TBytes Section(const TBytes& input) {
  dat::TMemoryStream source;
  source.Write(input);
  source.Seek(0);
  dat::TMemoryStream target;
  dat::PackSectionTo(source, target);
  return TBytes(target.Bytes().begin(), target.Bytes().end());
}

// Small inputs of every shape, so the fuzzer starts from sections that use every token.
std::vector<dat::test_support::TCorpusCase> SmallInputs() {
  std::vector<dat::test_support::TCorpusCase> inputs;
  for (auto& c : dat::test_support::ShapeCorpus()) {
    if (c.bytes.size() <= 6000) inputs.push_back(std::move(c));
  }
  for (auto& c : dat::test_support::SizedCorpus(120, 7)) {
    if (c.bytes.size() <= 4096) inputs.push_back(std::move(c));
  }
  return inputs;
}

// Literal runs at the run-header boundaries, each closed by every kind of copy: the token mixes
// that cost the most bits.
constexpr int kRunLengths[] = {1, 7, 8, 9, 10, 16, 63, 64, 65, 263, 264, 265};
constexpr int kCopyLengths[] = {2, 3, 4, 6, 256};

void RoundTripSeeds(const std::string& folder) {
  int count = 0;
  for (const auto& [name, bytes] : SmallInputs()) {
    WriteSeed(folder, name, bytes);
    ++count;
  }
  for (const int literals : kRunLengths) {
    for (const int copy : kCopyLengths) {
      const dat::test_support::TTokenStep recipe[] = {{.literals = literals, .copyLength = copy}};
      WriteSeed(folder, "mix_" + std::to_string(literals) + "_" + std::to_string(copy),
                dat::test_support::TokenMix(recipe, 2000,
                                            std::uint64_t(literals) * 7 + std::uint64_t(copy)));
      ++count;
    }
  }
  WriteSeed(folder, "base64", dat::test_support::Base64Text(2000, 1));
  WriteSeed(folder, "hex_dump", dat::test_support::HexDump(2000, 2));
  count += 2;
  std::printf("roundtrip: %d seeds\n", count);
}

// The fast round trip takes raw inputs after an even first byte and token recipes after an odd
// one (fuzz/roundtrip_fast.cpp): recipes for every boundary mix at sizes up to a megabyte,
// and raw text of few letters.
void FastRoundTripSeeds(const std::string& folder) {
  int count = 0;
  const auto raw = [&](const std::string& name, const TBytes& bytes) {
    TBytes seed = {0};
    seed.insert(seed.end(), bytes.begin(), bytes.end());
    WriteSeed(folder, name, seed);
    ++count;
  };
  raw("base64", dat::test_support::Base64Text(65536, 1));
  raw("hex_dump", dat::test_support::HexDump(65536, 2));
  raw("four_letters", dat::test_support::RandomBytes(30000, 3, 4));
  raw("text", dat::test_support::TextLike(30000, 4));
  raw("level", dat::test_support::LevelLike(40960, 10240, 5));
  int step = 0;
  for (const int literals : kRunLengths) {
    for (const int copy : kCopyLengths) {
      // Copy codes as the recipe reads them: 0 gives 2, 32 gives 3, 64 gives 4, 96 + k gives
      // a long copy of 6 + 8k.
      const int code = copy == 2 ? 0 : copy == 3 ? 32 : copy == 4 ? 64 : copy == 6 ? 96 : 127;
      // From 4 KiB to 1 MiB: the size is 2 to the power of the third byte, plus a fraction.
      const int power = 12 + step % 9;
      const int fraction = (step++ * 37) % 256;
      const TBytes seed = {1,
                           0,
                           static_cast<std::uint8_t>(power),
                           static_cast<std::uint8_t>(fraction),
                           static_cast<std::uint8_t>(literals & 0xFF),
                           static_cast<std::uint8_t>(code << 1 | literals >> 8)};
      WriteSeed(folder, "recipe_" + std::to_string(literals) + "_" + std::to_string(copy), seed);
      ++count;
    }
  }
  std::printf("roundtrip_fast: %d seeds\n", count);
}

// Whole DAT files, intact and damaged: the seeds of "unpack" and of "salvage".
void UnpackSeeds(const std::string& folder, const char* target) {
  const auto inputs = SmallInputs();
  dat::test_support::TRandom random(99);
  int count = 0;
  const auto seed = [&](const std::string& name, const TBytes& bytes) {
    WriteSeed(folder, name, bytes);
    ++count;
  };
  seed("empty_file", {});
  for (std::size_t k = 0; k < inputs.size(); ++k) {
    const TBytes one = Section(inputs[k].bytes);
    seed("one_" + inputs[k].name, one);
    // A file of two to four sections of different shapes.
    if (k % 3 == 0) {
      TBytes file = one;
      const std::size_t more = 1 + random.Below(3);
      for (std::size_t m = 0; m < more; ++m) {
        const TBytes next =
            Section(inputs[random.Below(static_cast<std::uint32_t>(inputs.size()))].bytes);
        file.insert(file.end(), next.begin(), next.end());
      }
      seed("file_" + std::to_string(k), file);
    }
    if (one.size() <= 11 || k % 2 != 0) continue;
    // Damaged copies.
    TBytes cut(one.begin(), one.begin() + static_cast<std::ptrdiff_t>(random.Below(
                                              static_cast<std::uint32_t>(one.size()))));
    seed("cut_" + inputs[k].name, cut);
    TBytes flipped = one;
    flipped[10 + random.Below(static_cast<std::uint32_t>(one.size() - 10))] ^=
        static_cast<std::uint8_t>(1u << random.Below(8));
    seed("flipped_" + inputs[k].name, flipped);
    TBytes header = one;
    switch (k % 5) {
      case 0:
        header[0] = 0;  // bit count 0
        break;
      case 1:
        header[0] = static_cast<std::uint8_t>(9 + random.Below(247));  // bit count above 8
        break;
      case 2:
        dat::bytes::StoreBigEndian32(header.data() + 2,
                                     2000000000);  // a decompressed size far beyond the payload
        break;
      case 3:
        dat::bytes::StoreBigEndian32(header.data() + 6,
                                     static_cast<std::uint32_t>(one.size() + 1000));  // too long
        break;
      default:
        dat::bytes::StoreBigEndian32(header.data() + 6, random.Below(11));  // no payload byte
        break;
    }
    seed("header_" + inputs[k].name, header);
  }
  std::printf("%s: %d seeds\n", target, count);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_seeds roundtrip|roundtrip_fast|unpack|salvage FOLDER\n");
    return 2;
  }
  const std::string_view target = argv[1];
  if (target == "roundtrip") {
    RoundTripSeeds(argv[2]);
  } else if (target == "roundtrip_fast") {
    FastRoundTripSeeds(argv[2]);
  } else if (target == "unpack" || target == "salvage") {
    UnpackSeeds(argv[2], argv[1]);
  } else {
    std::fprintf(stderr, "make_seeds: no seeds for \"%s\"\n", argv[1]);
    return 2;
  }
  return 0;
}
