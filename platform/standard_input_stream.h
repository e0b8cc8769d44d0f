// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Standard input as a stream that a DAT reader reads as it reads a file, header by header: the
// bytes are read from standard input only as far as the reader asks for them. A pipe has no
// size to look at first and may never end; read this way, a stream whose first header is
// damaged costs its first bytes only, whatever follows, and a header whose payload the stream
// cuts short is found once the stream has ended, holding no more than what was there.
//
// Its size is the number of bytes read so far. Before each question that a file's size would
// answer (is there another section, is the header all there, is the payload it claims all
// there) the reader calls ReadAhead for the bytes it asks about, which reads them, or finds
// that standard input ends first.
//
// Behind the position the bytes are dropped, for a reader that goes once from start to end
// (it then holds the section it reads and no more), or kept, for one that goes back to them.
#include <cstdint>
#include <span>

#include "platform/byte_buffer.h"
#include "platform/stream.h"

namespace dat {

class TStandardInputStream final : public TStream {
 public:
  enum class TBehind { Drop, Keep };

  explicit TStandardInputStream(TBehind behind) : behind_(behind) {}
  TStandardInputStream(const TStandardInputStream&) = delete;
  TStandardInputStream& operator=(const TStandardInputStream&) = delete;

  // The bytes read from standard input so far; all of them once it has ended.
  [[nodiscard]] std::int64_t Size() const override { return start_ + Held(); }
  [[nodiscard]] std::int64_t Position() const override { return position_; }
  // Anywhere from the first byte still held on (bytes dropped behind the position cannot be
  // read again: std::logic_error, a fault of the caller). Moving ahead reads nothing yet.
  void Seek(std::int64_t offset) override;
  // EReadError when the system reports a read error, EOutOfMemory when the bytes asked for
  // do not fit; fewer bytes only where standard input ends.
  [[nodiscard]] std::size_t Read(std::span<std::uint8_t> buffer) override;
  // Standard input is not written: std::logic_error.
  void Write(std::span<const std::uint8_t> bytes) override;
  // The errors of Read.
  void ReadAhead(std::int64_t count) override;
  [[nodiscard]] std::span<const std::uint8_t> HeldBytes(std::int64_t count) const override;

 private:
  [[nodiscard]] std::int64_t Held() const { return static_cast<std::int64_t>(held_.size()); }
  // Reads on until the bytes held reach `end` (an offset from the start), or standard input
  // ends; bytes behind the position that are not kept are dropped first, and those between
  // the bytes held and the position are read and dropped.
  void Fill(std::int64_t end);

  TBehind behind_;
  TByteBuffer held_;  // the bytes from offset start_ on
  std::int64_t start_ = 0;
  std::int64_t position_ = 0;
  bool ended_ = false;
};

}  // namespace dat
