#pragma once
// The file helpers of the platform, and the few system calls behind the streams. Paths are
// UTF-8 strings; the Windows forms convert them to UTF-16 for the system.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace dat {

[[nodiscard]] bool FileExists(const std::string& path);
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

// Moves `from` onto `to` in one step, replacing `to` if it exists: a reader sees the old file
// or the new one, never a mix. Returns 0 or the system's error number.
int ReplaceFile(const std::string& from, const std::string& to);

// The C runtime underneath TFileStream.
std::FILE* OpenCFile(const std::string& path, const char* mode);
std::int64_t CFileSize(std::FILE* file);  // -1 on failure, errno set
int CFileSeek(std::FILE* file, std::int64_t offset);
bool SyncCFile(std::FILE* file);  // asks the system to put written bytes on the disk
// Gives `file` the permission bits of the file at `like`, when that exists (POSIX only).
void CopyPermissions(std::FILE* file, const std::string& like);

}  // namespace dat
