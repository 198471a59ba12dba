// The terminal's two exception classes: AppException for application failures (a reply the
// server marks as an error, a failed input check, bad XML) and SysException for transport
// failures. Both carry only their message: "<code>:<text>" or a plain text.
#pragma once

#include <exception>

#include "AnsiString.h"

class Exception : public std::exception {
 public:
  explicit Exception(AnsiString message) : message_(std::move(message)) {}
  const AnsiString& Message() const { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  AnsiString message_;
};

class AppException : public Exception {
 public:
  using Exception::Exception;
};

class SysException : public Exception {
 public:
  using Exception::Exception;
};
