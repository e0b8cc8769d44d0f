// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "codec/internal/payload_reader.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "codec/bit_format.h"
#include "codec/codec_texts.h"
#include "codec/decompressor.h"
#include "platform/format.h"

namespace dat {

namespace {

// The seven numbers of an access error: the index, then the reader's state.
using TAccessText = TFormatText<std::int64_t, std::int64_t, std::int64_t, std::int64_t,
                                std::int64_t, std::int64_t, std::int64_t>;

std::string AccessMessage(TAccessText pattern, const TDecodeState& state, std::int64_t index) {
  return Format(pattern, index, std::int64_t{state.BitCnt}, std::int64_t{state.CurBits},
                std::int64_t{state.Cptr}, std::int64_t{state.Dptr}, std::int64_t{state.CSize},
                std::int64_t{state.DSize});
}

// The buffer holds the output from DestinationBase up, and DecodeOutputBound keeps every
// write of a section that can still succeed inside it. Were that bound ever wrong, the
// reader stops here instead of writing below the buffer.
std::size_t WindowIndex(const TDecodeState& state, std::int64_t index) {
  if (index < state.DestinationBase) throw std::logic_error("section output outgrew its bound");
  return static_cast<std::size_t>(index - state.DestinationBase);
}

// The literal reader's steps, on a state that DecodePayload has set up. The checks raise
// EDecompressError unless 0 <= index < CSize (payload) or < DSize (output); the index is wide
// so that an index past the largest output is reported as it is, never wrapped.
void CheckSource(const TDecodeState& state, std::int64_t index) {
  // Cptr only counts down from the last byte, so the one index that fails is -1: the
  // payload has run out.
  if (index < 0 || index >= state.CSize) {
    throw EPayloadExhausted(AccessMessage(texts::kDecompressSourceError, state, index));
  }
}

void CheckDestination(const TDecodeState& state, std::int64_t index) {
  if (index < 0 || index >= state.DSize) {
    throw EDecompressError(AccessMessage(texts::kDecompressDestinationError, state, index));
  }
}

std::uint32_t TakeBits(TDecodeState& state, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    --state.BitCnt;
    if (state.BitCnt == 0) {
      --state.Cptr;
      CheckSource(state, state.Cptr);
      state.CurBits = state.Source[state.Cptr];
      state.Checksum ^= state.CurBits;
      state.BitCnt = 8;
    }
    value = value * 2 + (state.CurBits & 1u);
    state.CurBits >>= 1;
  }
  return value;
}

void CopyBack(TDecodeState& state, std::int32_t count, int distance_bits) {
  const std::int64_t offset = TakeBits(state, distance_bits);
  for (std::int32_t i = 0; i < count; ++i) {
    --state.Dptr;
    CheckDestination(state, state.Dptr);
    // Wide: near the largest output size the source index lies past what 32 bits hold.
    const std::int64_t from = std::int64_t{state.Dptr} + offset + 1;
    CheckDestination(state, from);
    state.Destination[WindowIndex(state, state.Dptr)] = state.Destination[WindowIndex(state, from)];
  }
}

void EmitLiterals(TDecodeState& state, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    // Dptr moves before the byte's bits are taken, so a source error while taking them
    // reports the decremented Dptr.
    --state.Dptr;
    const std::uint32_t byte = TakeBits(state, 8);
    CheckDestination(state, state.Dptr);
    state.Destination[WindowIndex(state, state.Dptr)] = static_cast<std::uint8_t>(byte);
  }
}

}  // namespace

std::int64_t DecodeOutputBound(std::int32_t payload_size, std::uint8_t bit_count) {
  // A bit count of b gives exactly b bits from the last byte, 255 included: BitCnt starts at
  // b + 1 kept to 8 bits, and a load happens only when a decrement reaches 0.
  const std::int64_t bits = std::int64_t{bit_count} + 8 * (std::int64_t{payload_size} - 1);
  return (bits / format::kLongCopyTokenBits + 1) * format::kMaxLongCopy;
}

std::int32_t DecodeWindowSize(std::int32_t payload_size, std::uint8_t bit_count,
                              std::int32_t decompressed_size) {
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(decompressed_size, DecodeOutputBound(payload_size, bit_count)));
}

std::uint32_t DecodePayload(std::span<const std::uint8_t> source,
                            std::span<std::uint8_t> destination, std::uint8_t bit_count,
                            std::int32_t decompressed_size) {
  TDecodeState state;
  state.BitCnt = static_cast<std::uint8_t>(bit_count + 1);
  state.Source = source.data();
  state.CSize = static_cast<std::int32_t>(source.size());
  state.Cptr = state.CSize - 1;
  // The last payload byte is loaded, and counted in the checksum, before any bit is taken.
  state.CurBits = source[source.size() - 1];
  state.Checksum = state.CurBits;
  state.Destination = destination.data();
  state.DSize = decompressed_size;
  state.Dptr = decompressed_size;
  state.DestinationBase = decompressed_size - static_cast<std::int32_t>(destination.size());

  using namespace format;
  while (state.Dptr > 0) {
    if (TakeBits(state, 1) == 1) {
      switch (TakeBits(state, 2)) {
        case 0:
          CopyBack(state, 3, kCopy3DistanceBits);
          break;
        case 1:
          CopyBack(state, 4, kCopy4DistanceBits);
          break;
        case 2: {
          // The length field comes before the distance field.
          const auto length = static_cast<std::int32_t>(TakeBits(state, kLongCopyLengthBits));
          CopyBack(state, length + 1, kLongCopyDistanceBits);
          break;
        }
        default: {
          const auto count = static_cast<std::int32_t>(TakeBits(state, kLongRunCountBits));
          EmitLiterals(state, count + kMaxShortRun + 1);
          break;
        }
      }
    } else if (TakeBits(state, 1) == 0) {
      const auto count = static_cast<std::int32_t>(TakeBits(state, kShortRunCountBits));
      EmitLiterals(state, count + 1);
    } else {
      CopyBack(state, 2, kCopy2DistanceBits);
    }
  }
  return state.Checksum;
}

}  // namespace dat
