// SPDX-License-Identifier: MIT
#pragma once
// Bytes through the program's standard input and output, for a command line that reads a file
// from a pipe ("-") or writes a section to one. Both are binary: Windows would otherwise turn
// line ends and stop at the byte 26.
#include <cstdint>
#include <span>

#include "platform/byte_buffer.h"

namespace dat {

struct TStandardInput {
  // The first bytes read, up to the most asked for.
  TByteBuffer bytes;
  // Every byte standard input held: more than bytes.size() when it held more than asked for
  // (those were read and dropped, so that their number is known).
  std::int64_t total = 0;
};

// Reads standard input to its end, keeping at most `most` bytes. EReadError when the system
// reports a read error, EOutOfMemory when the bytes do not fit.
[[nodiscard]] TStandardInput ReadStandardInput(std::int64_t most);

// Writes the bytes to standard output. EWriteError, with the system's reason, when it cannot.
void WriteStandardOutput(std::span<const std::uint8_t> bytes);

}  // namespace dat
