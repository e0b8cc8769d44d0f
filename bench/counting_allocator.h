// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Heap bytes in use and their peak, counted by the benchmark program's own operator new and
// delete (counting_allocator.cpp), so a benchmark can tell how much memory one call needed.
#include <cstddef>

namespace dat::bench {

[[nodiscard]] std::size_t HeapInUse();
// Starts a new peak at the bytes in use now.
void ResetHeapPeak();
[[nodiscard]] std::size_t HeapPeak();

}  // namespace dat::bench
