// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Puts a file's written bytes on the disk on a thread of its own while the program goes on
// writing and checking, so that the sync a save ends with finds little left to wait for.
//
// A disk keeps what it is handed in a cache of its own until it is told to make it lasting,
// and that takes time in proportion to what has gathered (on the build machine a 16 MiB file
// takes 14 ms to sync, however long after its writing; 1 MiB takes 1.3 ms). Asking for it
// ahead, as the payload is written, lets the disk do it beside the compressing and the
// read-back.
//
// One sync runs at a time, and only for a megabyte or more written since the last one began:
// each costs a commit of the file system's journal besides its bytes, which a small file's
// final sync, alone, pays once (a save of 190 KB took a tenth longer with one ahead of it). A
// start that does not begin one only hurries the system's write-back. An error met by any
// of them is kept and reported: the system may report a failed write once only, to
// whichever sync asks first, so the final sync alone could miss it.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <thread>

namespace dat {

class TBackgroundSync {
 public:
  static constexpr std::int64_t kSyncAhead = std::int64_t{1} << 20;

  TBackgroundSync() = default;
  // Waits for the running sync.
  ~TBackgroundSync();
  TBackgroundSync(const TBackgroundSync&) = delete;
  TBackgroundSync& operator=(const TBackgroundSync&) = delete;

  // Starts putting what has been handed to the system for `file`, `size` bytes so far, on the
  // disk, unless a sync still runs or less than kSyncAhead was written since the last began.
  // `file` stays open until Wait returns. Returns 0, or the error number that an earlier sync
  // met.
  int Start(std::FILE* file, std::int64_t size);
  // Waits for the running sync, if any. Returns 0, or the first error number a sync met.
  int Wait();

 private:
  // Takes in the finished sync's result.
  void Join();

  std::thread thread_;
  // Set by the thread as its last step: then its result may be read once it is joined.
  std::atomic<bool> done_{false};
  // The running sync's result, written by its thread only.
  int result_ = 0;
  // The first error met.
  int error_ = 0;
  // The file's size when the last sync began.
  std::int64_t synced_ = 0;
};

}  // namespace dat
