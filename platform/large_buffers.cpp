// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "platform/large_buffers.h"

#if defined(__GLIBC__)
#include <malloc.h>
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

}  // namespace dat
