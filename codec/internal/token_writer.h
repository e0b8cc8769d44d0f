// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The greedy walk's steps written as the section's bits.
#include <cstdint>
#include <optional>

#include "codec/bit_format.h"
#include "codec/internal/bit_writer.h"

namespace dat {

// Writes the greedy walk's steps as bits: literals at once, their run's header when the run
// is closed.
class TTokenWriter {
 public:
  TTokenWriter(TBitWriter& out, const std::uint8_t* input) : out_(out), input_(input) {}

  void Literal(std::int32_t position) {
    out_.PutBits(8, input_[position]);
    if (++pending_ == format::kMaxLongRun) Flush();
  }
  void LongCopy(std::int32_t distance, std::int32_t length) {
    Flush();
    out_.PutBits(format::kLongCopyDistanceBits, static_cast<std::uint32_t>(distance - 1));
    out_.PutBits(format::kLongCopyLengthBits, static_cast<std::uint32_t>(length - 1));
    out_.PutBits(3, format::kCodeLongCopy);
  }
  template <int Length>
  void ShortCopy(std::int32_t distance) {
    static_assert(Length >= 2 && Length <= 4);
    Flush();
    const auto field = static_cast<std::uint32_t>(distance - 1);
    if constexpr (Length == 4) {
      out_.PutBits(format::kCopy4DistanceBits, field);
      out_.PutBits(3, format::kCodeCopy4);
    } else if constexpr (Length == 3) {
      out_.PutBits(format::kCopy3DistanceBits, field);
      out_.PutBits(3, format::kCodeCopy3);
    } else {
      out_.PutBits(format::kCopy2DistanceBits, field);
      out_.PutBits(2, format::kCodeCopy2);
    }
  }
  // Literals written whose run header is not: after bits appended from a chunk's own writer,
  // its open run goes on here.
  [[nodiscard]] std::uint32_t OpenRun() const { return pending_; }
  void ContinueRun(std::uint32_t literals) { pending_ = literals; }
  // The bits written so far, when no literal run is open: a token ends there.
  [[nodiscard]] std::optional<std::int64_t> TokenEnd() const {
    if (pending_ != 0) return std::nullopt;
    return out_.BitCount();
  }
  // Closes the literal run, if one is open.
  void Flush() {
    if (pending_ == 0) return;
    if (pending_ <= format::kMaxShortRun) {
      out_.PutBits(format::kShortRunCountBits, pending_ - 1u);
      out_.PutBits(2, format::kCodeShortLiterals);
    } else {
      out_.PutBits(format::kLongRunCountBits, pending_ - 1u - format::kMaxShortRun);
      out_.PutBits(3, format::kCodeLongLiterals);
    }
    pending_ = 0;
  }

 private:
  TBitWriter& out_;
  const std::uint8_t* input_;
  std::uint32_t pending_ = 0;  // literals written whose run header is not
};

}  // namespace dat
