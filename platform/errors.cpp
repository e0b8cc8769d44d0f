// SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
// SPDX-License-Identifier: MIT
#include "platform/errors.h"

#include <cstring>

#include "platform/format.h"
#include "platform/platform_texts.h"

namespace dat {

namespace {

// "Cannot open file "PATH". REASON" and its kin.
std::string FileMessage(TFormatText<std::string_view, std::string_view> pattern,
                        std::string_view path, int error_number) {
  // The reason is looked up while the exception is being built, so the message is complete before
  // it is thrown.
  return Format(pattern, path, SystemErrorText(error_number));
}

}  // namespace

EReadError::EReadError() : Exception(std::string(texts::kStreamReadError)) {}

// Unlike the errors below, the message is the fixed text alone; the number is only stored, for
// MessageWithReason to turn into words.
EWriteError::EWriteError(std::string path, int error_number)
    : EFileError(std::string(texts::kStreamWriteError), std::move(path), error_number) {}

// The path is copied into the base, because the view may not outlive the throw.
EFOpenError::EFOpenError(std::string_view path, int error_number)
    : EFileError(FileMessage(texts::kCannotOpenFile, path, error_number), std::string(path),
                 error_number) {}

EFCreateError::EFCreateError(std::string_view path, int error_number)
    : EFileError(FileMessage(texts::kCannotCreateFile, path, error_number), std::string(path),
                 error_number) {}

EFReplaceError::EFReplaceError(std::string_view path, int error_number)
    : EFileError(FileMessage(texts::kCannotReplaceFile, path, error_number), std::string(path),
                 error_number) {}

// With kLockedElsewhere (-2) from LockOnce, the reason becomes the platform's own text, not a
// system one.
EFLockError::EFLockError(std::string_view path, int error_number)
    : EFileError(FileMessage(texts::kCannotLockFile, path, error_number), std::string(path),
                 error_number) {}

EOutOfMemory::EOutOfMemory() : Exception(std::string(texts::kOutOfMemory)) {}

std::string MessageWithReason(const Exception& error) {
  // A pointer cast gives null for other kinds; file errors built through FileMessage already
  // contain their reason, which would otherwise appear twice.
  const auto* write_error = dynamic_cast<const EWriteError*>(&error);
  if (write_error == nullptr || write_error->ErrorNumber() == 0) return error.Message();
  return error.Message() + " (" + SystemErrorText(write_error->ErrorNumber()) + ")";
}

std::string SystemErrorText(int error_number) {
  // The platform's negative numbers must be caught before strerror, which knows only the system's;
  // a new one needs its own line here.
  if (error_number == kNotRegularFile) return std::string(texts::kNotRegularFile);
  if (error_number == kLockedElsewhere) return std::string(texts::kLockedElsewhere);
  if (error_number == kUntrustedLink) return std::string(texts::kUntrustedLink);
  return std::strerror(error_number);
}

}  // namespace dat
