// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "tests/support/file_tree.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/temp_dir.h"

namespace dat::test_support {

// Turns a folder into a map of path to description, and makes or watches the special things that
// tests put in one. FileTreeOf walks the folder and labels each entry by its type, with the
// content of regular files and the target of links included, so two maps are equal when names,
// types and contents are. The Make functions report refusal by returning false, so a test can tell
// that the system lacks something. WaitsForLock takes a single look at the lock table, which suits
// it as a condition for Eventually.
TFileTree FileTreeOf(const std::string& folder) {
  namespace fs = std::filesystem;
  TFileTree tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    // Asks about the entry itself; status() would follow a link and report the type of its target.
    const fs::file_status status = entry.symlink_status();
    switch (status.type()) {
      case fs::file_type::regular: {
        const TBytes bytes = ReadFileBytes(entry.path().string());
        tree[name] = FileEntry(std::string(bytes.begin(), bytes.end()));
        break;
      }
      case fs::file_type::symlink:
        tree[name] = "link:" + fs::read_symlink(entry.path()).string();
        break;
      case fs::file_type::directory:
        tree[name] = "folder";
        break;
      case fs::file_type::fifo:
        tree[name] = "fifo";
        break;
      case fs::file_type::socket:
        tree[name] = "socket";
        break;
      case fs::file_type::character:
        tree[name] = "char device";
        break;
      case fs::file_type::block:
        tree[name] = "block device";
        break;
      default:
        tree[name] = "other";
        break;
    }
  }
  return tree;
}

std::string FileEntry(const std::string& bytes) {
  return "file:" + bytes;
}

bool MakeSocket(const std::string& path) {
#ifdef _WIN32
  static_cast<void>(path);
  return false;
#else
  sockaddr_un address{};
  // A path that fills sun_path is refused too, because the zeroed structure must keep a byte for
  // the terminator.
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
#endif
}

bool MakeFifo(const std::string& path) {
#ifdef _WIN32
  static_cast<void>(path);
  return false;
#else
  return ::mkfifo(path.c_str(), 0644) == 0;
#endif
}

bool MakeNullDevice(const std::string& path) {
#ifdef _WIN32
  static_cast<void>(path);
  return false;
#else
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
#endif
}

#ifndef _WIN32
bool WaitsForLock(pid_t pid, ino_t inode) {
  // Each waiter is listed after "->": "1: -> FLOCK ADVISORY WRITE PID MAJOR:MINOR:INODE 0 EOF".
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream words(line);
    std::string number, arrow, kind, advisory, access, owner, file;
    words >> number >> arrow >> kind >> advisory >> access >> owner >> file;
    // A lock that is held has no arrow, so its words sit one place earlier and `arrow` reads
    // "FLOCK"; such lines are skipped.
    if (arrow != "->" || kind != "FLOCK") continue;
    // The inode is what follows the last colon: "08:01:1234" gives 1234.
    if (owner == std::to_string(pid) && file.substr(file.rfind(':') + 1) == std::to_string(inode)) {
      return true;
    }
  }
  return false;
}
#endif

bool Eventually(const std::function<bool()>& condition) {
  // Up to 12000 rounds of 5 ms; the time the condition itself takes is not counted.
  for (int waited = 0; waited < 60'000; waited += 5) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A last look after the final sleep.
  return condition();
}

}  // namespace dat::test_support
