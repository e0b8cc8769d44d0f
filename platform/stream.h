// SPDX-License-Identifier: MIT
#pragma once
// A byte stream with a current position: what the codec reads sections from and writes them
// to, whether the bytes are in a file or in memory.
#include <cstddef>
#include <cstdint>
#include <span>

namespace dat {

class TStream {
 public:
  virtual ~TStream() = default;

  [[nodiscard]] virtual std::int64_t Size() const = 0;
  [[nodiscard]] virtual std::int64_t Position() const = 0;
  // Moves the position to an offset from the start; past the end is allowed (reads there
  // return nothing, a write there first fills the gap with zeros).
  virtual void Seek(std::int64_t offset) = 0;
  // Reads up to buffer.size() bytes at the position and advances past them; fewer at the end.
  [[nodiscard]] virtual std::size_t Read(std::span<std::uint8_t> buffer) = 0;
  // Writes every byte at the position and advances past them; EWriteError when it cannot.
  virtual void Write(std::span<const std::uint8_t> bytes) = 0;

  // A read that must be complete: EReadError when the stream ends first. The position has
  // then advanced past the bytes that were there.
  void ReadBuffer(std::span<std::uint8_t> buffer);
  // The bytes left between the position and the end (0 when the position is past it).
  [[nodiscard]] std::int64_t Remaining() const;
};

}  // namespace dat
