#pragma once
// The payload's bit stream as the compressor writes it. A bit enters the byte being filled at
// its least significant end and pushes the earlier bits up, so after eight bits the first one
// written is the byte's top bit; a field is written least significant bit first. The last
// byte keeps its bits in its low positions, the rest zero.
//
// Bits gather in a 64-bit register as a most-significant-first stream (each field enters bit
// reversed), and whole bytes leave it; the bytes are the same as writing bit by bit.
#include <cstdint>
#include <span>
#include <vector>

namespace dat {

class TBitWriter {
 public:
  // Starts an empty stream over a zero-filled buffer of `initial_size` bytes that grows, a
  // byte at a time, once the payload outgrows it. Room for the worst case, input that gives
  // only literals, is reserved at once, so growing never moves the buffer.
  void Reset(std::size_t initial_size);
  // Appends the low `count` bits (at most 16) of `value`, bit 0 first.
  void PutBits(int count, std::uint32_t value) {
    register_ = (register_ << count) | Reversed(count, value);
    pending_ += count;
    while (pending_ >= 8) {
      pending_ -= 8;
      Emit(static_cast<std::uint8_t>(register_ >> pending_));
    }
  }
  // Writes the partly filled last byte, if any; the stream is then complete.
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
  // Bytes the buffer holds now: its initial size, or more once the payload outgrew it.
  [[nodiscard]] std::size_t OutCapacity() const { return output_.size(); }

 private:
  [[nodiscard]] static std::uint32_t Reversed(int count, std::uint32_t value);
  void Emit(std::uint8_t byte) {
    if (written_ < output_.size()) {
      output_[written_] = byte;
    } else {
      output_.push_back(byte);
    }
    ++written_;
  }

  std::vector<std::uint8_t> output_;
  std::size_t written_ = 0;  // whole bytes written
  std::uint64_t register_ = 0;
  int pending_ = 0;  // bits in the register not yet written out (0 to 7 between calls)
  std::int64_t out_index_ = 0;
  std::uint8_t free_bits_ = 8;
};

}  // namespace dat
