// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The payload's bit stream as the compressor writes it. A bit enters the byte being filled at
// its least significant end and pushes the earlier bits up, so after eight bits the first one
// written is the byte's top bit; a field is written least significant bit first. The last
// byte keeps its bits in its low positions, the rest zero.
//
// Bits gather in a 64-bit register as a most-significant-first stream (each field enters bit
// reversed) and leave it four bytes at a time; the bytes are the same as writing bit by bit.
//
// How large a payload can get. The greedy walk cuts its input into tokens, and every literal
// run is closed by the copy that follows it, by the run cap of 264, or by the end. Count each
// closed run together with the copy that closed it (if one did) as a group, and measure a
// group by its excess: the bits it costs minus 8 per input byte it covers.
//   literal run of k bytes:     8k + 5 bits (k = 1..8), 8k + 11 bits (k = 9..264)
//   copy of 2 / 3 / 4 bytes:    10 / 12 / 13 bits, excess -6 / -12 / -19
//   long copy of L = 6..256:    23 bits, excess 23 - 8L <= -25
// A run of 1 to 8 and any copy: at most 5 - 6 = -1. A run of k >= 9 and a copy of 2: 11 - 6 =
// +5 over k + 2 >= 11 bytes, the worst at k = 9 (nine literals, then a copy of two: 93 bits for
// 11 bytes, 8.45 bits per input byte). A run of 9 or more and a longer copy: at most -1. A
// run closed by the cap: 11 over 264 bytes. A copy with no run before it: negative. So every
// group has an excess of at most 5/11 bit per byte it covers (checked below over the whole
// token table), except a run that the end closes, which costs at most 11 bits more. For n
// input bytes the payload therefore holds at most 8n + floor(5n / 11) + 11 bits:
//   PayloadBound(n) = n + (floor(5n / 11) + 11 + 7) / 8 bytes,
// about 5.7 % more than the input. A store never passes the bits written so far, so the
// buffer never needs more. It is sized from that bound once, and every store still checks its
// room and grows the buffer if it were ever short: no input can write outside it.
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "codec/bit_format.h"
#include "platform/byte_buffer.h"
#include "platform/bytes.h"

namespace dat {

namespace payload_bound {

// The token costs of the format, in bits.
inline constexpr std::int64_t kShortRunHeaderBits = 2 + format::kShortRunCountBits;
inline constexpr std::int64_t kLongRunHeaderBits = 3 + format::kLongRunCountBits;
inline constexpr std::int64_t kCopyBits[] = {
    2 + format::kCopy2DistanceBits, 3 + format::kCopy3DistanceBits, 3 + format::kCopy4DistanceBits};
inline constexpr std::int64_t kCopyBytes[] = {2, 3, 4};

// The worst excess per input byte over every group the greedy walk can form, as the fraction
// Excess / Bytes of the group that reaches it.
struct TWorstGroup {
  std::int64_t excess = 0;
  std::int64_t bytes = 1;
};

constexpr TWorstGroup WorstGroup() {
  TWorstGroup worst;
  const auto consider = [&worst](std::int64_t excess, std::int64_t bytes) {
    if (excess * worst.bytes > worst.excess * bytes) worst = {excess, bytes};
  };
  for (std::int64_t run = 0; run <= format::kMaxLongRun; ++run) {
    const std::int64_t header =
        run == 0 ? 0 : (run <= format::kMaxShortRun ? kShortRunHeaderBits : kLongRunHeaderBits);
    for (std::size_t kind = 0; kind < 3; ++kind) {
      consider(header + kCopyBits[kind] - 8 * kCopyBytes[kind], run + kCopyBytes[kind]);
    }
    for (std::int64_t length = format::kMinLongCopy; length <= format::kMaxLongCopy; ++length) {
      consider(header + format::kLongCopyTokenBits - 8 * length, run + length);
    }
  }
  // A run closed by the cap, with more literals after it.
  consider(kLongRunHeaderBits, format::kMaxLongRun);
  return worst;
}

inline constexpr TWorstGroup kWorst = WorstGroup();
static_assert(kWorst.excess == 5 && kWorst.bytes == 11,
              "nine literals and a copy of two are the worst mix");
// The run that the end closes adds at most its header.
inline constexpr std::int64_t kEndRunExcess = kLongRunHeaderBits;

}  // namespace payload_bound

// The most payload bytes that a section of `input_size` bytes (at least 1) can need.
[[nodiscard]] constexpr std::int64_t PayloadBound(std::int64_t input_size) {
  using namespace payload_bound;
  const std::int64_t excess_bits = input_size * kWorst.excess / kWorst.bytes + kEndRunExcess;
  return input_size + (excess_bits + 7) / 8;
}
static_assert(PayloadBound(11) == 13);  // 93 bits take 12 bytes

class TBitWriter {
 public:
  // Starts an empty stream in a buffer of `capacity` bytes (PayloadBound of the input), after
  // `front` bytes kept for the caller (a section's header). The buffer is not cleared: every
  // byte of the payload is written before it is read.
  void Reset(std::size_t capacity, std::size_t front = 0);
  // Appends the low `count` bits (at most 16) of `value`, bit 0 first.
  // Inlined by force: the greedy walk calls it for every literal, and inside the walk, a large
  // function, the compilers kept it a call (levels and random bytes took 2 to 3 % longer).
  [[gnu::always_inline]] void PutBits(int count, std::uint32_t value) {
    Push(count, Reversed(count, value));
  }
  // PutBits for up to 24 bits: a long copy's token in one go.
  [[gnu::always_inline]] void PutWideBits(int count, std::uint32_t value) {
    const std::uint32_t reversed24 =
        (std::uint32_t{bytes::kReversedBytes[value & 0xFF]} << 16) |
        (std::uint32_t{bytes::kReversedBytes[(value >> 8) & 0xFF]} << 8) |
        bytes::kReversedBytes[(value >> 16) & 0xFF];
    Push(count, reversed24 >> (24 - count));
  }
  // PutBits(8, byte) for each of the `count` bytes from `data`, eight bytes at a time: a byte
  // put bit 0 first enters the stream bit reversed, so eight of them are the big-endian word
  // of the eight with each byte's bits reversed.
  void PutBytes(const std::uint8_t* data, std::int32_t count) {
    std::int32_t k = 0;
    for (; k + 8 <= count; k += 8) {
      const std::uint64_t stream = bytes::ReverseBitsOfEachByte(bytes::LoadBigEndian64(data + k));
      Push(32, static_cast<std::uint32_t>(stream >> 32));
      Push(32, static_cast<std::uint32_t>(stream));
    }
    for (; k < count; ++k) PutBits(8, data[k]);
  }
  // Appends every bit `other` has been given (not finished), as if each had been put here.
  // For a stream written in pieces on several threads; `other` is left as it was.
  void Append(const TBitWriter& other);
  // The bits appended so far.
  [[nodiscard]] std::int64_t BitCount() const {
    return 8 * static_cast<std::int64_t>(written_ - front_) + pending_;
  }
  // The payload's bytes written so far, which nothing changes after: those still to come are
  // in the register. Valid until the next put.
  [[nodiscard]] std::span<const std::uint8_t> WrittenPayload() const {
    return std::span(output_).subspan(front_, written_ - front_);
  }
  // Writes the bits still in the register, the last byte partly filled; the stream is then
  // complete.
  void Finish();
  // Frees the buffer.
  void Release();

