// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The greedy walk's steps written as the section's bits.
#include <algorithm>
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

  // Each token's fields and code go in one PutBits: putting `a` bits of x and then `b` bits
  // of y appends the same bits as putting a + b bits of x | y << a (x below 2^a).
  // Inlined by force as the copies are: walks of several kinds of sink share one copy of the
  // walk that writes bits, and in the one the linker kept it had become a call for every
  // literal (a tenth of a two-thread save of random bytes).
  [[gnu::always_inline]] void Literal(std::int32_t position) {
    out_.PutBits(8, input_[position]);
    if (++pending_ == format::kMaxLongRun) Flush();
  }
  // Literal for each of the `count` positions from `position`: the bytes go into the stream
  // a word at a time, the run closed wherever it reaches the cap.
  void Literals(std::int32_t position, std::int32_t count) {
    while (count > 0) {
      const auto room = static_cast<std::int32_t>(format::kMaxLongRun - pending_);
      const std::int32_t taken = std::min(count, room);
      out_.PutBytes(input_ + position, taken);
      pending_ += static_cast<std::uint32_t>(taken);
      if (pending_ == format::kMaxLongRun) Flush();
      position += taken;
      count -= taken;
    }
  }
  [[gnu::always_inline]] void LongCopy(std::int32_t distance, std::int32_t length) {
    Flush();
    constexpr int kLengthAt = format::kLongCopyDistanceBits;
    constexpr int kCodeAt = kLengthAt + format::kLongCopyLengthBits;
    out_.PutWideBits(format::kLongCopyTokenBits, static_cast<std::uint32_t>(distance - 1) |
                                                     static_cast<std::uint32_t>(length - 1)
                                                         << kLengthAt |
                                                     format::kCodeLongCopy << kCodeAt);
  }
  template <int Length>
  [[gnu::always_inline]] void ShortCopy(std::int32_t distance) {
    static_assert(Length >= 2 && Length <= 4);
    Flush();
    const auto field = static_cast<std::uint32_t>(distance - 1);
    if constexpr (Length == 4) {
      out_.PutBits(format::kCopy4DistanceBits + 3,
                   field | format::kCodeCopy4 << format::kCopy4DistanceBits);
    } else if constexpr (Length == 3) {
      out_.PutBits(format::kCopy3DistanceBits + 3,
                   field | format::kCodeCopy3 << format::kCopy3DistanceBits);
    } else {
      out_.PutBits(format::kCopy2DistanceBits + 2,
                   field | format::kCodeCopy2 << format::kCopy2DistanceBits);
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
  [[gnu::always_inline]] void Flush() {
    if (pending_ == 0) return;
    if (pending_ <= format::kMaxShortRun) {
      out_.PutBits(format::kShortRunCountBits + 2,
                   (pending_ - 1u) | format::kCodeShortLiterals << format::kShortRunCountBits);
    } else {
      out_.PutBits(format::kLongRunCountBits + 3,
                   (pending_ - 1u - format::kMaxShortRun) | format::kCodeLongLiterals
                                                                << format::kLongRunCountBits);
    }
    pending_ = 0;
  }

 private:
  TBitWriter& out_;
  const std::uint8_t* input_;
  std::uint32_t pending_ = 0;  // literals written whose run header is not
};

}  // namespace dat
