// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Writes one generated corpus file, for timing whole programs on it:
//   corpus_file KIND MIB OUT    KIND: levels, recordsN (cells of N distinct 8-byte records),
//                               text, random, zeros; MIB: its size in MiB
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/memory_stream.h"
#include "tests/support/corpus.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: corpus_file levels|recordsN|text|random|zeros MIB OUT\n");
    return 2;
  }
  const std::string kind = argv[1];
  const std::size_t size = std::strtoull(argv[2], nullptr, 10) << 20;
  dat::test_support::TCorpusBytes bytes;
  if (kind == "levels") {
    bytes = dat::test_support::LevelLike(size, 2048, 1);
  } else if (kind.starts_with("records") && kind.size() > 7) {
    bytes =
        dat::test_support::RepeatedRecords(size, std::strtoull(kind.c_str() + 7, nullptr, 10), 1);
  } else if (kind == "text") {
    bytes = dat::test_support::TextLike(size, 3);
  } else if (kind == "random") {
    bytes = dat::test_support::RandomBytes(size, 4);
  } else if (kind == "zeros") {
    bytes = dat::test_support::Run(size, 0);
  } else {
    std::fprintf(stderr, "corpus_file: unknown kind %s\n", kind.c_str());
    return 2;
  }
  dat::TMemoryStream stream;
  stream.Write(bytes);
  stream.SaveToFile(argv[3]);
  return 0;
}
