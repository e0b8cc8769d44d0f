// SPDX-License-Identifier: MIT
#pragma once
// One section of a DAT file: the uncompressed bytes of one file, in memory, with a position.
#include <cstdint>
#include <span>

#include "platform/memory_stream.h"

namespace dat {

class TDatSection : public TMemoryStream {
 public:
  // A section reads as its bytes wherever only they matter (identification, titles, list
  // rows, proposed names), as a string reads as its view: whatever its position.
  // NOLINTNEXTLINE(google-explicit-constructor)
  operator std::span<const std::uint8_t>() const { return Bytes(); }
};

}  // namespace dat
