#include "platform/file_stream.h"

#include <cerrno>
#include <stdexcept>

#include "platform/errors.h"
#include "platform/file_system.h"

namespace dat {

TFileStream::TFileStream(const std::string& path, TMode mode)
    : path_(path), writing_(mode == TMode::Create) {
  errno = 0;
  file_ = OpenCFile(path, writing_ ? "wb" : "rb");
  if (file_ == nullptr) {
    const int error = errno;
    if (writing_) throw EFCreateError(path, error);
    throw EFOpenError(path, error);
  }
  if (!writing_) {
    const std::int64_t size = CFileSize(file_);
    if (size < 0) {
      const int error = errno;
      std::fclose(file_);
      file_ = nullptr;
      throw EFOpenError(path, error);
    }
    size_ = size;
  }
}

TFileStream::TFileStream(const std::string& path, TCreateNewTag) : path_(path), writing_(true) {
  errno = 0;
  file_ = OpenCFile(path, "wbx");
  if (file_ == nullptr) throw EFCreateError(path, errno);
}

TFileStream::~TFileStream() {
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
  return count;
}

void TFileStream::Write(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  if (file_ == nullptr || !writing_) throw EWriteError(path_);
  const std::size_t count = std::fwrite(bytes.data(), 1, bytes.size(), file_);
  position_ += static_cast<std::int64_t>(count);
  if (position_ > size_) size_ = position_;
  if (count != bytes.size()) throw EWriteError(path_, errno);
}

void TFileStream::Flush() {
  if (file_ == nullptr || !writing_) return;
  if (std::fflush(file_) != 0 || !SyncCFile(file_)) throw EWriteError(path_, errno);
}

void TFileStream::Close() {
  if (file_ == nullptr) return;
  std::FILE* file = file_;
  file_ = nullptr;
  if (!writing_) {
    std::fclose(file);
    return;
  }
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  if (!flushed || !closed) throw EWriteError(path_, errno);
}

}  // namespace dat
