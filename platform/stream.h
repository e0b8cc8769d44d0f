// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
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

  // For a stream that reads its bytes as they arrive (standard input), whose Size() is the
  // bytes read so far: reads on until `count` bytes past the position are held, or the stream
  // has ended, so that Size() and Remaining() answer for them as a file's size would. A reader
  // calls it before it asks whether a header, or the payload it claims, is all there. A stream
  // that knows its size does nothing.
  virtual void ReadAhead(std::int64_t /*count*/) {}
  // The `count` bytes at the position, where the stream holds them in memory already: a view
  // valid until the stream changes, which spares a reader its copy. Empty when the stream
  // does not hold all of them.
  [[nodiscard]] virtual std::span<const std::uint8_t> HeldBytes(std::int64_t /*count*/) const {
    return {};
  }

  // Hands the bytes written so far on their way to the disk without waiting for them, where
  // the stream is a file: a hint, so that a sync to come has less left to wait for. Writing
  // may go on after it. Streams in memory do nothing.
  virtual void StartWriteBack() {}

  // A read that must be complete: EReadError when the stream ends first. The position has
  // then advanced past the bytes that were there.
  void ReadBuffer(std::span<std::uint8_t> buffer);
  // Whether no byte is left past the position; a stream that reads as its bytes arrive reads
  // one ahead to tell.
  [[nodiscard]] bool AtEnd();
  // The bytes left between the position and the end (0 when the position is past it).
  [[nodiscard]] std::int64_t Remaining() const;
};

}  // namespace dat
