#include "codec/bit_writer.h"

#include "codec/format.h"

namespace dat {

void TBitWriter::Reset(std::size_t initial_size) {
  // All literals: 8 bits a byte plus an 11-bit run header per 264 bytes (one byte in 192),
  // the last run's header, and room for a whole 4-byte store.
  constexpr std::size_t kBytesPerHeaderByte = 8 * format::kMaxLongRun / 11;
  const std::size_t worst = initial_size + initial_size / kBytesPerHeaderByte + 16;
  output_.assign(worst, 0);
  written_ = 0;
  register_ = 0;
  pending_ = 0;
  out_index_ = 0;
  free_bits_ = 8;
}

void TBitWriter::Finish() {
  while (pending_ >= 8) {
    pending_ -= 8;
    output_[written_++] = static_cast<std::uint8_t>(register_ >> pending_);
  }
  if (pending_ > 0) {
    output_[written_++] = static_cast<std::uint8_t>(register_ & ((1u << pending_) - 1));
    free_bits_ = static_cast<std::uint8_t>(8 - pending_);
    pending_ = 0;
  } else {
    free_bits_ = written_ > 0 ? 0 : 8;
  }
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
