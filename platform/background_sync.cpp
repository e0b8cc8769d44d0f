// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "platform/background_sync.h"

#include <system_error>

#include "platform/file_system.h"

namespace dat {

TBackgroundSync::~TBackgroundSync() {
  Join();
}

int TBackgroundSync::Start(std::FILE* file, std::int64_t size) {
  if ((thread_.joinable() && !done_.load(std::memory_order_acquire)) ||
      size - synced_ < kSyncAhead) {
    StartSyncCFile(file);
    return error_;
  }
  Join();
  if (error_ != 0) return error_;
#ifdef __EMSCRIPTEN__
  // The web build has one thread, and no files to sync.
  StartSyncCFile(file);
#else
  const TSyncTarget target = SyncTargetOf(file);
  synced_ = size;
  done_.store(false, std::memory_order_relaxed);
  try {
    thread_ = std::thread([this, target] {
      result_ = SyncFileData(target);
      done_.store(true, std::memory_order_release);
    });
  } catch (const std::system_error&) {
    // No thread to be had: the final sync does all of it, as it would without this.
    StartSyncCFile(file);
  }
#endif
  return error_;
}

int TBackgroundSync::Wait() {
  Join();
  return error_;
}

void TBackgroundSync::Join() {
  if (!thread_.joinable()) return;
  thread_.join();
  if (error_ == 0) error_ = result_;
  result_ = 0;
}

}  // namespace dat
