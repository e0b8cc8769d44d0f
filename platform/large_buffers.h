// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// A large section is compressed in chunks of up to 1 MiB on several threads, each chunk with
// buffers of its own that are freed once the chunk's bits are in the stream. The C library of
// Linux (glibc) serves a block of 128 KiB or more from memory mapped for it alone, which goes
// back to the system when it is freed, but after the first such block is freed it raises that
// limit (up to 32 MiB) on its own, so that later chunks' buffers would come from the threads'
// heaps and stay resident after they are freed, a fifth more memory at the peak of a large
// save. A fixed limit keeps every chunk's buffers going back to the system.
//
// Large buffers on large pages. A buffer as large as a section (megabytes) is mapped a page at a
// time as it is first written, and on a virtual machine each 4 KiB page fault costs about a
// microsecond: reading a 16 MiB file into a fresh buffer took 15 ms, of which the copy is 3.
// Placed on a 2 MiB boundary and offered the system's large pages (Linux's transparent huge
// pages, where they are enabled for programs that ask), the same read took 2.9 ms.
#include <cstddef>

namespace dat {

// The large page size where buffers are offered large pages (Linux with the GNU C library);
// 0 elsewhere, where large buffers are allocated as any other.
#if defined(__linux__) && defined(__GLIBC__)
inline constexpr std::size_t kLargePage = std::size_t{2} << 20;
#else
inline constexpr std::size_t kLargePage = 0;
#endif
// Byte buffers of at least this many bytes start on a large page boundary (byte_buffer.h),
// which costs up to a large page of address space, not memory.
inline constexpr std::size_t kLargePageBuffer = std::size_t{4} << 20;

// Asks the system to back the whole large pages of the `size` bytes at `block`, which starts
// on a large page boundary, with large pages; a hint, which does nothing where there are none.
// Only for a buffer that is about to be filled whole (a file read into memory): a large page
// is backed whole as soon as one byte of it is written, so a buffer filled only in part (a
// payload sized from its bound) would hold up to a large page more memory than it uses. Its
// tail after the last whole large page stays on small pages.
void OfferLargePages(void* block, std::size_t size) noexcept;

// Keeps every block of 256 KiB or more mapped for itself, so that freeing it returns it (where
// the C library allows the choice; elsewhere nothing changes); for main to call first.
void ReturnLargeBuffersWhenFreed();

}  // namespace dat
