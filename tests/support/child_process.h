#pragma once
// Starts a program as a script would and waits for it to end: standard input empty, standard
// output and standard error into files. The one place where the tests start processes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dat::testing {

// An output target that takes nothing: every write to it fails, as on a full disk. /dev/full on
// POSIX; on Windows, which has no such device, a pipe whose reading end is already closed.
#ifdef _WIN32
inline constexpr std::string_view kFullOutput = "<a pipe nobody reads>";
#else
inline constexpr std::string_view kFullOutput = "/dev/full";
#endif

// Runs the program `argv[0]` with the arguments `argv` in the folder `cwd` (the current one
// when empty), its standard output going to the file `out_path` (or kFullOutput) and its
// standard error to `err_path`, and returns its exit code. When it cannot start or does not
// end by exiting, the test fails and the result is -1.
int RunProgram(const std::vector<std::string>& argv, const std::string& cwd,
               const std::string& out_path, const std::string& err_path);

// The identity of the file at `path` on its disk (the inode on POSIX, the file index on
// Windows), 0 when there is none: a rewrite puts a new file in the old one's place.
[[nodiscard]] std::uint64_t FileIdentity(const std::string& path);

}  // namespace dat::testing
