#pragma once
// A growable byte buffer that leaves new bytes as they come from the allocator. Buffers that
// are filled right after they grow (a file read into memory, a payload written bit by bit, a
// section decoded into its storage) would otherwise be written twice, and on large inputs
// the zero-filling pass also touches every page before it is needed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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

  // A large buffer (a file of many megabytes, a section's payload) is put on the system's
  // large pages where it offers them on request: filling it then costs one page fault per
  // 2 MiB instead of one per 4 KiB, which on a 64 MiB file is most of the time its read takes.
  [[nodiscard]] T* allocate(std::size_t n) {
#if defined(__linux__)
    if (n >= kLarge / sizeof(T)) {
      const std::size_t bytes = RoundedUp(n * sizeof(T));
      void* p = std::aligned_alloc(kLargePage, bytes);
      if (p == nullptr) throw std::bad_alloc();
      static_cast<void>(madvise(p, bytes, MADV_HUGEPAGE));
      return static_cast<T*>(p);
    }
#endif
    return std::allocator<T>::allocate(n);
  }
  void deallocate(T* p, std::size_t n) noexcept {
#if defined(__linux__)
    if (n >= kLarge / sizeof(T)) {
      std::free(p);
      return;
    }
#endif
    std::allocator<T>::deallocate(p, n);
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
  static constexpr std::size_t kLargePage = std::size_t{2} << 20;
  static constexpr std::size_t kLarge = std::size_t{8} << 20;
  [[nodiscard]] static constexpr std::size_t RoundedUp(std::size_t bytes) {
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
  }
};

using TByteBuffer = std::vector<std::uint8_t, TDefaultInitAllocator<std::uint8_t>>;

}  // namespace dat
