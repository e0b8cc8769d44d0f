// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// Safe saving: the new content goes to a temporary file beside the target, and only once its
// last byte is written and on the disk does it take the target's place, in one step. Until
// then the old file is untouched; a failed or abandoned save removes the temporary file.
//
// What the target is, and the rule the caller gives, decide where that happens:
// - TTargetRule::FollowLinks, for the DAT file the user named: a symbolic link is followed, so
//   the file it points to is replaced (the temporary file lies in that file's folder) and the
//   link stays a link; but never a link that another user made in a shared folder (sticky and
//   writable by everyone, as /tmp), which may have been planted to have the save overwrite a
//   file of that user's choosing (kUntrustedLink).
// - TTargetRule::ReplaceLinks, for a file written under a name the program proposed (Extract):
//   a link at the name is itself replaced by the new file, and what it pointed to is untouched.
// - TTargetRule::MustBeNew: the new file takes the name only while nothing has it, checked in
//   the same step that gives the name, so that of several programs creating one name at once
//   exactly one succeeds and the others fail with EEXIST and leave nothing.
// A target that exists and is not a regular file (a folder, a FIFO, a device) is never
// replaced; that is known before anything is written. The new file keeps the old one's
// permission bits, and its owner and group where the program may set them; the set-ID bits
// are given after the last byte is written, since a write by anyone but root clears them. It
// is a new file all the same: other hard links to the old one keep the old content.
//
// On Linux the temporary file has no name until just before the rename, so a save that is
// killed leaves nothing behind; where the folder's file system cannot do that it is named at
// once, with a short random name that fits the folder whatever the target's length, and that
// name is removed if a signal ends the program (temporary_names.h).
#include <functional>
#include <memory>
#include <string>

#include "platform/file_stream.h"
#include "platform/file_system.h"

namespace dat {

enum class TTargetRule { FollowLinks, ReplaceLinks, MustBeNew };

class TAtomicFile {
 public:
  // Creates the temporary file. EFReplaceError naming the target when the target must not be
  // replaced (a folder: "Is a directory"; a FIFO or a device: "Not a regular file"; a link
  // not to be followed: kUntrustedLink's text); EFCreateError naming the target when the
  // temporary file cannot be made, or, with MustBeNew, when the name is taken ("File exists").
  explicit TAtomicFile(std::string target, TTargetRule rule = TTargetRule::FollowLinks);
  // Removes the temporary file unless Commit succeeded.
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // Refuses, as the constructor does, a target that a save must not replace; nothing is
  // created. For callers that have work to do before they write (compressing every section),
  // so that such a target fails before that work.
  static void CheckTarget(const std::string& target, TTargetRule rule = TTargetRule::FollowLinks);

  // Runs right before the new file takes the target's place, every byte of it on the disk:
  // whatever it throws abandons the save, the target as it was and the temporary file gone.
  // For the check that must come as late as it can: whether another program has replaced or
  // changed the target in the meantime.
  void SetLastCheck(std::function<void()> check) { last_check_ = std::move(check); }

  // Where the new content is written.
  [[nodiscard]] TStream& Stream() { return *stream_; }
  // Flushes, syncs and closes the temporary file and moves it onto the target. EWriteError,
  // EFCreateError or EFReplaceError when that fails; the target is then as it was and the
  // temporary file gone. The one exception: the target has been replaced but the folder could
  // not be synced afterwards (EWriteError; Committed() is then true), so the new name may not
  // survive a crash. Sync, Replace, then SyncFolder(Folder()).
  void Commit();

  // The steps of Commit, for a batch of files that puts every file's bytes on the disk before
  // any of them takes its target's place, and then syncs each folder once for all its files.
  //
  // Hands every written byte to the system and has it start putting them on the disk, without
  // waiting, so that a batch's files go to the disk together; nothing may be written after it.
  // EWriteError naming the target when the bytes cannot be handed over; the temporary file is
  // then gone.
  void StartSync();
  // Hands every written byte to the system and waits until they are on the disk; nothing may
  // be written after it. EWriteError naming the target when that fails; the temporary file is
  // then gone. Later calls do nothing.
  void Sync();
  // Syncs, unless Sync did, then names and closes the temporary file and moves it onto the
  // target: Commit without the folder's sync. Errors as Commit's, the target then as it was
  // and the temporary file gone; Committed() is true once it returns.
  void Replace();
  // The folder that Replace changes, for its sync: the destination's, with its separator;
  // empty for the current folder.
  [[nodiscard]] const std::string& Folder() const { return folder_; }

  [[nodiscard]] const std::string& Target() const { return target_; }
  // The file that is replaced: the target, or the file its links lead to.
  [[nodiscard]] const std::string& Destination() const { return destination_; }
  // The temporary file's name; empty while it has none (on Linux, until Commit).
  [[nodiscard]] const std::string& TemporaryPath() const { return temporary_.path; }
  // Whether the new file has taken the target's place.
  [[nodiscard]] bool Committed() const { return committed_; }
  // The new file's identity, once it has taken the target's place.
  [[nodiscard]] const TFileIdentity& Identity() const { return identity_; }

 private:
  // Runs a step of the save; when it fails the temporary file goes, and a write error names
  // the target rather than the temporary file.
  void DiscardOnError(const std::function<void()>& step);
  void Discard() noexcept;

  std::string target_;
  TTargetRule rule_;
  std::string destination_;
  std::string folder_;  // of the destination, with its separator; empty for the current folder
  TTemporaryFile temporary_;
  std::unique_ptr<TFileStream> stream_;
  TFileIdentity identity_;
  std::function<void()> last_check_;
  bool synced_ = false;
  bool committed_ = false;
};

}  // namespace dat
