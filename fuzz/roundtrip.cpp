// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Any bytes, compressed and decompressed again, come back unchanged; and the program's fast
// match finder gives exactly the exhaustive search's section (for inputs up to 2 KiB, where
// the exhaustive search stays quick) and, under tiny limits, its answers at every position.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "codec/compressor.h"
#include "codec/decompressor.h"
#include "codec/internal/chain_match_finder.h"
#include "platform/memory_stream.h"
#include "tests/support/literal_match_finder.h"

namespace {

constexpr std::size_t kLiteralCheckLimit = 2048;
constexpr std::size_t kTinyLimitsCheckLimit = 512;

void Check(bool condition) {
  if (!condition) std::abort();
}

void Pack(dat::TDosDatCompressor& compressor, std::span<const std::uint8_t> input,
          dat::TMemoryStream& packed) {
  dat::TMemoryStream source;
  source.Write(input);
  source.Seek(0);
  static_cast<void>(compressor.PackSection(source, packed));
}

bool SameBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  dat::TDosDatCompressor compressor;
  dat::TMemoryStream packed;
  Pack(compressor, input, packed);

  packed.Seek(0);
  dat::TMemoryStream unpacked;
  dat::TDosDatDecompressor decompressor;
  Check(decompressor.UnpackSection(packed, unpacked) == static_cast<std::int32_t>(size));
  Check(packed.Position() == packed.Size());
  Check(SameBytes(unpacked.Bytes(), input));

  if (size <= kLiteralCheckLimit) {
    dat::TDosDatCompressor literal(std::make_unique<dat::test_support::TLiteralMatchFinder>());
    dat::TMemoryStream reference;
    Pack(literal, input, reference);
    Check(SameBytes(reference.Bytes(), packed.Bytes()));
  }
  if (size <= kTinyLimitsCheckLimit) {
    const dat::TMatchLimits tiny = {5, 9, 13, 25, 10, 6};
    // Small blocks of links put block edges all over the input; every other input has the
    // deep chain in every block, with a key below the length cap; every third one keeps its
    // links in the wide layout; every fifth one has no short links.
    using enum dat::TChainMatchFinder::TDeepChain;
    using enum dat::TChainMatchFinder::TLinkLayout;
    using TShortChains = dat::TChainMatchFinder::TShortChains;
    dat::TChainMatchFinder fast(
        tiny, static_cast<std::int32_t>(1 + size % 53), size % 2 == 0 ? Always : WherePays,
        static_cast<std::int32_t>(3 + size % 7), size % 3 == 0 ? Wide : Narrowest,
        size % 5 == 0 ? TShortChains::Never : TShortChains::WherePays);
    dat::test_support::TLiteralMatchFinder literal(tiny);
    fast.Reset(input);
    literal.Reset(input);
    for (std::int32_t p = 0; p < static_cast<std::int32_t>(size); ++p) {
      Check(fast.FindLongMatch(p) == literal.FindLongMatch(p));
      for (const std::int32_t length : {2, 3, 4}) {
        Check(fast.FindShortMatch(p, length) == literal.FindShortMatch(p, length));
      }
    }
  }
  return 0;
}
