// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The payload reader, literal and fast: its working record and its operations.
//
// The payload is read backwards: bits come from the last payload byte first, each byte from
// its least significant end, and every field is assembled most significant bit first. The
// output is produced backwards too, from its last byte to its first, and a copy takes its
// bytes from above the one it writes. So at any moment the reader has touched only the top
// part of the output, from Dptr up. That is what lets a lying header be decoded in a buffer
// much smaller than the size it claims: the buffer holds the top part of the output, and the
// reader addresses it through DestinationBase. Indexes, checks and messages stay in terms of
// the whole output.
//
// DecodePayload and its helpers are the literal reader: every bit taken, every index
// checked, one after another as the format orders them, so that an error reports exactly the
// state it was met in. DecodePayloadFast gives the same result and the same errors faster.
#include <cstdint>
#include <span>

#include "codec/codec_progress.h"
#include "codec/stream_part.h"

namespace dat {

struct TDecodeState {
  // Bits still available in CurBits, plus one: 1 means the next bit needs a new byte. Kept to
  // 8 bits, so a header bit count of 255 starts it at 0 and the last byte yields 255 bits.
  std::uint8_t BitCnt = 0;
  // The payload byte being consumed, shifted right as its bits are taken.
  std::uint8_t CurBits = 0;
  // The payload, CSize bytes.
  const std::uint8_t* Source = nullptr;
  // Index into Source of the byte in CurBits; counts down.
  std::int32_t Cptr = 0;
  // The top part of the output: Destination[k] is output byte DestinationBase + k.
  std::uint8_t* Destination = nullptr;
  // Output bytes not yet produced; the next one goes to output index Dptr - 1.
  std::int32_t Dptr = 0;
  // XOR of every payload byte loaded so far.
  std::uint32_t Checksum = 0;
  std::int32_t CSize = 0;
  std::int32_t DSize = 0;
  // Output index of Destination[0]; 0 when the buffer holds the whole output.
  std::int32_t DestinationBase = 0;
};

// The most output bytes that a payload of `payload_size` bytes with header bit count
// `bit_count` can produce before its bits run out. The reader can take bit_count bits from the
// last byte (zeros past its eight real ones) and eight from each earlier byte: B bits in all.
// It writes a token's bytes only after taking the bits they cost, and no token yields more
// bytes per bit than the long copy (256 bytes for 23 bits; a copy of 2, 3 or 4 bytes costs
// 10, 12 or 13 bits, a literal at least 8), so the output stays below 256 * B / 23, which is
// below (B / 23 + 1) * 256. The literal reader still checks every write against the buffer.
[[nodiscard]] std::int64_t DecodeOutputBound(std::int32_t payload_size, std::uint8_t bit_count);

// The size of the output buffer a section needs: its decompressed size, or the bound above
// when that is smaller. The buffer then holds the top part of the output.
[[nodiscard]] std::int32_t DecodeWindowSize(std::int32_t payload_size, std::uint8_t bit_count,
                                            std::int32_t decompressed_size);

// The literal reader. `source` is the whole payload (at least one byte); `destination` is the
// top part of an output of `decompressed_size` bytes, at least DecodeWindowSize bytes long.
// Returns the XOR of the payload bytes it loaded. EDecompressError on an access out of range,
// with the state at that moment.
[[nodiscard]] std::uint32_t DecodePayload(std::span<const std::uint8_t> source,
                                          std::span<std::uint8_t> destination,
                                          std::uint8_t bit_count, std::int32_t decompressed_size);

// Same arguments, same result, same exception and message as DecodePayload, but fast: a
// 64-bit bit reservoir and copies checked once per token. Whenever a token is not provably
// in range, the section is decoded again by the literal reader, which then reports exactly
// what it meets. `progress`, when given, is told how much of the output the fast reader has
// produced (codec_progress.h), but not the end: the caller knows when the section is whole.
[[nodiscard]] std::uint32_t DecodePayloadFast(std::span<const std::uint8_t> source,
                                              std::span<std::uint8_t> destination,
                                              std::uint8_t bit_count,
                                              std::int32_t decompressed_size,
                                              const TCodecProgress* progress = nullptr);

// What ComparePayloadFast found.
struct TPayloadComparison {
  enum class TResult {
    Same,       // the payload gives exactly the expected bytes; checksum as DecodePayload's
    Differs,    // a byte it gives differs from the expected one
    Undecided,  // the fast reader gave up: only a full decode can tell
  };
  TResult result = TResult::Undecided;
  std::uint32_t checksum = 0;
};

// Decodes like DecodePayloadFast a payload meant to give `expected` (the whole output), but
// compares each byte with it instead of writing it, so no output buffer is needed.
[[nodiscard]] TPayloadComparison ComparePayloadFast(std::span<const std::uint8_t> source,
                                                    std::span<const std::uint8_t> expected,
                                                    std::uint8_t bit_count);

// True when the tokens of `part` of a payload give exactly expected bytes [part.begin,
// part.end), the bytes above being `expected`'s, and end exactly at part.beginBit. The fast
// reader's conservative checks apply, so false may also mean that only a full decode can
// tell. When every part of an output says true, from its last byte down to its first and from
// the stream's last bit down to bit 0, the whole payload decodes to `expected`: each part's
// tokens are the ones the whole reader meets at that point, reading the same bits onto the
// same bytes.
[[nodiscard]] bool PayloadPartGives(std::span<const std::uint8_t> source, std::uint8_t bit_count,
                                    std::span<const std::uint8_t> expected,
                                    const TStreamPart& part);

}  // namespace dat
