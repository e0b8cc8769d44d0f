#include "codec/compressor.h"

#include <array>
#include <limits>
#include <new>

#include "codec/chain_match_finder.h"
#include "codec/codec_texts.h"
#include "codec/format.h"
#include "platform/errors.h"
#include "platform/format.h"

namespace dat {
namespace {

// Both sizes in the header are read back as signed 32-bit numbers.
constexpr std::int64_t kLargestStored = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void ThrowTooLarge(std::int64_t size) {
  throw ETooLarge(Format(texts::kSectionTooLarge, {size, kLargestStored}));
}

void PutBigEndian32(std::uint8_t* out, std::uint32_t value) {
  out[0] = static_cast<std::uint8_t>(value >> 24);
  out[1] = static_cast<std::uint8_t>(value >> 16);
  out[2] = static_cast<std::uint8_t>(value >> 8);
  out[3] = static_cast<std::uint8_t>(value);
}

// The section of an empty input: the literal step has no byte to take, so nothing is
// encoded; the reader wants at least one payload byte, whose value is then the checksum.
constexpr std::array<std::uint8_t, format::kMinSectionSize> kEmptySection = {
    8, 0, 0, 0, 0, 0, 0, 0, 0, format::kMinSectionSize, 0};

}  // namespace

TDosDatCompressor::TDosDatCompressor() : TDosDatCompressor(std::make_unique<TChainMatchFinder>()) {}

TDosDatCompressor::TDosDatCompressor(std::unique_ptr<TMatchFinder> finder)
    : Finder(std::move(finder)) {}

TDosDatCompressor::~TDosDatCompressor() = default;

std::int32_t TDosDatCompressor::PackSection(TStream& source, TStream& target) {
  const std::int64_t size = source.Remaining();
  if (size > kLargestStored) ThrowTooLarge(size);
  if (size == 0) {
    target.Write(kEmptySection);
    return format::kMinSectionSize;
  }

  struct TGuard {
    TDosDatCompressor& self;
    ~TGuard() { self.Release(); }
  } guard{*this};

  std::array<std::uint8_t, format::kHeaderSize> header{};
  try {
    LastIndex = static_cast<std::int32_t>(size - 1);
    Input.assign(static_cast<std::size_t>(size), 0);
    Output.Reset(static_cast<std::size_t>(PayloadBound(size)));
    source.ReadBuffer(Input);
    Finder->Reset(Input);
    EncodeAll();
    Output.Finish();
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }

  const std::int64_t section_size = Output.OutIndex() + 1 + format::kHeaderSize;
  if (section_size > kLargestStored) ThrowTooLarge(size);
  const std::span<const std::uint8_t> payload = Output.Payload();
  std::uint8_t checksum = 0;
  for (const std::uint8_t b : payload) checksum ^= b;
  header[format::kBitCountOffset] = static_cast<std::uint8_t>(8 - Output.FreeBits());
  header[format::kChecksumOffset] = checksum;
  PutBigEndian32(&header[format::kDecompressedSizeOffset], static_cast<std::uint32_t>(size));
  PutBigEndian32(&header[format::kCompressedSizeOffset], static_cast<std::uint32_t>(section_size));
  target.Write(header);
  target.Write(payload);
  return static_cast<std::int32_t>(section_size);
}

void TDosDatCompressor::EncodeAll() {
  if (auto* chain = dynamic_cast<TChainMatchFinder*>(Finder.get())) {
    EncodeAll(*chain);
  } else {
    EncodeAll(*Finder);
  }
}

template <typename TFinder>
void TDosDatCompressor::EncodeAll(TFinder& finder) {
  Position = 0;
  PendingLiterals = 0;
  do {
    if constexpr (requires { finder.NoCandidateAt(Position); }) {
      // Most steps on incompressible input: one look at the chains settles all four searches.
      if (finder.NoCandidateAt(Position)) {
        PutLiteral();
        continue;
      }
    }
    if (const TLongMatch match = FindLongMatch(finder); match.Distance != 0) {
      FlushLiterals();
      PutBits(format::kLongCopyDistanceBits, static_cast<std::uint32_t>(match.Distance - 1));
      PutBits(format::kLongCopyLengthBits, static_cast<std::uint32_t>(match.Length - 1));
      PutBits(3, format::kCodeLongCopy);
      Position += match.Length;
    } else if (const std::int32_t d4 = FindShortMatch(finder, 4); d4 != 0) {
      FlushLiterals();
      PutBits(format::kCopy4DistanceBits, static_cast<std::uint32_t>(d4 - 1));
      PutBits(3, format::kCodeCopy4);
      Position += 4;
    } else if (const std::int32_t d3 = FindShortMatch(finder, 3); d3 != 0) {
      FlushLiterals();
      PutBits(format::kCopy3DistanceBits, static_cast<std::uint32_t>(d3 - 1));
      PutBits(3, format::kCodeCopy3);
      Position += 3;
    } else if (const std::int32_t d2 = FindShortMatch(finder, 2); d2 != 0) {
      FlushLiterals();
      PutBits(format::kCopy2DistanceBits, static_cast<std::uint32_t>(d2 - 1));
      PutBits(2, format::kCodeCopy2);
      Position += 2;
    } else {
      PutLiteral();
    }
  } while (Position <= LastIndex);
  FlushLiterals();
}

void TDosDatCompressor::PutLiteral() {
  PutBits(8, Input[static_cast<std::size_t>(Position)]);
  if (++PendingLiterals == format::kMaxLongRun) FlushLiterals();
  Position += 1;
}

void TDosDatCompressor::FlushLiterals() {
  if (PendingLiterals == 0) return;
  if (PendingLiterals <= format::kMaxShortRun) {
    PutBits(format::kShortRunCountBits, PendingLiterals - 1u);
    PutBits(2, format::kCodeShortLiterals);
  } else {
    PutBits(format::kLongRunCountBits, PendingLiterals - 1u - format::kMaxShortRun);
    PutBits(3, format::kCodeLongLiterals);
  }
  PendingLiterals = 0;
}

void TDosDatCompressor::Release() {
  Finder->Reset({});
  Output.Release();
  Input = {};
  LastIndex = -1;
  Position = 0;
  PendingLiterals = 0;
}

void PackSectionTo(TStream& source, TStream& target) {
  TDosDatCompressor compressor;
  static_cast<void>(compressor.PackSection(source, target));
}

}  // namespace dat
