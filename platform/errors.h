// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#pragma once
// The platform's errors. Every error of the program derives from Exception and carries the
// message that the default error display shows; the kinds below let callers tell apart what
// went wrong (a file, damaged data, a size the format cannot hold) without looking at texts.
#include <exception>
#include <string>
#include <string_view>

namespace dat {

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  [[nodiscard]] const std::string& Message() const noexcept { return message_; }
  [[nodiscard]] const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// A file could not be opened, created, written or put in place. The path is the file the user
// named (empty when the stream does not know it); the error number is the system's (0 when the
// system gave none, as for a short write).
class EFileError : public Exception {
 public:
  EFileError(std::string message, std::string path, int error_number)
      : Exception(std::move(message)), path_(std::move(path)), error_number_(error_number) {}
  [[nodiscard]] const std::string& Path() const noexcept { return path_; }
  [[nodiscard]] int ErrorNumber() const noexcept { return error_number_; }

 private:
  std::string path_;
  int error_number_;
};

// Bytes that do not hold what they claim: a section that does not decode, a checksum that does
// not match, a file that ends inside a section.
class EDamagedData : public Exception {
 public:
  using Exception::Exception;
};

// Bytes, or a section made of them, larger than the format can store.
class ETooLarge : public Exception {
 public:
  using Exception::Exception;
};

// A read that had to be complete fell short.
class EReadError : public Exception {
 public:
  EReadError();
};

// A write did not take all its bytes (disk full, file too large, device error).
class EWriteError : public EFileError {
 public:
  explicit EWriteError(std::string path = {}, int error_number = 0);
};

// A file could not be opened for reading.
class EFOpenError : public EFileError {
 public:
  EFOpenError(std::string_view path, int error_number);
};

// A file could not be created.
class EFCreateError : public EFileError {
 public:
  EFCreateError(std::string_view path, int error_number);
};

// A finished temporary file could not take the place of its target, or the target is
// something a save must not replace (a folder, a FIFO, a device).
class EFReplaceError : public EFileError {
 public:
  EFReplaceError(std::string_view path, int error_number);
};

// A file could not be locked for a change, or another program holds its lock.
class EFLockError : public EFileError {
 public:
  EFLockError(std::string_view path, int error_number);
};

// An allocation failed.
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory();
};

// Error numbers of the platform's own, beside the system's (which are all positive), for what
// the system does not call an error.
// The path names something that is not a regular file or a folder (a FIFO, a socket, a device):
// the program neither reads it as a file nor replaces it.
inline constexpr int kNotRegularFile = -1;
// Another program holds the lock of the file, and the caller asked not to wait for it.
inline constexpr int kLockedElsewhere = -2;
// The path leads through a symbolic link in a shared folder (sticky and writable by everyone,
// as /tmp) that neither this user nor the folder's owner made: another user may have planted
// it there to have the save overwrite a file of theirs choosing, so it is not followed. The
// rule is the one Linux applies itself where fs.protected_symlinks is on.
inline constexpr int kUntrustedLink = -3;

// The error's message, with the system's reason where the message itself does not give it: a
// write error becomes "Stream write error (No space left on device)". For the front ends that
// may say more than the fixed texts (datpack); the window shows Message().
[[nodiscard]] std::string MessageWithReason(const Exception& error);

// The operating system's text for an error number (or the platform's own text for the numbers
// above), as the second "%s" of the file errors.
[[nodiscard]] std::string SystemErrorText(int error_number);

}  // namespace dat
