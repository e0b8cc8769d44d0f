#include "platform/atomic_file.h"

#include <chrono>
#include <cstdio>
#include <random>

#include "platform/errors.h"
#include "platform/file_system.h"

namespace dat {

namespace {

std::string TemporaryName(const std::string& target, unsigned attempt) {
  static thread_local std::mt19937_64 random(
      std::random_device{}() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%08x%u.tmp", static_cast<unsigned>(random()), attempt);
  return target + suffix;
}

}  // namespace

TAtomicFile::TAtomicFile(std::string target) : target_(std::move(target)) {
  // A name that already exists is never reused: exclusive creation, a few fresh tries.
  for (unsigned attempt = 0;; ++attempt) {
    temporary_ = TemporaryName(target_, attempt);
    try {
      stream_.reset(new TFileStream(temporary_, TFileStream::TCreateNewTag{}));
      break;
    } catch (const EFCreateError& error) {
      if (attempt >= 8 || !FileExists(temporary_)) {
        // Report the file the user asked for, not our temporary name.
        throw EFCreateError(target_, error.ErrorNumber());
      }
    }
  }
  CopyPermissions(stream_->file_, target_);
}

TAtomicFile::~TAtomicFile() {
  if (!committed_) Discard();
}

void TAtomicFile::Commit() {
  try {
    stream_->Flush();
    stream_->Close();
  } catch (const EWriteError& error) {
    Discard();
    // The same error, about the file the user asked for rather than our temporary name.
    throw EWriteError(target_, error.ErrorNumber());
  } catch (...) {
    Discard();
    throw;
  }
  if (const int error = ReplaceFile(temporary_, target_); error != 0) {
    Discard();
    throw EFReplaceError(target_, error);
  }
  committed_ = true;
}

void TAtomicFile::Discard() noexcept {
  stream_.reset();
  RemoveFile(temporary_);
}

}  // namespace dat
