// SPDX-License-Identifier: MIT
#pragma once
// How many threads the program's parallel work may use.

namespace dat {

// The machine's hardware threads (at least 1), unless the environment variable DAT_THREADS
// holds a whole number from 1 to 1024, which then decides. 1 runs everything on the calling
// thread, as a program without threads would.
[[nodiscard]] int ThreadCount();

}  // namespace dat
