// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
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
  // Files in flight at once, at most. Each holds an open descriptor from Add until Commit (on
  // Linux its temporary file has no name until just before the rename, so only the descriptor
  // keeps it), and a stream's buffer of a few KiB. 64 bounds the memory, while the folder's
  // sync, once per batch, already costs a sixty-fourth of what it costs file by file. Fewer
  // where the program may open fewer descriptors (the constructor asks), and fewer again when
  // the system runs out of them all the same (Add).
  static constexpr std::size_t kMaxFiles = 64;
  // Descriptors that the rest of the program may hold besides a batch's files: the standard
  // streams, the DAT file being read, its lock, a folder opened for its sync, the C runtime's.
  static constexpr std::size_t kSpareDescriptors = 8;

  // A batch sized from the program's descriptor limit (DescriptorLimit): half of what the
  // spare ones leave, at least one file, at most kMaxFiles. Half, because which descriptors
  // the program holds already is not known here; a batch that runs out all the same is cut
  // short (Add).
  TAtomicFileBatch();
  // Files not yet committed are abandoned: their temporary files go, their targets stay.
  ~TAtomicFileBatch() = default;
  TAtomicFileBatch(const TAtomicFileBatch&) = delete;
  TAtomicFileBatch& operator=(const TAtomicFileBatch&) = delete;

  // Starts the file that replaces `target` with `bytes` (copied to its temporary file at once,
  // so they need not outlive the call), under `rule`. When that fails, with the error
  // TAtomicFile gives, nothing is kept of the file but its error, which Commit hands back in
  // its place. False, keeping nothing, when the system has no descriptor left for it while
  // files of this batch hold theirs: the batch is then full at the size it has; Commit it and
  // add the file again.
  [[nodiscard]] bool Add(std::string target, std::span<const std::uint8_t> bytes,
                         TTargetRule rule = TTargetRule::FollowLinks);
  [[nodiscard]] std::size_t Size() const { return entries_.size(); }
  // Whether Commit is due before the next Add.
  [[nodiscard]] bool Full() const { return entries_.size() >= capacity_; }
  // How many files the batch takes before it is full.
  [[nodiscard]] std::size_t Capacity() const { return capacity_; }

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
  std::size_t capacity_;
};

}  // namespace dat
