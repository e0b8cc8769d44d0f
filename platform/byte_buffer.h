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

namespace dat {

// std::allocator, except that a value-initialised element is default-initialised: for bytes,
// left unwritten. Elements given a value (resize(n, 0), insert) still get it.
template <typename T>
class TDefaultInitAllocator : public std::allocator<T> {
 public:
  template <typename U>
  struct rebind {
    using other = TDefaultInitAllocator<U>;
  };
  using std::allocator<T>::allocator;

  template <typename U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... TArgs>
  void construct(U* p, TArgs&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<TArgs>(args)...);
  }
};

using TByteBuffer = std::vector<std::uint8_t, TDefaultInitAllocator<std::uint8_t>>;

}  // namespace dat
