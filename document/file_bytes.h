// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// A file read whole, and bytes made elsewhere (a salvaged DAT file) saved as a file under the
// rules of every save: the file's lock held while it is replaced, the new file put in place in
// one step, the shared-folder rule for links, and the new file read back from the disk and
// compared before the save counts as done.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/byte_buffer.h"
#include "platform/errors.h"
#include "platform/file_system.h"

namespace dat {

// What a save does when a file already has the name it writes: replaces it (the window's Save
// As has asked first), or keeps it and writes nothing (datpack create without -f), which is
// decided in the same step that puts the new file in place, so that a file that appears while
// the sections are compressed is kept too.
enum class TIfExists {
  Replace,
  Keep,  // EFCreateError with EEXIST, nothing written
};

// The new file does not hold, read back from the disk, the bytes that were saved.
class ENotWrittenBack : public Exception {
 public:
  explicit ENotWrittenBack(const std::string& path);
};

// The whole of a file, read to its end whatever size the system reports, and which file it
// was.
struct TWholeFile {
  TByteBuffer bytes;
  TFileIdentity identity;
};

// Reads the file at `path` whole. EFOpenError when it cannot be opened, EOutOfMemory when its
// bytes do not fit in memory, the stream's errors when it cannot be read.
[[nodiscard]] TWholeFile LoadWholeFile(const std::string& path);

// Whether `path` names the file that `identity` is, through any name or link.
[[nodiscard]] bool NamesFile(const std::string& path, const TFileIdentity& identity);

// Refuses, before any work is done, a name that a save must not replace, as the save itself
// would: EFReplaceError for a folder, a FIFO, a device or a link that another user made in a
// shared folder; with Keep, EFCreateError (EEXIST) when the name is taken.
void CheckSaveTarget(const std::string& path, TIfExists if_exists);

// Sees, right before the new file takes the name, where it goes (the file a link points to,
// or `path` itself): whatever it throws abandons the save.
using TLastCheck = std::function<void(const std::string& destination)>;

// Saves `bytes` as the file `path`, holding the file's lock (waiting for it) while it replaces
// an existing file, so that a rewrite of it running now is not lost without a word. Links are
// followed under the shared-folder rule. Then reads the file back: ENotWrittenBack when it does
// not hold the bytes. The errors of the save (EFReplaceError, EFCreateError, EWriteError, ...)
// otherwise, with the file that was there as it was.
void SaveFileBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                   TIfExists if_exists, const TLastCheck& last_check = {});

}  // namespace dat
