// Strict whole numbers of the push handlers.
#pragma once

#include <cerrno>
#include <cstdlib>

#include "AnsiString.h"
#include "Exceptions.h"

namespace pushtext {

// The text as a whole 64-bit number (an optional sign, then digits only); AppException
// "'text' is not a valid integer value" otherwise.
inline long long ToInt64(const AnsiString& text) {
  const AnsiString t = Trim(text);
  size_t digits = t.find_first_of("0123456789");
  bool plain = !t.empty() && (digits == 0 || (digits == 1 && (t[0] == '-' || t[0] == '+'))) &&
               t.find_first_not_of("0123456789", digits) == AnsiString::npos;
  errno = 0;
  long long n = plain ? std::strtoll(t.c_str(), nullptr, 10) : 0;
  if (!plain || errno == ERANGE) throw AppException("'" + text.substr(0, 40) + "' is not a valid integer value");
  return n;
}

}  // namespace pushtext
