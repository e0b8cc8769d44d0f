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
namespace dat {

// Keeps every block of 256 KiB or more mapped for itself, so that freeing it returns it (where
// the C library allows the choice; elsewhere nothing changes); for main to call first.
void ReturnLargeBuffersWhenFreed();

}  // namespace dat
