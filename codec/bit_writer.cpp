/*
 * Starts and completes the payload's bit stream: Reset clears the state, PutBits then stores four
 * bytes at a time, and Finish drains the register and fixes the length.
 */
#include "codec/bit_writer.h"

#include <algorithm>

namespace dat {

void TBitWriter::Reset(std::size_t capacity) {
  output_.assign(capacity, 0);
  written_ = 0;
  register_ = 0;
  pending_ = 0;
  out_index_ = 0;
  free_bits_ = 8;
}

void TBitWriter::Grow(std::size_t needed) {
  output_.resize(std::max(needed, output_.size() + output_.size() / 2 + 16), 0);
}

void TBitWriter::Finish() {
  // At most 31 bits are left in the register: four more bytes.
  if (written_ + 4 > output_.size()) Grow(written_ + 4);
  while (pending_ >= 8) {
    pending_ -= 8;
    output_[written_++] = static_cast<std::uint8_t>(register_ >> pending_);
  }
  if (pending_ > 0) {
    // Bits already written stay above the pending ones, hence the mask. With 13 pending, 8 went
    // out above, 5 land here and 3 stay free.
    output_[written_++] = static_cast<std::uint8_t>(register_ & ((1u << pending_) - 1));
    free_bits_ = static_cast<std::uint8_t>(8 - pending_);
    pending_ = 0;
  } else {
    free_bits_ = written_ > 0 ? 0 : 8;
  }
  // An empty stream still yields one zero byte, at index 0.
  out_index_ = written_ > 0 ? static_cast<std::int64_t>(written_) - 1 : 0;
  output_.resize(static_cast<std::size_t>(out_index_ + 1));
}

void TBitWriter::Release() {
  output_ = {};
  written_ = 0;
  register_ = 0;
  pending_ = 0;
  out_index_ = 0;
  free_bits_ = 8;
}

}  // namespace dat
