// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "codec/section_check.h"

#include <cstring>
#include <memory>
#include <new>

#include "codec/bit_format.h"
#include "codec/decompressor.h"
#include "codec/internal/payload_reader.h"
#include "platform/bytes.h"
#include "platform/errors.h"
#include "platform/ordered_work.h"
#include "platform/uninitialized_array.h"

namespace dat {

namespace {

// True when the parts, each read on its own, give every byte: they follow one another from
// the first output byte and stream bit to the last, and each part gives its bytes. Then the
// whole stream has been read, so the checksum is the XOR of every payload byte. False means
// only that the parts did not settle it.
bool PartsGive(std::span<const std::uint8_t> payload, const TSectionHeader& header,
               std::span<const std::uint8_t> bytes, std::span<const TStreamPart> parts,
               int threads) {
  const std::int64_t total_bits =
      8 * (static_cast<std::int64_t>(payload.size()) - 1) + header.BitCount;
  if (parts.front().begin != 0 || parts.front().beginBit != 0 ||
      parts.back().end != static_cast<std::int64_t>(bytes.size()) ||
      parts.back().endBit != total_bits) {
    return false;
  }
  for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
    if (parts[k].end != parts[k + 1].begin || parts[k].endBit != parts[k + 1].beginBit) {
      return false;
    }
  }
  bool all = true;
  RunInOrder<bool>(
      static_cast<std::int64_t>(parts.size()), threads, threads,
      [&](int, std::int64_t index) {
        return PayloadPartGives(payload, header.BitCount, bytes,
                                parts[static_cast<std::size_t>(index)]);
      },
      [&](std::int64_t, bool& gives) { all = all && gives; });
  return all;
}

}  // namespace

bool SectionDecodesTo(std::span<const std::uint8_t> section, std::span<const std::uint8_t> bytes,
                      std::span<const TStreamPart> parts, int threads) {
  if (section.size() < static_cast<std::size_t>(format::kMinSectionSize)) return false;
  try {
    const TSectionHeader header = DecodeSectionHeader(section.first<format::kHeaderSize>());
    const std::span<const std::uint8_t> payload = section.subspan(format::kHeaderSize);
    if (static_cast<std::size_t>(header.CSize) != payload.size() ||
        static_cast<std::size_t>(header.DSize) != bytes.size()) {
      return false;
    }
    // A header whose payload cannot produce its size fails in any buffer: the reader is given
    // only what the payload can fill, as when a file is opened.
    const std::int32_t window = DecodeWindowSize(header.CSize, header.BitCount, header.DSize);
    if (window != header.DSize) return false;
    if (threads > 1 && parts.size() > 1 && PartsGive(payload, header, bytes, parts, threads)) {
      return bytes::XorOf(payload) == header.Checksum;
    }
    // Compared as decoded, without a buffer for the output; only when the fast reader cannot
    // decide does the section get decoded whole.
    const TPayloadComparison comparison = ComparePayloadFast(payload, bytes, header.BitCount);
    if (comparison.result == TPayloadComparison::TResult::Same) {
      return comparison.checksum == header.Checksum;
    }
    if (comparison.result == TPayloadComparison::TResult::Differs) return false;
    const auto output =
        MakeUninitializedArray<std::uint8_t>(static_cast<std::size_t>(header.DSize) + 1);
    const std::span<std::uint8_t> decoded(output.get(), static_cast<std::size_t>(header.DSize));
    const std::uint32_t checksum =
        DecodePayloadFast(payload, decoded, header.BitCount, header.DSize);
    return checksum == header.Checksum &&
           (bytes.empty() || std::memcmp(decoded.data(), bytes.data(), bytes.size()) == 0);
  } catch (const EDecompressError&) {
    return false;
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
}

}  // namespace dat
