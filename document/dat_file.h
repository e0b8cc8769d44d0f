// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// A whole DAT file: its sections read one after another until the end, or written back in
// list order with nothing before, between or after them.
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <span>

#include "document/sections.h"
#include "platform/errors.h"
#include "platform/memory_stream.h"
#include "platform/stream.h"

namespace dat {

// Called as the work goes on with the work done so far and the whole of it, in bytes: after
// each section, and inside a large section about every megabyte. `done` never falls and ends
// at `total`.
using TProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// The same for a write, with the number of sections written so far.
using TWriteProgress = std::function<void(int written, std::int64_t done, std::int64_t total)>;

// Sees each compressed section, by its 0-based index, before it is read back. Only the tests
// use it, to corrupt one and show that such a section never reaches the file. On several
// threads it is called from the workers, for different sections at the same time.
using TPackedSectionHook = std::function<void(int index, TMemoryStream& packed)>;

// A compressed section that did not give its bytes back when read again.
class ESectionCheckError : public Exception {
 public:
  explicit ESectionCheckError(int index);
  // The section's 0-based index in the list.
  [[nodiscard]] int Index() const { return index_; }

 private:
  int index_;
};

// Takes each section read, by its 0-based index, to keep or drop.
using TSectionSink = std::function<void(int index, std::unique_ptr<TDatSection> section)>;

// Reads every section from the source's position to its end, as ReadDatFile does, and hands
// each to `take` as soon as it is whole: a caller that drops them needs memory for the largest
// section only, not the file.
void ScanDatFile(TStream& source, const TSectionSink& take, const TProgress& progress = {});

// Whether `bytes` read as a DAT file of exactly `count` sections, each of them intact.
[[nodiscard]] bool HoldsSections(std::span<const std::uint8_t> bytes, int count);

// Appends every section from the source's position to its end. A tail of 1 to 9 bytes becomes
// an empty last section. On an error the section being read is dropped, those before it stay
// appended, and the error goes on to the caller. Progress counts the source's bytes from the
// position it started at; inside a section, the share of its bytes that its output decoded so
// far stands for.
void ReadDatFile(TStream& source, TSections& sections, const TProgress& progress = {});

// The read-back of a write's last section, which the write may leave running so that it goes
// on beside what follows the write (a save's sync of its file).
class TPendingCheck {
 public:
  TPendingCheck() = default;
  TPendingCheck(const TPendingCheck&) = delete;
  TPendingCheck& operator=(const TPendingCheck&) = delete;
  // Waits for a read-back still running, if the section's owner forgot to.
  ~TPendingCheck();

  // Waits for the read-back left running, if there is one: ESectionCheckError when its section
  // did not give its bytes back. Later calls do nothing.
  void Finish();
  // The 0-based index of the section being read back.
  [[nodiscard]] int Index() const { return index_; }

  // Leaves a read-back running: `result` tells whether section `index` gave its bytes back,
  // and `owned` holds what it reads until it is done.
  void Leave(std::shared_ptr<void> owned, std::future<bool> result, int index);

 private:
  std::shared_ptr<void> owned_;
  // After what it reads, so that it is waited for before that goes.
  std::future<bool> result_;
  int index_ = 0;
};

struct TWriteOptions {
  // Threads that compress; 0 takes the program's thread count (ThreadCount), 1 does all the
  // work on the calling thread.
  int threads = 0;
  // The target is thrown away whole when the write fails (the temporary file of a save, which
  // a failed save removes). A large section is then written while it is read back, and its
  // bytes start on their way to the disk before the check ends; a section that fails its
  // check may then be partly in the target when ESectionCheckError comes.
  bool discardedOnError = false;
  // Where the read-back of the last section, when it is large, is left running as the write
  // returns (with discardedOnError, on several threads): the caller finishes it before it takes
  // the target for good. None when null: every section is checked before the write returns.
  TPendingCheck* pendingCheck = nullptr;
};

// Writes every section, from its start, in list order. Each section is compressed, then read
// back and compared with its bytes before it is written: ESectionCheckError, with nothing of
// that section written, when they differ (unless the target is discarded on error, above). Progress
// counts the bytes of the sections' input: those of every section written, and inside a large
// section those compressed so far.
//
// On several threads, workers compress and read back the sections a few ahead of the one
// being written, which is still written in list order as soon as it is ready; a large section
// is compressed on all threads by itself when its turn comes. An error stops the work at the
// failing section, after every section before it was written, as on one thread.
void WriteDatFile(const TSections& sections, TStream& target, const TWriteProgress& progress = {},
                  const TPackedSectionHook& before_check = {}, const TWriteOptions& options = {});

}  // namespace dat
