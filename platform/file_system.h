// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The file helpers of the platform, and the few system calls behind the streams. Paths are
// UTF-8 strings; the Windows forms convert them to UTF-16 for the system.
//
// Questions (does it exist, is it the same file, what is its identity) answer with a bool or
// an empty value, and so does RemoveFile, a clean-up whose failure no caller reports. Every
// other call that can fail returns an error number: 0 when it succeeded, else the system's error
// number (errno's, on Windows too) or one of the platform's own (errors.h); what it yields besides
// goes to an argument taken by reference. The one number goes straight into the file errors, which
// carry it, so no call has a second way of saying why it failed.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace dat {

// Whether the path names a regular file (links followed).
[[nodiscard]] bool FileExists(const std::string& path);
// Whether anything at all has that name: a file, a folder, a FIFO, a device, or a symbolic
// link, even one that points nowhere.
[[nodiscard]] bool PathExists(const std::string& path);
[[nodiscard]] bool FolderExists(const std::string& path);
// True when both paths name one existing file, however they are spelled (links, "..", case
// where the file system ignores it).
[[nodiscard]] bool SameFile(const std::string& a, const std::string& b);
// The folder with its trailing separator, added when it has none ("" stays "").
[[nodiscard]] std::string WithTrailingSeparator(std::string_view folder);
// Removes a file; false when it could not (it did not exist, or the system refused).
bool RemoveFile(const std::string& path);
// The folder part of a path, with its trailing separator ("/a/b/c.dat" -> "/a/b/"); empty
// when the path names no folder.
[[nodiscard]] std::string ExtractFilePath(std::string_view path);
// The path with the extension of its last component removed ("/a/b.c/d.dat" -> "/a/b.c/d");
// unchanged when that component has no extension.
[[nodiscard]] std::string PathWithoutExtension(std::string_view path);
// The full path of the running program's executable; empty if the system does not tell.
[[nodiscard]] std::string ExecutablePath();

// Which file a path names, and in what state: enough to tell that another program has
// replaced it (a new file in its place) or written to it (a new size or modification time)
// since it was last seen. Windows has no inode; there device and inode stay 0.
struct TFileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;

  bool operator==(const TFileIdentity&) const = default;
};
// The identity of the file that `path` names now, links followed; none when it names nothing
// (or nothing that can be looked at).
[[nodiscard]] std::optional<TFileIdentity> IdentityOf(const std::string& path);
// The identity of an open file; all zero when it cannot be looked at (a closed descriptor).
[[nodiscard]] TFileIdentity IdentityOf(std::FILE* file);
// Whether an open stream is a regular file: not a pipe, a terminal, a socket or a device.
[[nodiscard]] bool IsRegularFile(std::FILE* file);
// Whether two identities are one file, whatever its state: the same device and inode (volume
// and file index on Windows). An identity of all zeros names no file and is never the same.
[[nodiscard]] bool SameFile(const TFileIdentity& a, const TFileIdentity& b);

// Moves `from` onto `to` in one step, replacing `to` if it exists: a reader sees the old file
// or the new one, never a mix. Returns 0 or the system's error number.
int ReplaceFile(const std::string& from, const std::string& to);
// Puts the folder's own entries (a name just given or replaced) on the disk, so that a crash
// cannot bring an old file back. 0 or the system's error number; 0 also where the system
// cannot sync a folder or does not let the program read it.
int SyncFolder(const std::string& folder);

// What a save writes to when it is asked to write `path`: the path itself, or, where it is a
// symbolic link, the file the link points to, followed link by link (a relative link from
// the folder of the link), so that the save replaces that file and the link stays a link.
// That file, in `destination`, need not exist yet (a link that points nowhere names the file
// to create). 0, or the system's error number (ELOOP for links that point at each other), or
// kUntrustedLink for a link that the rule of shared folders says not to follow: one in a
// folder that is sticky and writable by everyone, made by neither this user nor the folder's
// owner.
[[nodiscard]] int FollowLinks(const std::string& path, std::string& destination);
// Whether files may be written into the folder `folder` by way of that path: 0, or
// kUntrustedLink when the way leads through a link that the same rule says not to follow (at
// any part of the path, and in what the links on the way point to), with `link` naming that
// link as it was reached; ELOOP for links that point at each other. The way ends where a part
// does not exist yet: MakeFolders checks each folder it finds there rather than makes. Windows
// has no such shared folders: there it is always 0.
[[nodiscard]] int CheckFolderLinks(const std::string& folder, std::string& link);
// Whether a save may put a new file in the place of `path`: 0 when it names a regular file or
// nothing; EISDIR for a folder; kNotRegularFile for a FIFO, a socket or a device, which a
// regular file must never replace. With TLinks::Follow a link counts as what it leads to;
// with TLinks::Replace a link is itself what the new file replaces, and so always may be.
enum class TLinks { Follow, Replace };
[[nodiscard]] int ReplaceableError(const std::string& path, TLinks links = TLinks::Follow);

