#pragma once
// Safe saving: the new content goes to a temporary file beside the target, and only once its
// last byte is written and on the disk does it take the target's place, in one step. Until
// then the old file is untouched; a failed or abandoned save removes the temporary file.
#include <memory>
#include <string>

#include "platform/file_stream.h"

namespace dat {

class TAtomicFile {
 public:
  // Creates the temporary file; EFCreateError naming the target when that is impossible.
  explicit TAtomicFile(std::string target);
  // Removes the temporary file unless Commit succeeded.
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // Where the new content is written.
  [[nodiscard]] TStream& Stream() { return *stream_; }
  // Flushes, syncs and closes the temporary file and moves it onto the target. EWriteError or
  // EFReplaceError when that fails; the target is then as it was and the temporary file gone.
  void Commit();

  [[nodiscard]] const std::string& Target() const { return target_; }
  [[nodiscard]] const std::string& TemporaryPath() const { return temporary_; }

 private:
  void Discard() noexcept;

  std::string target_;
  std::string temporary_;
  std::unique_ptr<TFileStream> stream_;
  bool committed_ = false;
};

}  // namespace dat
