// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Writes a DAT file of many small sections, for measuring what the programs hold per section:
//   many_sections COUNT OUT [KIND]    KIND: empty (11 bytes a section, the default) or levels
// A levels file holds Fenlow levels titled "Level 1", "Level 2", ... (each about 30 bytes
// compressed), so that every row has a title of its own.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "codec/compressor.h"
#include "platform/file_stream.h"
#include "tests/support/level_fixtures.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: many_sections COUNT OUT [empty|levels]\n");
    return 2;
  }
  const long long count = std::strtoll(argv[1], nullptr, 10);
  const std::string kind = argc == 4 ? argv[3] : "empty";
  if (count < 0 || (kind != "empty" && kind != "levels")) {
    std::fprintf(stderr, "many_sections: bad count or kind\n");
    return 2;
  }
  dat::TDosDatCompressor compressor({.threads = 1});
  dat::TFileStream out(argv[2], dat::TFileStream::TMode::Create);
  const dat::TByteBuffer empty = compressor.PackSectionBytes({});
  for (long long i = 0; i < count; ++i) {
    if (kind == "empty") {
      out.Write(empty);
    } else {
      const auto level = dat::test_support::FenlowLevel("Level " + std::to_string(i + 1));
      out.Write(compressor.PackSectionBytes(level));
    }
  }
  return 0;
}
