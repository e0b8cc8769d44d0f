// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Everything under a folder as one comparable value, and the kinds of things a path can name,
// for the tests that show a command changed exactly what it should and nothing else: no file
// left behind, no link turned into a file, no FIFO or device replaced.
#ifndef _WIN32
#include <sys/types.h>
#endif

#include <functional>
#include <map>
#include <string>

namespace dat::test_support {

// Each entry below `folder`, by its path relative to it, described without following links:
// "file:" and the bytes, "link:" and the link's text, "folder", "fifo", "socket",
// "char device", "block device".
using TFileTree = std::map<std::string, std::string>;
[[nodiscard]] TFileTree FileTreeOf(const std::string& folder);
// The description FileTreeOf gives a regular file holding `bytes`.
[[nodiscard]] std::string FileEntry(const std::string& bytes);

// Makes a FIFO; false when the system refuses (or has none: Windows).
bool MakeFifo(const std::string& path);
// Makes a Unix socket bound to the path, left in place (its descriptor closed); false when the
// system refuses (or has none: Windows).
bool MakeSocket(const std::string& path);
// Makes a character device like /dev/null (1, 3); false when the program may not (it needs
// the privilege to make device nodes) or the system has none.
bool MakeNullDevice(const std::string& path);

#ifndef _WIN32
// Whether process `pid` waits for an flock on the file with inode `inode`, as /proc/locks
// shows it. Lets a test see that a writer waits for a lock without guessing how long to wait.
[[nodiscard]] bool WaitsForLock(pid_t pid, ino_t inode);
#endif
// Polls until the condition holds; false when it still does not after a minute.
[[nodiscard]] bool Eventually(const std::function<bool()>& condition);

}  // namespace dat::test_support
