// SPDX-License-Identifier: MIT
#pragma once
// Many files saved at once, each as TAtomicFile saves one, with the waits for the disk shared
// among them. Saving a file waits twice: for its bytes to reach the disk, and for its folder's
// new entry. A batch first puts the bytes of every one of its files on the disk (all of them
// set going before it waits for any, so that the disk takes them together), then moves each
// onto its target, then syncs each folder once for all the files that went into it. So a
// target still only ever shows a complete file, and a file that fails leaves its target as it
// was and no temporary file, while the others go on.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/atomic_file.h"

namespace dat {

class TAtomicFileBatch {
 public:
  // Files in flight at once. Each holds an open descriptor from Add until Commit (on Linux its
  // temporary file has no name until just before the rename, so only the descriptor keeps it),
  // and a stream's buffer of a few KiB. Systems often allow a program 1024 descriptors (the C
  // runtime of Windows 512 streams), and the program holds some of its own (the standard
  // streams, the DAT file, a lock, the folder being synced), so 64 keeps far from either limit
  // and bounds the memory, while the folder's sync, once per batch, already costs a sixty-
  // fourth of what it costs file by file.
  static constexpr std::size_t kMaxFiles = 64;

  TAtomicFileBatch() = default;
  // Files not yet committed are abandoned: their temporary files go, their targets stay.
  ~TAtomicFileBatch() = default;
  TAtomicFileBatch(const TAtomicFileBatch&) = delete;
  TAtomicFileBatch& operator=(const TAtomicFileBatch&) = delete;

  // Starts the file that replaces `target` with `bytes` (copied to its temporary file at once,
  // so they need not outlive the call). When that fails, with the error TAtomicFile gives,
  // nothing is kept of the file but its error, which Commit hands back in its place.
  void Add(std::string target, std::span<const std::uint8_t> bytes);
  [[nodiscard]] std::size_t Size() const { return entries_.size(); }
  // Whether Commit is due before the next Add.
  [[nodiscard]] bool Full() const { return entries_.size() >= kMaxFiles; }

  // Syncs every file, moves each onto its target, syncs each folder once, and starts an empty
  // batch. One outcome per Add, in order: null, or the error that stopped that file (its
  // target is then as it was and its temporary file gone), or the folder's sync error after it
  // took its target's place, as TAtomicFile::Commit reports them.
  [[nodiscard]] std::vector<std::exception_ptr> Commit();

 private:
  struct TEntry {
    std::unique_ptr<TAtomicFile> file;  // null once it failed
    std::exception_ptr error;
  };

  std::vector<TEntry> entries_;
};

}  // namespace dat
