#pragma once
// The payload's bit stream as the compressor writes it. A bit enters the byte being filled at
// its least significant end and pushes the earlier bits up, so after eight bits the first one
// written is the byte's top bit; a field is written least significant bit first. The last
// byte keeps its bits in its low positions, the rest zero.
//
// Bits gather in a 64-bit register as a most-significant-first stream (each field enters bit
// reversed) and leave it four bytes at a time; the bytes are the same as writing bit by bit.
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace dat {

class TBitWriter {
 public:
  // Starts an empty stream. The buffer is zero-filled and sized at once for the worst case,
  // input that gives only literals (the input's size plus one byte in 192, plus a few), so
  // it never moves while the payload grows past `initial_size`.
  void Reset(std::size_t initial_size);
  // Appends the low `count` bits (at most 16) of `value`, bit 0 first.
  void PutBits(int count, std::uint32_t value) {
    // Locals, because the byte stores below could alias the members as far as the compiler
    // knows.
    std::uint64_t reg = (register_ << count) | Reversed(count, value);
    int pending = pending_ + count;
    if (pending >= 32) {
      pending -= 32;
      const auto word = static_cast<std::uint32_t>(reg >> pending);
      const std::uint8_t bytes[4] = {
          static_cast<std::uint8_t>(word >> 24), static_cast<std::uint8_t>(word >> 16),
          static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)};
      std::memcpy(output_.data() + written_, bytes, 4);
      written_ += 4;
    }
    register_ = reg;
    pending_ = pending;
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
    return std::span(output_).first(static_cast<std::size_t>(out_index_ + 1));
  }

 private:
  [[nodiscard]] static std::uint32_t Reversed(int count, std::uint32_t value) {
    const std::uint32_t reversed16 =
        (std::uint32_t{kReversedBytes[value & 0xFF]} << 8) | kReversedBytes[(value >> 8) & 0xFF];
    return reversed16 >> (16 - count);
  }
  static constexpr std::array<std::uint8_t, 256> kReversedBytes = [] {
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
      int r = 0;
      for (int k = 0; k < 8; ++k) r |= ((b >> k) & 1) << (7 - k);
      table[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(r);
    }
    return table;
  }();

  std::vector<std::uint8_t> output_;
  std::size_t written_ = 0;  // whole bytes written
  std::uint64_t register_ = 0;
  int pending_ = 0;  // bits in the register not yet written out (0 to 31 between calls)
  std::int64_t out_index_ = 0;
  std::uint8_t free_bits_ = 8;
};

}  // namespace dat
