#include "codec/bit_writer.h"

#include <array>

#include "codec/format.h"

namespace dat {
namespace {

constexpr std::array<std::uint8_t, 256> kReversedBytes = [] {
  std::array<std::uint8_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    int r = 0;
    for (int k = 0; k < 8; ++k) r |= ((b >> k) & 1) << (7 - k);
    table[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(r);
  }
  return table;
}();

}  // namespace

std::uint32_t TBitWriter::Reversed(int count, std::uint32_t value) {
  const std::uint32_t reversed16 =
      (std::uint32_t{kReversedBytes[value & 0xFF]} << 8) | kReversedBytes[(value >> 8) & 0xFF];
  return reversed16 >> (16 - count);
}

void TBitWriter::Reset(std::size_t initial_size) {
  // All literals: 8 bits a byte plus an 11-bit run header per 264 bytes, and a last header.
  const std::size_t worst = initial_size + initial_size / (8 * format::kMaxLongRun / 11) + 16;
  output_.clear();
  output_.reserve(worst);
  output_.resize(initial_size);
  written_ = 0;
  register_ = 0;
  pending_ = 0;
  out_index_ = 0;
  free_bits_ = 8;
}

void TBitWriter::Finish() {
  if (pending_ > 0) {
    Emit(static_cast<std::uint8_t>(register_ & ((1u << pending_) - 1)));
    free_bits_ = static_cast<std::uint8_t>(8 - pending_);
    pending_ = 0;
  } else {
    free_bits_ = written_ > 0 ? 0 : 8;
  }
  out_index_ = written_ > 0 ? static_cast<std::int64_t>(written_) - 1 : 0;
  // Past the stream's end nothing is written; trim a buffer the payload did not fill.
  if (output_.size() > written_) output_.resize(written_ > 0 ? written_ : 1);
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
