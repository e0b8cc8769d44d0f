// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// How many threads the program's parallel work may use.

#include <optional>
#include <string>

namespace dat {

// The CPUs the program may run on (UsableCpus, at most 1024), unless the environment variable
// DAT_THREADS holds a whole number from 1 to 1024, which then decides. 1 runs everything on
// the calling thread, as a program without threads would.
[[nodiscard]] int ThreadCount();

// The text of DAT_THREADS when it is set, not empty, and not such a number (ThreadCount then
// passes over it), for a program that refuses it; nothing otherwise.
[[nodiscard]] std::optional<std::string> InvalidThreadsVariable();

// The CPUs the calling thread may run on (at least 1): on Linux those of its affinity mask
// (`taskset`, a container's cores), elsewhere the machine's hardware threads.
[[nodiscard]] int UsableCpus();

}  // namespace dat
