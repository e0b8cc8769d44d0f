// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

namespace dat {

// A part of a section's stream that gives a part of its output on its own: read backwards
// from stream bit `endBit` down to `beginBit`, its tokens give output bytes [begin, end). The
// compressor knows such parts of what it wrote, so that a large section can be read back on
// several threads.
struct TStreamPart {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  std::int64_t beginBit = 0;
  std::int64_t endBit = 0;
};

}  // namespace dat
