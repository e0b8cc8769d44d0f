// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// A growable byte buffer with a current position.
#include <string>

#include "platform/byte_buffer.h"
#include "platform/stream.h"

namespace dat {

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  TMemoryStream(const TMemoryStream&) = delete;
  TMemoryStream& operator=(const TMemoryStream&) = delete;

  [[nodiscard]] std::int64_t Size() const override;
  [[nodiscard]] std::int64_t Position() const override;
  void Seek(std::int64_t offset) override;
  [[nodiscard]] std::size_t Read(std::span<std::uint8_t> buffer) override;
  void Write(std::span<const std::uint8_t> bytes) override;
  [[nodiscard]] std::span<const std::uint8_t> HeldBytes(std::int64_t count) const override;

  // The whole content, whatever the position.
  [[nodiscard]] std::span<const std::uint8_t> Bytes() const { return bytes_; }
  // Empties the stream and moves the position to 0.
  void Clear();
  // Replaces the content with `bytes`, taken over without a copy; position 0.
  void Assign(TByteBuffer bytes);
  // Takes the content out without a copy, leaving the stream empty at position 0.
  [[nodiscard]] TByteBuffer Release();
  // Appends `count` bytes left for the caller to write, and returns them; the position stays.
  // They are valid until the stream changes again. EOutOfMemory when they do not fit.
  [[nodiscard]] std::span<std::uint8_t> Extend(std::size_t count);
  // Drops the bytes from `size` on (nothing when the stream is not longer).
  void Truncate(std::size_t size);
  // Replaces the content with the whole of a file; position 0. EFOpenError or EReadError when
  // the file cannot be read, EOutOfMemory when it does not fit; the content is then unchanged.
  void LoadFromFile(const std::string& path);
  // Creates or truncates a file and writes the whole content into it, whatever the position.
  void SaveToFile(const std::string& path) const;

 private:
  TByteBuffer bytes_;
  std::size_t position_ = 0;
};

// The bytes of `source` from its position to its end, however many its size claims: some files
// (those of /proc) claim 0 bytes and hold more, and a file may grow while it is read.
// EOutOfMemory when they do not fit, the stream's errors when it cannot be read.
[[nodiscard]] TByteBuffer ReadToEnd(TStream& source);

}  // namespace dat
