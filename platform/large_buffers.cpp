// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "platform/large_buffers.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace dat {

void ReturnLargeBuffersWhenFreed() {
#if defined(__GLIBC__)
  // Setting the threshold also ends its raising. A chunk's buffers are 64 KiB to 1 MiB, and a
  // mapping costs a system call and its page faults, small next to compressing what fills it.
  constexpr int kThreshold = 256 * 1024;
  static_cast<void>(mallopt(M_MMAP_THRESHOLD, kThreshold));
#endif
}

void OfferLargePages(void* block, std::size_t size) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only a hint: where large pages are off, or none are free, the small ones serve.
  static_cast<void>(::madvise(block, size / kLargePage * kLargePage, MADV_HUGEPAGE));
#else
  static_cast<void>(block);
  static_cast<void>(size);
#endif
}

}  // namespace dat
