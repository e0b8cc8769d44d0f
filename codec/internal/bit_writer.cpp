// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "codec/internal/bit_writer.h"

#include <algorithm>

namespace dat {

void TBitWriter::Reset(std::size_t capacity, std::size_t front) {
  output_.clear();
  output_.resize(front + capacity);
  front_ = front;
  written_ = front;
  register_ = 0;
  pending_ = 0;
  out_index_ = 0;
  free_bits_ = 8;
}

void TBitWriter::Grow(std::size_t needed) {
  output_.resize(std::max(needed, output_.size() + output_.size() / 2 + 16));
}

void TBitWriter::Append(const TBitWriter& other) {
  const std::uint8_t* from = other.output_.data() + other.front_;
  const std::uint8_t* const end = other.output_.data() + other.written_;
  const auto whole = static_cast<std::size_t>(end - from);
  // Its whole bytes, then at most 31 bits waiting here and 31 in its register: eight more.
  if (written_ + whole + 8 > output_.size()) Grow(written_ + whole + 8);
  // Its whole bytes are a most significant bit first stream, eight at a time: each word
  // written here is the bits waiting here followed by the word's first 64 - shift bits, and
  // its last `shift` bits wait for the next. The count waiting stays the same.
  const int shift = pending_;
  std::uint64_t waiting = register_ & bytes::LowBits(shift);
  std::uint8_t* to = output_.data() + written_;
  for (; end - from >= 8; from += 8, to += 8) {
    const std::uint64_t word = bytes::LoadBigEndian64(from);
    // In two steps, so that no shift is by 64 when nothing waits (waiting is then 0).
    bytes::StoreBigEndian64(to, ((waiting << 1) << (63 - shift)) | (word >> shift));
    waiting = word & bytes::LowBits(shift);
  }
  written_ = static_cast<std::size_t>(to - output_.data());
  register_ = waiting;
  for (; from < end; ++from) PutStreamBits(8, *from);
  // Then the bits still waiting in its register.
  PutStreamBits(other.pending_,
                static_cast<std::uint32_t>(other.register_ & bytes::LowBits(other.pending_)));
}

void TBitWriter::Finish() {
  // At most 31 bits are left in the register: four more bytes.
  if (written_ + 4 > output_.size()) Grow(written_ + 4);
  while (pending_ >= 8) {
    pending_ -= 8;
    output_[written_++] = static_cast<std::uint8_t>(register_ >> pending_);
  }
  if (pending_ > 0) {
    output_[written_++] = static_cast<std::uint8_t>(register_ & ((1u << pending_) - 1));
    free_bits_ = static_cast<std::uint8_t>(8 - pending_);
    pending_ = 0;
  } else {
    free_bits_ = written_ > front_ ? 0 : 8;
  }
  const std::size_t payload = written_ - front_;
  out_index_ = payload > 0 ? static_cast<std::int64_t>(payload) - 1 : 0;
  // An empty stream still has its one (zero) byte.
  if (payload == 0) output_[written_] = 0;
  output_.resize(front_ + static_cast<std::size_t>(out_index_ + 1));
}

TByteBuffer TBitWriter::TakeBuffer() {
  TByteBuffer buffer = std::move(output_);
  Release();
  return buffer;
}

void TBitWriter::Release() {
  output_ = {};
  front_ = 0;
  written_ = 0;
  register_ = 0;
  pending_ = 0;
  out_index_ = 0;
  free_bits_ = 8;
}

}  // namespace dat
