#pragma once
// The platform's errors. Every error of the program derives from Exception and carries the
// message that the default error display shows; the subclasses only let callers tell kinds
// apart.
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

// A read that had to be complete fell short.
class EReadError : public Exception {
 public:
  EReadError();
};

// A write did not take all its bytes (disk full, file too large, device error).
class EWriteError : public Exception {
 public:
  EWriteError();
};

// A file could not be opened for reading.
class EFOpenError : public Exception {
 public:
  EFOpenError(std::string_view path, std::string_view reason);
};

// A file could not be created.
class EFCreateError : public Exception {
 public:
  EFCreateError(std::string_view path, std::string_view reason);
};

// A finished temporary file could not take the place of its target.
class EFReplaceError : public Exception {
 public:
  EFReplaceError(std::string_view path, std::string_view reason);
};

// An allocation failed.
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory();
};

// The operating system's text for an error number, as the second "%s" of the file errors.
[[nodiscard]] std::string SystemErrorText(int error_number);

}  // namespace dat
