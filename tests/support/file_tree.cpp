#include "tests/support/file_tree.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace dat::testing {

TFileTree FileTreeOf(const std::string& folder) {
  namespace fs = std::filesystem;
  TFileTree tree;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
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

bool MakeFifo(const std::string& path) {
  return ::mkfifo(path.c_str(), 0644) == 0;
}

bool MakeNullDevice(const std::string& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

}  // namespace dat::testing
