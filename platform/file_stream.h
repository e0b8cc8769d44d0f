#pragma once
// A file as a byte stream: opened for reading, or created new (an existing file of that name
// is truncated). Buffered; Flush and Close report what the buffer could not write.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/stream.h"

namespace dat {

class TFileStream : public TStream {
 public:
  enum class TMode { OpenRead, Create };

  // EFOpenError or EFCreateError, with the path and the system's reason, when it fails.
  TFileStream(const std::string& path, TMode mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  [[nodiscard]] std::int64_t Size() const override { return size_; }
  [[nodiscard]] std::int64_t Position() const override { return position_; }
  void Seek(std::int64_t offset) override;
  [[nodiscard]] std::size_t Read(std::span<std::uint8_t> buffer) override;
  void Write(std::span<const std::uint8_t> bytes) override;

  // Hands every written byte to the operating system and asks it to put them on the disk.
  void Flush();
  // Flushes and closes; EWriteError when the last bytes could not be written. Later calls do
  // nothing. The destructor closes too but cannot report.
  void Close();

  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  friend class TAtomicFile;
  // Opens with exclusive creation: fails when the file exists. Used for temporary files.
  struct TCreateNewTag {};
  TFileStream(const std::string& path, TCreateNewTag);

  std::string path_;
  std::FILE* file_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
  bool writing_ = false;
};

}  // namespace dat
