#include "platform/errors.h"

#include <cstring>

#include "platform/format.h"
#include "platform/platform_texts.h"

namespace dat {

EReadError::EReadError() : Exception(std::string(texts::kStreamReadError)) {}

EWriteError::EWriteError() : Exception(std::string(texts::kStreamWriteError)) {}

EFOpenError::EFOpenError(std::string_view path, std::string_view reason)
    : Exception(Format(texts::kCannotOpenFile, {path, reason})) {}

EFCreateError::EFCreateError(std::string_view path, std::string_view reason)
    : Exception(Format(texts::kCannotCreateFile, {path, reason})) {}

EFReplaceError::EFReplaceError(std::string_view path, std::string_view reason)
    : Exception(Format(texts::kCannotReplaceFile, {path, reason})) {}

EOutOfMemory::EOutOfMemory() : Exception(std::string(texts::kOutOfMemory)) {}

std::string SystemErrorText(int error_number) {
  return std::strerror(error_number);
}

}  // namespace dat
