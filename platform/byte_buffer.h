// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// A growable byte buffer that leaves new bytes as they come from the allocator. Buffers that
// are filled right after they grow (a file read into memory, a payload written bit by bit, a
// section decoded into its storage) would otherwise be written twice, and on large inputs
// the zero-filling pass also touches every page before it is needed.
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "platform/large_buffers.h"

namespace dat {

// std::allocator, except that a value-initialised element is default-initialised: for bytes,
// left unwritten. Elements given a value (resize(n, 0), insert) still get it. A buffer of
// kLargePageBuffer bytes or more (a large section, the file it came from, its payload) starts
// on a large page boundary, so that one that is filled whole can be offered the system's large
// pages (large_buffers.h).
template <typename T>
class TDefaultInitAllocator : public std::allocator<T> {
 public:
  template <typename U>
  struct rebind {
    using other = TDefaultInitAllocator<U>;
  };
  using std::allocator<T>::allocator;

  [[nodiscard]] T* allocate(std::size_t count) {
    // Where there are no large pages the aligned form is not even compiled: an alignment of 0
    // is no alignment at all.
    if constexpr (kLargePage != 0) {
      // A container asks for no more than max_size() elements, so the byte count cannot
      // overflow.
      if (OnLargePages(count)) {
        return static_cast<T*>(::operator new (count * sizeof(T), std::align_val_t{kLargePage}));
      }
    }
    return std::allocator<T>::allocate(count);
  }
  void deallocate(T* block, std::size_t count) noexcept {
    if constexpr (kLargePage != 0) {
      if (OnLargePages(count)) {
        ::operator delete (block, std::align_val_t{kLargePage});
        return;
      }
    }
    std::allocator<T>::deallocate(block, count);
  }

  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... TArgs>
  void construct(U* p, TArgs&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<TArgs>(args)...);
  }

 private:
  // Whether `count` elements start on a large page boundary, where the system has large
  // pages: only buffers large enough that the alignment costs little address space.
  [[nodiscard]] static bool OnLargePages(std::size_t count) {
    return count >= kLargePageBuffer / sizeof(T);
  }
};

using TByteBuffer = std::vector<std::uint8_t, TDefaultInitAllocator<std::uint8_t>>;

}  // namespace dat
