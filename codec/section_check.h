// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Reading back what the compressor wrote. A save checks every section this way before it
// goes to the file, so a compressor fault can never be saved as a section that does not
// give its bytes back.
#include <cstdint>
#include <span>

#include "codec/stream_part.h"

namespace dat {

// True when `section`, one whole section (header and payload, nothing after it), decodes
// with the program's reader to exactly `bytes`, checksum included. False on any damage; only
// a failed allocation (EOutOfMemory) is raised.
// `parts`, when the compressor gave them (TDosDatCompressor::StreamParts), let `threads`
// threads read the section back a part each; they are only a hint: whenever they do not
// settle it, the section is read back whole.
[[nodiscard]] bool SectionDecodesTo(std::span<const std::uint8_t> section,
                                    std::span<const std::uint8_t> bytes,
                                    std::span<const TStreamPart> parts = {}, int threads = 1);

}  // namespace dat
