// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The program's own compressor and reader on inputs of up to a megabyte: every section comes
// back unchanged and its payload stays within the bound the bit writer is sized from. No
// exhaustive search here, so inputs can be large and runs fast.
//
// The first byte also says how many threads compress (1 to 8: bits 1-3, plus one) and into
// how many chunks (bits 4-7: 0 lets the compressor choose, k cuts the input into about
// 2^min(k, 10) chunks, at least 8 bytes each); every thread count must give the bytes of one,
// and each part of the stream that the threads noted must read back on its own.
// An input whose first byte is even is taken as it is (after that byte). One whose first
// byte is odd is a token recipe: the literal runs and copies that cost the most bits are rare
// in raw bytes, so the recipe builds them on purpose at any size from a few fuzz bytes:
//   byte 1      the literals' alphabet (255, 128, 64, 16, 4 or 2 values)
//   bytes 2-3   the size: a power of two up to a megabyte (byte 2), and a fraction more (byte 3)
//   then pairs  a literal run of 0 to 266 bytes (9 bits) and the copy that closes it (7 bits:
//               none, 2, 3, 4, or a long copy of 6 to 256 bytes)
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "codec/bit_format.h"
#include "codec/compressor.h"
#include "codec/decompressor.h"
#include "codec/internal/bit_writer.h"
#include "codec/internal/payload_reader.h"
#include "codec/section_check.h"
#include "platform/memory_stream.h"
#include "tests/support/bytes.h"
#include "tests/support/token_mix.h"

namespace {

using dat::test_support::TBytes;

constexpr std::size_t kLargestInput = 1 << 20;

void Check(bool condition) {
  if (!condition) std::abort();
}

int CopyLength(std::uint8_t code) {
  if (code < 32) return 2;
  if (code < 64) return 3;
  if (code < 88) return 4;
  if (code < 96) return 0;
  return std::min(6 + (code - 96) * 8, 256);
}

TBytes FromRecipe(std::span<const std::uint8_t> data) {
  if (data.size() < 4) return {};
  static constexpr int kAlphabets[] = {255, 128, 64, 16, 4, 2};
  const int alphabet = kAlphabets[data[1] % 6];
  // Sizes spread evenly over their powers of two, so most inputs stay quick and every size
  // up to a megabyte is reached.
  const std::size_t power = std::size_t{1} << (data[2] % 21);
  const std::size_t size = std::min(power + (power * data[3] >> 8), kLargestInput);
  std::vector<dat::test_support::TTokenStep> recipe;
  std::uint64_t seed = 0x9E37'79B9'7F4A'7C15u;
  for (std::size_t k = 4; k + 1 < data.size(); k += 2) {
    const int literals = (data[k] | (data[k + 1] & 1) << 8) % 267;
    recipe.push_back({.literals = literals, .copyLength = CopyLength(data[k + 1] >> 1)});
    seed = (seed ^ data[k] ^ std::uint64_t{data[k + 1]} << 8) * 0x100'0000'01B3u;
  }
  if (recipe.empty()) recipe.push_back({.literals = 9, .copyLength = 2});
  return dat::test_support::TokenMix(recipe, size, seed, alphabet);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> bytes(data, size);
  TBytes input;
  if (data[0] & 1) {
    input = FromRecipe(bytes);
  } else {
    const auto raw = bytes.subspan(1, std::min(size - 1, kLargestInput));
    input.assign(raw.begin(), raw.end());
  }

  dat::TMemoryStream source;
  source.Write(input);
  source.Seek(0);
  dat::TMemoryStream packed;
  dat::PackSectionTo(source, packed);
  const std::span<const std::uint8_t> section = packed.Bytes();

  const int threads = 1 + (data[0] >> 1 & 7);
  const int cuts = data[0] >> 4;
  const auto chunk = static_cast<std::int32_t>(
      cuts == 0 ? 0 : std::max<std::size_t>(8, input.size() >> std::min(cuts, 10)));
  // Where the chunks are given, the calling thread walks alone first for a length that varies
  // with the input (0: the threads start at once), so that the threads start anywhere in the
  // first two chunks.
  const std::int32_t alone =
      chunk == 0 ? -1 : static_cast<std::int32_t>(input.size() % (2 * std::size_t(chunk) + 1));
  dat::TDosDatCompressor threaded({.threads = threads, .chunkSize = chunk, .threadsAfter = alone});
  const dat::TByteBuffer threaded_section = threaded.PackSectionBytes(input);
  Check(threaded_section.size() == section.size() &&
        std::equal(section.begin(), section.end(), threaded_section.begin()));
  if (!input.empty()) {
    Check(static_cast<std::int64_t>(section.size()) - dat::format::kHeaderSize <=
          dat::PayloadBound(static_cast<std::int64_t>(input.size())));
  }
  Check(dat::SectionDecodesTo(section, input));
  // The parts of the stream that the threads noted each read back on their own.
  const std::span<const std::uint8_t> payload = section.subspan(dat::format::kHeaderSize);
  for (const dat::TStreamPart& part : threaded.StreamParts()) {
    Check(dat::PayloadPartGives(payload, section[0], input, part));
  }
  Check(dat::SectionDecodesTo(section, input, threaded.StreamParts(), threads));

  packed.Seek(0);
  dat::TMemoryStream unpacked;
  dat::TDosDatDecompressor decompressor;
  Check(decompressor.UnpackSection(packed, unpacked) == static_cast<std::int32_t>(input.size()));
  Check(packed.Position() == packed.Size());
  Check(unpacked.Bytes().size() == input.size() &&
        (input.empty() || std::memcmp(unpacked.Bytes().data(), input.data(), input.size()) == 0));
  return 0;
}
