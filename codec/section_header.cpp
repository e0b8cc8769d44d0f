// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "codec/section_header.h"

#include "codec/codec_texts.h"
#include "codec/decompressor.h"
#include "platform/bytes.h"
#include "platform/format.h"

namespace dat {

namespace {

// Judges a section header by its two stored big-endian sizes alone; the bit count and checksum are
// copied without a check. One decode that never throws records the first fault found, and the
// throwing variant runs that same decode and raises its fault as an exception.
constexpr std::uint32_t kTopBit = 0x8000'0000u;

}  // namespace

THeaderReading ReadSectionHeader(
    std::span<const std::uint8_t, format::kHeaderSize> bytes) noexcept {
  const std::uint32_t compressed =
      bytes::LoadBigEndian32(bytes.data() + format::kCompressedSizeOffset);
  const std::uint32_t decompressed =
      bytes::LoadBigEndian32(bytes.data() + format::kDecompressedSizeOffset);
  THeaderReading reading;
  // The compressed size is tested first, so when both sizes are bad only that one is reported.
  if (compressed < static_cast<std::uint32_t>(format::kMinSectionSize)) {
    reading.fault = THeaderFault::CompressedSizeTooSmall;
    reading.field = compressed;
  } else if ((compressed & kTopBit) != 0) {
    reading.fault = THeaderFault::CompressedSizeTooLarge;
    reading.field = compressed;
  } else if ((decompressed & kTopBit) != 0) {
    reading.fault = THeaderFault::DecompressedSizeTooLarge;
    reading.field = decompressed;
  }
  reading.header.BitCount = bytes[format::kBitCountOffset];
  reading.header.Checksum = bytes[format::kChecksumOffset];
  // Runs for faulty headers too: a stored size of 4 wraps and gives CSize -6, so CSize means
  // something only when fault is None.
  reading.header.CSize = static_cast<std::int32_t>(compressed - std::uint32_t{format::kHeaderSize});
  reading.header.DSize = static_cast<std::int32_t>(decompressed);
  return reading;
}

std::string HeaderFaultMessage(const THeaderReading& reading) {
  // Widened from unsigned, so a stored 0x80000000 is reported as 2147483648, not as a negative
  // number.
  const std::int64_t field = reading.field;
  switch (reading.fault) {
    case THeaderFault::CompressedSizeTooSmall:
      return Format(texts::kCompressedSizeTooSmall, field);
    case THeaderFault::CompressedSizeTooLarge:
      return Format(texts::kCompressedSizeTooLarge, field);
    case THeaderFault::DecompressedSizeTooLarge:
      return Format(texts::kDecompressedSizeTooLarge, field);
    case THeaderFault::None:
      break;
  }
  return {};
}

TSectionHeader DecodeSectionHeader(std::span<const std::uint8_t, format::kHeaderSize> bytes) {
  const THeaderReading reading = ReadSectionHeader(bytes);
  // Throwing here guarantees callers a CSize of at least 1 and a DSize that is not negative.
  if (reading.fault != THeaderFault::None) throw EDecompressError(HeaderFaultMessage(reading));
  return reading.header;
}

}  // namespace dat
