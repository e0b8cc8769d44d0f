// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// A file as a byte stream: opened for reading, or created new (an existing file of that name
// is truncated). Buffered; Flush and Close report what the buffer could not write.
//
// Only regular files are opened for reading, and opening never waits: a FIFO, a socket or a
// device is refused at once with EFOpenError ("Not a regular file"), a folder likewise ("Is a
// directory").
#include <cstdio>
#include <memory>
#include <string>

#include "platform/background_sync.h"
#include "platform/file_system.h"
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

  // For a file opened for reading: its size when it was opened. Some files (those of /proc)
  // hold more than they claim; reading to the end finds all of it.
  [[nodiscard]] std::int64_t Size() const override { return size_; }
  [[nodiscard]] std::int64_t Position() const override { return position_; }
  void Seek(std::int64_t offset) override;
  // EReadError when the system reports a read error; fewer bytes only at the end.
  [[nodiscard]] std::size_t Read(std::span<std::uint8_t> buffer) override;
  void Write(std::span<const std::uint8_t> bytes) override;

  // Hands every written byte to the operating system and has it start putting them on the
  // disk, on a thread of its own while this one goes on (background_sync.h); EWriteError when
  // they cannot be handed over, or an earlier such sync failed.
  void StartWriteBack() override;
  // Hands every written byte to the operating system and asks it to put them on the disk;
  // EWriteError when that fails, or failed for a sync that StartWriteBack began.
  void Flush();
  // Flushes and closes; EWriteError when the last bytes could not be written. Later calls do
  // nothing. The destructor closes too but cannot report.
  void Close();

  [[nodiscard]] const std::string& Path() const { return path_; }
  // For a file opened for reading: which file it is and its state when it was opened.
  [[nodiscard]] const TFileIdentity& Identity() const { return identity_; }

 private:
  friend class TAtomicFile;
  // Takes over a file already open for writing (a temporary file), known to the user as `path`.
  struct TAdoptTag {};
  TFileStream(std::string path, std::FILE* file, TAdoptTag);
  // The open file, for what the atomic save does with it besides writing.
  [[nodiscard]] std::FILE* CFile() const { return file_; }

  std::string path_;
  TFileIdentity identity_;
  std::FILE* file_ = nullptr;
  std::int64_t size_ = 0;
  std::int64_t position_ = 0;
  bool writing_ = false;
  // The sync of the bytes written so far that runs beside the writing; waited for before the
  // file closes.
  TBackgroundSync background_;
};

}  // namespace dat
