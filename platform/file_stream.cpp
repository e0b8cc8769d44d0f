// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "platform/file_stream.h"

#include <cerrno>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/file_system.h"

namespace dat {

// Wraps a C FILE as a byte stream that either reads or writes, as fixed at construction in
// writing_. Written bytes go to the C buffer, then by fflush to the system, and by a sync to the
// disk. A null file_ marks a closed stream: reads then return 0, while seeks and non-empty writes
// throw. Call Close before destruction, since only it can report a failed last write.
TFileStream::TFileStream(const std::string& path, TMode mode)
    : path_(path), writing_(mode == TMode::Create) {
  if (writing_) {
    const int error = OpenCFile(path, "wb", file_);
    if (file_ == nullptr) throw EFCreateError(path, error);
    return;
  }
  TOpenedFile opened;
  const int error = OpenFileForReading(path, opened);
  if (opened.file == nullptr) throw EFOpenError(path, error);
  file_ = opened.file;
  size_ = opened.size;
  identity_ = opened.identity;
}

// Takes ownership of `file`; size and position start at 0, so it must be empty and at its start.
TFileStream::TFileStream(std::string path, std::FILE* file, TAdoptTag)
    : path_(std::move(path)), file_(file), writing_(true) {}

TFileStream::~TFileStream() {
  // The sync must end before fclose gives up the descriptor it works on.
  static_cast<void>(background_.Wait());
  if (file_ != nullptr) std::fclose(file_);
}

void TFileStream::Seek(std::int64_t offset) {
  if (offset < 0) throw std::invalid_argument("negative stream position");
  if (file_ == nullptr || CFileSeek(file_, offset) != 0) throw EReadError();
  position_ = offset;
}

std::size_t TFileStream::Read(std::span<std::uint8_t> buffer) {
  if (file_ == nullptr || writing_ || buffer.empty()) return 0;
  const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), file_);
  position_ += static_cast<std::int64_t>(count);
  // A failing disk is not the end of the file: whoever reads on would take the bytes so far
  // for all of them.
  if (count < buffer.size() && std::ferror(file_) != 0) throw EReadError();
  return count;
}

void TFileStream::Write(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  if (file_ == nullptr || !writing_) throw EWriteError(path_);
  const std::size_t count = std::fwrite(bytes.data(), 1, bytes.size(), file_);
  position_ += static_cast<std::int64_t>(count);
  // Rewriting earlier bytes leaves the size alone: with 100 written, Seek(0) and 10 more give
  // position 10, size 100.
  if (position_ > size_) size_ = position_;
  if (count != bytes.size()) throw EWriteError(path_, errno);
}

void TFileStream::StartWriteBack() {
  if (file_ == nullptr || !writing_) return;
  // A sync covers only what the system holds, so the C buffer is emptied first.
  if (std::fflush(file_) != 0) throw EWriteError(path_, errno);
  if (const int error = background_.Start(file_, size_); error != 0)
    throw EWriteError(path_, error);
}

void TFileStream::Flush() {
  if (file_ == nullptr || !writing_) return;
  int error = std::fflush(file_) != 0 ? errno : 0;
  // Wait runs even after a failed fflush; the first error is the one reported.
  if (const int earlier = background_.Wait(); error == 0) error = earlier;
  if (error == 0) error = SyncCFile(file_);
  if (error != 0) throw EWriteError(path_, error);
}

void TFileStream::Close() {
  if (file_ == nullptr) return;
  // A sync that StartWriteBack began failed: bytes written are not on the disk.
  const int earlier = background_.Wait();
  std::FILE* file = file_;
  // Cleared before anything can throw, so the destructor never closes the file twice.
  file_ = nullptr;
  if (!writing_) {
    std::fclose(file);
    return;
  }
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if (!flushed || !closed) throw EWriteError(path_, errno);
  if (earlier != 0) throw EWriteError(path_, earlier);
}

}  // namespace dat