// How many files the program may have open at once (the process's descriptor limit); 0 when
// the system sets no limit.
[[nodiscard]] std::size_t DescriptorLimit();

// The C runtime underneath TFileStream: `file` opened with `mode` ("rb", "wb", or "wbx" to
// fail when the file exists). 0 or the system's error number; `file` stays null on an error.
[[nodiscard]] int OpenCFile(const std::string& path, const char* mode, std::FILE*& file);

// An existing file opened for reading: the file and its size and identity. 0, or why not (the
// system's error number, EISDIR for a folder, kNotRegularFile for a FIFO, a socket or a
// device), and then `file` is null. Opening never waits: not for a FIFO without a writer, nor
// for a device or a terminal, which are refused once they are open.
struct TOpenedFile {
  std::FILE* file = nullptr;
  std::int64_t size = 0;
  TFileIdentity identity;
};
[[nodiscard]] int OpenFileForReading(const std::string& path, TOpenedFile& opened);

// A new, empty file in `folder` for a save to fill, never one that existed before. On Linux it
// has no name at all until NameTemporaryFile gives it one, so a save that is killed leaves
// nothing behind; elsewhere, and where the folder's file system cannot do that, it gets a
// name at once. The name is short and random, so it fits the folder whatever the length of
// the target's name. 0 or the system's error number; `file` is null when it cannot be created.
struct TTemporaryFile {
  std::FILE* file = nullptr;
  std::string path;  // empty while the file has no name
  int noted = -1;    // the slot of its name among those a signal removes (temporary_names.h)
};
[[nodiscard]] int CreateTemporaryFile(const std::string& folder, TTemporaryFile& temporary);
// Gives a temporary file without a name a fresh short one in `folder`, just before it takes
// the target's place. 0 or the system's error number; `temporary.path` holds the name.
int NameTemporaryFile(TTemporaryFile& temporary, const std::string& folder);
// Puts the temporary file in place as `to`, but only while no file, folder or link has that
// name: exactly one of several programs that do this at once succeeds, and the others get
// EEXIST and change nothing. An unnamed temporary file gets `to` as its first name; a named
// one is renamed without replacing (or linked, then its old name removed, where the file
// system cannot rename that way). 0 or the system's error number.
int PlaceTemporaryFile(TTemporaryFile& temporary, const std::string& to);
// Removes a temporary file's name, if it has one, and forgets it among the names a signal
// removes.
void RemoveTemporaryFile(TTemporaryFile& temporary);
// The temporary file has taken its target's place under its name: that name is no longer a
// temporary one.
void ForgetTemporaryFile(TTemporaryFile& temporary);

// Moves the stream to `offset` from the start. 0 or the system's error number.
int CFileSeek(std::FILE* file, std::int64_t offset);
// Asks the system to put the written bytes on the disk, and waits. 0 or the system's error
// number.
int SyncCFile(std::FILE* file);
// Asks the system to start putting the bytes already handed to it on the disk, and returns at
// once (Linux; elsewhere it does nothing). Only a head start for SyncCFile, which still waits
// and reports: when many files start first, the disk takes their writes together.
void StartSyncCFile(std::FILE* file);
// What the system knows an open file by (its descriptor, or on Windows its handle), for a sync
// run on another thread than the one writing through the FILE: the FILE itself is not shared.
using TSyncTarget = std::intptr_t;
[[nodiscard]] TSyncTarget SyncTargetOf(std::FILE* file);
// Asks the system to put the bytes handed to it for the file on the disk, and waits; what only
// the file's times need may be left to SyncCFile. May run while another thread writes to the
// file. 0 or the system's error number.
int SyncFileData(TSyncTarget target);
// Gives `file` the permission bits of the regular file at `like`, when that exists, and its
// owner and group where the program may set them (POSIX only: a program that may not give a
// file away keeps it as its own). A link at `like` is not followed and lends nothing: the file
// gets the mode a new file gets. The set-user-ID and set-group-ID bits only with TSetId::Keep: the
// system clears them whenever a program other than root writes to the file, so they are given
// once the last byte is written; before that the file has the other bits only. 0 or the
// system's error number.
enum class TSetId { Leave, Keep };
int CopyOwnerAndMode(std::FILE* file, const std::string& like, TSetId set_id);

}  // namespace dat
