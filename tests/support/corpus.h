// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Generated inputs for the codec's tests and benchmarks. Every generator is deterministic for
// its seed on every platform (our own random source, no library distributions), so a failing
// case can be named and rebuilt.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/bytes.h"

namespace dat::test_support {

using TCorpusBytes = TBytes;

// SplitMix64: small, fast, and the same everywhere.
class TRandom {
 public:
  explicit TRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // Uniform enough in [0, bound) for test data; bound > 0.
  std::uint32_t Below(std::uint32_t bound) { return static_cast<std::uint32_t>(Next() % bound); }

 private:
  std::uint64_t state_;
};

// Bytes drawn from the first `alphabet` byte values (1 to 256).
[[nodiscard]] TCorpusBytes RandomBytes(std::size_t size, std::uint64_t seed, int alphabet = 256);
// One byte value repeated.
[[nodiscard]] TCorpusBytes Run(std::size_t size, std::uint8_t value);
// A random pattern of `period` bytes repeated, with a rare random change so that matches end.
[[nodiscard]] TCorpusBytes Periodic(std::size_t size, std::size_t period, std::uint64_t seed);
// Words from a small vocabulary with spaces, punctuation and line breaks.
[[nodiscard]] TCorpusBytes TextLike(std::size_t size, std::uint64_t seed);
// Levels of `layout` bytes (2048 or 10240) one after another: recurring 8-byte object fields,
// terrain rows with runs, zero padding, and a 32-byte title where the layout keeps it.
[[nodiscard]] TCorpusBytes LevelLike(std::size_t size, std::size_t layout, std::uint64_t seed);
// Level-like cells of 8 bytes, each drawn at random from `records` distinct records (the first
// all zeros, an empty cell), as a level's grid repeats its empty cells and walls: the fewer the
// records, the more often every key recurs in the window.
[[nodiscard]] TCorpusBytes RepeatedRecords(std::size_t size, std::size_t records,
                                           std::uint64_t seed);
// One level of the 2048-byte layout.
[[nodiscard]] TCorpusBytes Level2048(std::uint64_t seed);

// A named input for table-driven tests.
struct TCorpusCase {
  std::string name;
  TCorpusBytes bytes;
};

// Inputs of every shape above at a few sizes, periods around 1 to 300, and repeats placed at
// the edges of the format's windows and length limits (distances 255/256, 511/512,
// 1023/1024, 4095/4096; lengths 5/6/256/257; repeats ending at the last or second-to-last
// byte).
[[nodiscard]] std::vector<TCorpusCase> ShapeCorpus();
// `count` inputs of 1 byte to 64 KiB, most of them small, of mixed shapes.
[[nodiscard]] std::vector<TCorpusCase> SizedCorpus(std::size_t count, std::uint64_t seed);

}  // namespace dat::test_support
