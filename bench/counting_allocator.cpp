// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Replaces the global operator new and delete for the whole benchmark program. Each block
// carries its size in a header in front of it; the aligned forms are left to the library
// (nothing measured here asks for over-aligned memory).
#include "bench/counting_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace dat::bench {
namespace {

constexpr std::size_t kHeader = alignof(std::max_align_t);
std::atomic<std::size_t> g_in_use{0};
std::atomic<std::size_t> g_peak{0};

void* Allocate(std::size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  const std::size_t now = g_in_use.fetch_add(size) + size;
  std::size_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return static_cast<char*>(block) + kHeader;
}

void Free(void* pointer) noexcept {
  if (pointer == nullptr) return;
  char* block = static_cast<char*>(pointer) - kHeader;
  g_in_use.fetch_sub(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}

}  // namespace

std::size_t HeapInUse() {
  return g_in_use.load();
}
void ResetHeapPeak() {
  g_peak.store(g_in_use.load());
}
std::size_t HeapPeak() {
  return g_peak.load();
}

}  // namespace dat::bench

void* operator new(std::size_t size) {
  return dat::bench::Allocate(size);
}
void* operator new[](std::size_t size) {
  return dat::bench::Allocate(size);
}
void operator delete(void* pointer) noexcept {
  dat::bench::Free(pointer);
}
void operator delete[](void* pointer) noexcept {
  dat::bench::Free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  dat::bench::Free(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  dat::bench::Free(pointer);
}
