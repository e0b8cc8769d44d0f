// SPDX-License-Identifier: MIT
#include "platform/atomic_file.h"

#include <cerrno>
#include <cstdio>

#include "platform/errors.h"

namespace dat {

namespace {

// The file that a save of `target` replaces. EFCreateError naming the target when its links
// cannot be followed (they point at each other).
std::string DestinationOf(const std::string& target) {
  int error = 0;
  std::string destination = FollowLinks(target, error);
  if (error != 0) throw EFCreateError(target, error);
  return destination;
}

}  // namespace

void TAtomicFile::CheckTarget(const std::string& target) {
  if (const int error = ReplaceableError(DestinationOf(target)); error != 0) {
    throw EFReplaceError(target, error);
  }
}

TAtomicFile::TAtomicFile(std::string target)
    : target_(std::move(target)), destination_(DestinationOf(target_)) {
  if (const int error = ReplaceableError(destination_); error != 0) {
    throw EFReplaceError(target_, error);
  }
  folder_ = ExtractFilePath(destination_);
  temporary_ = CreateTemporaryFile(folder_);
  // Errors name the file the user asked for, not our temporary one.
  if (temporary_.file == nullptr) throw EFCreateError(target_, temporary_.error);
  stream_.reset(new TFileStream(target_, temporary_.file, TFileStream::TAdoptTag{}));
  if (const int error = CopyOwnerAndMode(temporary_.file, destination_); error != 0) {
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
  DiscardOnError([&] { stream_->Flush(); });
  synced_ = true;
}

void TAtomicFile::Replace() {
  Sync();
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
  if (!temporary_.path.empty()) RemoveFile(temporary_.path);
  temporary_ = {};
}

}  // namespace dat
