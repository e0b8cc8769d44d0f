#include "codec/section_check.h"

#include <cstring>
#include <memory>
#include <new>

#include "codec/decode_state.h"
#include "codec/decompressor.h"
#include "codec/format.h"
#include "platform/errors.h"

namespace dat {

bool SectionDecodesTo(std::span<const std::uint8_t> section, std::span<const std::uint8_t> bytes) {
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
    // Compared as decoded, without a buffer for the output; only when the fast reader cannot
    // decide does the section get decoded whole.
    const TPayloadComparison comparison = ComparePayloadFast(payload, bytes, header.BitCount);
    if (comparison.result == TPayloadComparison::TResult::Same) {
      return comparison.checksum == header.Checksum;
    }
    if (comparison.result == TPayloadComparison::TResult::Differs) return false;
    const auto output =
        std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(header.DSize) + 1);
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
