// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Bytes through the program's standard input and output, for a command line that reads a file
// from a pipe ("-") or writes a section to one. Both are binary: Windows would otherwise turn
// line ends and stop at the byte 26.
#include <cstdint>
#include <optional>
#include <span>

#include "platform/byte_buffer.h"

namespace dat {

// Reads up to buffer.size() bytes from standard input; fewer only where it ends. EReadError
// when the system reports a read error.
[[nodiscard]] std::size_t ReadStandardInput(std::span<std::uint8_t> buffer);
// Reads standard input until it ends or `most` bytes are read, whichever comes first: a
// caller that refuses more than a number of bytes asks for one more and knows at once, even
// from an input that never ends. EReadError as above, EOutOfMemory when the bytes do not fit.
[[nodiscard]] TByteBuffer ReadStandardInputUpTo(std::int64_t most);

// Writes the bytes to standard output. EWriteError, with the system's reason, when it cannot.
void WriteStandardOutput(std::span<const std::uint8_t> bytes);
// Writes what standard output still buffers. EWriteError, with the system's reason, when it
// cannot.
void FlushStandardOutput();

// For a caller that checks what it wrote to standard output where that is a regular file:
// where the file stands now, in bytes from its start (after a write, the end of what was
// written, also when it appends), or -1 where standard output cannot be positioned.
[[nodiscard]] std::int64_t StandardOutputPosition();
// Whether the file behind standard output holds `bytes` from `offset` on, read back through a
// handle of its own 64 KiB at a time (so the check costs no second copy of the bytes);
// std::nullopt where that file cannot be opened again for reading (no read permission, no way
// the system gives).
[[nodiscard]] std::optional<bool> StandardOutputHolds(std::int64_t offset,
                                                      std::span<const std::uint8_t> bytes);

}  // namespace dat
