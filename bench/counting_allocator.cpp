// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
// Replaces the global operator new and delete for the whole benchmark program. Each block
// carries its size in a header in front of it. The aligned forms (large byte buffers start on
// a large page boundary) count the same way and take their memory from malloc too, aligned by
// hand, so that the library's reuse of freed blocks is the same for both kinds.
#include "bench/counting_allocator.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace dat::bench {
namespace {

constexpr std::size_t kHeader = alignof(std::max_align_t);
std::atomic<std::size_t> g_in_use{0};
std::atomic<std::size_t> g_peak{0};

void Count(std::size_t size) {
  const std::size_t now = g_in_use.fetch_add(size) + size;
  std::size_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

void* Allocate(std::size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  Count(size);
  return static_cast<char*>(block) + kHeader;
}

void Free(void* pointer) noexcept {
  if (pointer == nullptr) return;
  char* block = static_cast<char*>(pointer) - kHeader;
  g_in_use.fetch_sub(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}

// An aligned block: malloc's block, then room to move the start up to the alignment, then the
// size asked for and malloc's own start just before the block handed out.
struct TAlignedHeader {
  void* raw;
  std::size_t size;
};

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  const auto align = std::max(static_cast<std::size_t>(alignment), alignof(TAlignedHeader));
  // size + align + header cannot wrap for any size a container asks for (at most half the
  // address space); the check keeps it so for any caller.
  if (size > std::numeric_limits<std::size_t>::max() / 2) throw std::bad_alloc();
  const std::size_t room = size + align;
  void* raw = std::malloc(room + sizeof(TAlignedHeader));
  if (raw == nullptr) throw std::bad_alloc();
  // The first aligned address after the header; it moves at most align - 1 bytes, so the
  // block's size bytes still fit in the room.
  void* block = static_cast<char*>(raw) + sizeof(TAlignedHeader);
  std::size_t space = room;
  if (std::align(align, size, block, space) == nullptr) {
    std::free(raw);
    throw std::bad_alloc();
  }
  const TAlignedHeader header{raw, size};
  std::memcpy(static_cast<char*>(block) - sizeof header, &header, sizeof header);
  Count(size);
  return block;
}

void FreeAligned(void* pointer) noexcept {
  if (pointer == nullptr) return;
  TAlignedHeader header;
  std::memcpy(&header, static_cast<char*>(pointer) - sizeof header, sizeof header);
  g_in_use.fetch_sub(header.size);
  std::free(header.raw);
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
void* operator new(std::size_t size, std::align_val_t alignment) {
  return dat::bench::AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return dat::bench::AllocateAligned(size, alignment);
}
void operator delete(void* pointer, std::align_val_t) noexcept {
  dat::bench::FreeAligned(pointer);
}
void operator delete[](void* pointer, std::align_val_t) noexcept {
  dat::bench::FreeAligned(pointer);
}
void operator delete(void* pointer, std::size_t, std::align_val_t) noexcept {
  dat::bench::FreeAligned(pointer);
}
void operator delete[](void* pointer, std::size_t, std::align_val_t) noexcept {
  dat::bench::FreeAligned(pointer);
}