  // Index of the byte being filled (the last one), and its bits still free (0 to 7 once a
  // bit was written; 8 before that). Valid after Finish.
  [[nodiscard]] std::int64_t OutIndex() const { return out_index_; }
  [[nodiscard]] std::uint8_t FreeBits() const { return free_bits_; }
  // The payload after Finish: bytes 0 to OutIndex.
  [[nodiscard]] std::span<const std::uint8_t> Payload() const {
    return std::span(output_).subspan(front_, static_cast<std::size_t>(out_index_ + 1));
  }
  // After Finish: the whole buffer, the front bytes and then the payload; the writer is then
  // empty.
  [[nodiscard]] TByteBuffer TakeBuffer();
  // The payload's room; it only changes when the payload outgrew the capacity it was given.
  [[nodiscard]] std::size_t Capacity() const { return output_.size() - front_; }

 private:
  // Makes room for at least `needed` bytes, keeping those written.
  void Grow(std::size_t needed);

  // Appends the low `count` bits (at most 32) of `value`, the most significant first.
  void PutStreamBits(int count, std::uint32_t value) {
    if (count == 0) return;
    Push(count, value);
  }
  // Appends `count` bits (at most 32), given most significant first in the low bits of `bits`,
  // the rest of which are 0. At most 31 bits wait in the register, so 63 bits hold them and
  // the new ones.
  [[gnu::always_inline]] void Push(int count, std::uint32_t bits) {
    // Locals, because the byte stores below could alias the members as far as the compiler
    // knows.
    const std::uint64_t reg = (register_ << count) | bits;
    int pending = pending_ + count;
    if (pending >= 32) {
      pending -= 32;
      StoreWord(static_cast<std::uint32_t>(reg >> pending));
    }
    register_ = reg;
    pending_ = pending;
  }
  // Writes 32 stream bits, the first in the most significant bit of the first byte.
  [[gnu::always_inline]] void StoreWord(std::uint32_t word) {
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(word >> 24), static_cast<std::uint8_t>(word >> 16),
        static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
    // The bound says this never fails; the check keeps memory safe if it ever did.
    if (written_ + 4 > output_.size()) [[unlikely]]
      Grow(written_ + 4);
    std::memcpy(output_.data() + written_, bytes, 4);
    written_ += 4;
  }

  [[nodiscard]] static std::uint32_t Reversed(int count, std::uint32_t value) {
    const std::uint32_t reversed16 = (std::uint32_t{bytes::kReversedBytes[value & 0xFF]} << 8) |
                                     bytes::kReversedBytes[(value >> 8) & 0xFF];
    return reversed16 >> (16 - count);
  }

  TByteBuffer output_;
  std::size_t front_ = 0;    // bytes before the payload
  std::size_t written_ = 0;  // whole bytes written, the front included
  std::uint64_t register_ = 0;
  int pending_ = 0;  // bits in the register not yet written out (0 to 31 between calls)
  std::int64_t out_index_ = 0;
  std::uint8_t free_bits_ = 8;
};

}  // namespace dat
