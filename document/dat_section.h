// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// One section of a DAT file: the uncompressed bytes of one file, in memory, read-only once
// made. The lists of a document's undo history share their sections, so nothing may change a
// section's bytes: a command that changes a row puts a new section in it (sections.h).
#include <cstdint>
#include <span>
#include <utility>

#include "platform/byte_buffer.h"

namespace dat {

class TDatSection final {
 public:
  TDatSection() = default;
  // Takes the bytes over without a copy.
  explicit TDatSection(TByteBuffer bytes) : bytes_(std::move(bytes)) {}
  // A section's bytes are shared through pointers, never copied with it.
  TDatSection(const TDatSection&) = delete;
  TDatSection& operator=(const TDatSection&) = delete;

  [[nodiscard]] std::span<const std::uint8_t> Bytes() const { return bytes_; }
  [[nodiscard]] std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }
  // A section reads as its bytes wherever only they matter (identification, titles, list
  // rows, proposed names), as a string reads as its view.
  // NOLINTNEXTLINE(google-explicit-constructor)
  operator std::span<const std::uint8_t>() const { return Bytes(); }

 private:
  TByteBuffer bytes_;
};

}  // namespace dat
