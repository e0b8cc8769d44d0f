// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// The fixtures that need the compressor, apart from the others so that a test which only
// builds levels links without it.
#include "codec/compressor.h"
#include "platform/memory_stream.h"
#include "tests/support/level_fixtures.h"

namespace dat::test_support {

TBytes DatFileOf(const std::vector<TBytes>& contents) {
  TMemoryStream file;
  for (const TBytes& content : contents) {
    TDosDatCompressor compressor;
    static_cast<void>(compressor.PackSection(content, file));
  }
  return TBytes(file.Bytes().begin(), file.Bytes().end());
}

}  // namespace dat::test_support
