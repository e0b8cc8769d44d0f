// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdio>

#include "platform/errors.h"

namespace dat {

namespace {

// The file that a save of `target` replaces under `rule`. EFCreateError naming the target when
// its links cannot be followed (they point at each other), EFReplaceError when one may not be.
std::string DestinationOf(const std::string& target, TTargetRule rule) {
  if (rule != TTargetRule::FollowLinks) return target;
  std::string destination;
  const int error = FollowLinks(target, destination);
  if (error == kUntrustedLink) throw EFReplaceError(target, error);
  if (error != 0) throw EFCreateError(target, error);
  return destination;
}

// Refuses what a save under `rule` must not put a new file in the place of.
void CheckDestination(const std::string& target, const std::string& destination, TTargetRule rule) {
  if (rule == TTargetRule::MustBeNew && PathExists(destination)) {
    throw EFCreateError(target, EEXIST);
  }
  const TLinks links = rule == TTargetRule::FollowLinks ? TLinks::Follow : TLinks::Replace;
  if (const int error = ReplaceableError(destination, links); error != 0) {
    throw EFReplaceError(target, error);
  }
}

}  // namespace

void TAtomicFile::CheckTarget(const std::string& target, TTargetRule rule) {
  CheckDestination(target, DestinationOf(target, rule), rule);
}

TAtomicFile::TAtomicFile(std::string target, TTargetRule rule)
    : target_(std::move(target)), rule_(rule), destination_(DestinationOf(target_, rule)) {
  CheckDestination(target_, destination_, rule_);
  folder_ = ExtractFilePath(destination_);
  const int created = CreateTemporaryFile(folder_, temporary_);
  // Errors name the file the user asked for, not our temporary one.
  if (temporary_.file == nullptr) throw EFCreateError(target_, created);
  stream_.reset(new TFileStream(target_, temporary_.file, TFileStream::TAdoptTag{}));
  // Owner and mode now, so that the file is never more open to others than the old one while
  // it is written; the set-ID bits once it is (Sync).
  if (const int error = CopyOwnerAndMode(temporary_.file, destination_, TSetId::Leave);
      error != 0) {
    Discard();
    throw EFCreateError(target_, error);
  }
}

TAtomicFile::~TAtomicFile() {
  if (!committed_) Discard();
}

void TAtomicFile::Commit() {
  Replace();
  if (const int error = SyncFolder(folder_); error != 0) throw EWriteError(target_, error);
}

void TAtomicFile::StartSync() {
  if (synced_) return;
  std::FILE* file = stream_->CFile();
  if (std::fflush(file) != 0) {
    const int error = errno;
    Discard();
    throw EWriteError(target_, error);
  }
  StartSyncCFile(file);
}

void TAtomicFile::Sync() {
  if (synced_) return;
  DiscardOnError([&] {
    // After the last write and before the sync, so that the mode, set-ID bits and all, goes
    // to the disk with the bytes.
    if (std::fflush(stream_->CFile()) != 0) throw EWriteError(target_, errno);
    if (const int error = CopyOwnerAndMode(stream_->CFile(), destination_, TSetId::Keep);
        error != 0) {
      throw EWriteError(target_, error);
    }
    stream_->Flush();
  });
  synced_ = true;
}

void TAtomicFile::Replace() {
  Sync();
  if (last_check_) DiscardOnError(last_check_);
  if (rule_ == TTargetRule::MustBeNew) {
    // The name is taken in the same step that checks it is free.
    DiscardOnError([&] {
      identity_ = IdentityOf(stream_->CFile());
      if (const int error = PlaceTemporaryFile(temporary_, destination_); error != 0) {
        throw EFCreateError(target_, error);
      }
    });
    committed_ = true;
    stream_->Close();
    return;
  }
  DiscardOnError([&] {
    // The unnamed file gets its name only now, with every byte on the disk.
    if (const int error = NameTemporaryFile(temporary_, folder_); error != 0) {
      throw EFCreateError(target_, error);
    }
    identity_ = IdentityOf(stream_->CFile());
    stream_->Close();
  });
  if (const int error = ReplaceFile(temporary_.path, destination_); error != 0) {
    Discard();
    throw EFReplaceError(target_, error);
  }
  ForgetTemporaryFile(temporary_);
  committed_ = true;
}

void TAtomicFile::DiscardOnError(const std::function<void()>& step) {
  try {
    step();
  } catch (const EWriteError& error) {
    Discard();
    throw EWriteError(target_, error.ErrorNumber());
  } catch (...) {
    Discard();
    throw;
  }
}

void TAtomicFile::Discard() noexcept {
  stream_.reset();
  RemoveTemporaryFile(temporary_);
  temporary_ = {};
}

}  // namespace dat
