// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "platform/atomic_file_batch.h"

#include <algorithm>
#include <cerrno>
#include <set>

#include "platform/errors.h"
#include "platform/file_system.h"

namespace dat {

namespace {

// Runs one step of a file's save; an error ends that file (TAtomicFile has already removed its
// temporary file) and stays as its outcome.
template <typename TStep>
void Step(std::unique_ptr<TAtomicFile>& file, std::exception_ptr& error, TStep step) {
  if (file == nullptr) return;
  try {
    step(*file);
  } catch (const Exception&) {
    error = std::current_exception();
    file.reset();
  }
}

}  // namespace

TAtomicFileBatch::TAtomicFileBatch() {
  const std::size_t limit = DescriptorLimit();
  if (limit == 0) {
    capacity_ = kMaxFiles;
    return;
  }
  const std::size_t left = limit > kSpareDescriptors ? limit - kSpareDescriptors : 0;
  capacity_ = std::clamp<std::size_t>(left / 2, 1, kMaxFiles);
}

bool TAtomicFileBatch::Add(std::string target, std::span<const std::uint8_t> bytes,
                           TTargetRule rule) {
  const bool others_hold_descriptors = std::any_of(
      entries_.begin(), entries_.end(), [](const TEntry& e) { return e.file != nullptr; });
  try {
    auto file = std::make_unique<TAtomicFile>(std::move(target), rule);
    file->Stream().Write(bytes);
    entries_.push_back(TEntry{std::move(file), nullptr});
  } catch (const EFileError& error) {
    if (error.ErrorNumber() == EMFILE && others_hold_descriptors) {
      capacity_ = std::max<std::size_t>(1, entries_.size());
      return false;
    }
    entries_.push_back(TEntry{nullptr, std::current_exception()});
  } catch (const Exception&) {
    entries_.push_back(TEntry{nullptr, std::current_exception()});
  }
  return true;
}

std::vector<std::exception_ptr> TAtomicFileBatch::Commit() {
  // Every file's bytes on the disk before any target changes: all of them set going first, so
  // that the disk takes them together, then each waited for.
  for (TEntry& entry : entries_) {
    Step(entry.file, entry.error, [](TAtomicFile& f) { f.StartSync(); });
  }
  for (TEntry& entry : entries_) Step(entry.file, entry.error, [](TAtomicFile& f) { f.Sync(); });
  for (TEntry& entry : entries_) {
    Step(entry.file, entry.error, [](TAtomicFile& f) { f.Replace(); });
  }
  std::set<std::string> folders;
  for (const TEntry& entry : entries_) {
    if (entry.file != nullptr) folders.insert(entry.file->Folder());
  }
  for (const std::string& folder : folders) {
    const int error = SyncFolder(folder);
    if (error == 0) continue;
    // Every file that took a place in it may lose its new name in a crash.
    for (TEntry& entry : entries_) {
      if (entry.file != nullptr && entry.file->Folder() == folder) {
        entry.error = std::make_exception_ptr(EWriteError(entry.file->Target(), error));
      }
    }
  }
  std::vector<std::exception_ptr> outcomes;
  outcomes.reserve(entries_.size());
  for (TEntry& entry : entries_) outcomes.push_back(std::move(entry.error));
  entries_.clear();
  return outcomes;
}

}  // namespace dat
