// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "platform/stream.h"

#include "platform/errors.h"

namespace dat {

void TStream::ReadBuffer(std::span<std::uint8_t> buffer) {
  // An empty buffer passes even at the end.
  if (Read(buffer) != buffer.size()) throw EReadError();
}

bool TStream::AtEnd() {
  ReadAhead(1);
  return Position() >= Size();
}

std::int64_t TStream::Remaining() const {
  // Size 10 at position 15 gives -5, returned as 0.
  const std::int64_t left = Size() - Position();
  return left > 0 ? left : 0;
}

}  // namespace dat
