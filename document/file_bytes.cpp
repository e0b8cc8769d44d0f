// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "document/file_bytes.h"

#include <algorithm>
#include <optional>

#include "document/document_texts.h"
#include "platform/atomic_file.h"
#include "platform/file_lock.h"
#include "platform/file_stream.h"
#include "platform/format.h"
#include "platform/memory_stream.h"

namespace dat {

namespace {

// Loads files whole and replaces them with new bytes, counting a save as done only once the file
// has been read again and compared. CheckSaveTarget and SaveFileBytes take their target rule from
// the same function, so the early check refuses by the rule the save applies. The save locks,
// writes and commits inside an inner scope, and the comparison starts after that scope has ended.
TTargetRule RuleFor(TIfExists if_exists) {
  return if_exists == TIfExists::Keep ? TTargetRule::MustBeNew : TTargetRule::FollowLinks;
}

}  // namespace

ENotWrittenBack::ENotWrittenBack(const std::string& path)
    : Exception(Format(texts::kNotWrittenBack, path)) {}

TWholeFile LoadWholeFile(const std::string& path) {
  TFileStream file(path, TFileStream::TMode::OpenRead);
  TWholeFile loaded;
  // Asked of the open stream rather than the path, which may name another file by now.
  loaded.identity = file.Identity();
  loaded.bytes = ReadToEnd(file);
  return loaded;
}

bool NamesFile(const std::string& path, const TFileIdentity& identity) {
  const std::optional<TFileIdentity> named = IdentityOf(path);
  return named && SameFile(identity, *named);
}

void CheckSaveTarget(const std::string& path, TIfExists if_exists) {
  TAtomicFile::CheckTarget(path, RuleFor(if_exists));
}

void SaveFileBytes(const std::string& path, std::span<const std::uint8_t> bytes,
                   TIfExists if_exists, const TLastCheck& last_check) {
  {
    // Declared before the target, so the lock outlasts it; stays empty when there is no file to
    // lock.
    std::optional<TFileLock> lock;
    if (FileExists(path)) lock.emplace(path, TFileLock::TWait::Block);
    TAtomicFile target(path, RuleFor(if_exists));
    if (last_check) target.SetLastCheck([&] { last_check(target.Destination()); });
    target.Stream().Write(bytes);
    target.Commit();
  }
  TMemoryStream written;
  written.LoadFromFile(path);
  const std::span<const std::uint8_t> held = written.Bytes();
  // Lengths are compared too, so a file cut short fails. The old file is already replaced when
  // this throws.
  if (!std::equal(held.begin(), held.end(), bytes.begin(), bytes.end())) {
    throw ENotWrittenBack(path);
  }
}

}  // namespace dat
