// The compressed payload: six blank-padded lower-case hex digits of the data's length, a
// sequence byte, then a zlib stream.
#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "Vesk.h"

namespace {
constexpr unsigned long kHeader = 7;
constexpr unsigned long kMaxData = 0xFFFFFF;
std::atomic<signed char> sequence{0};

int HexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The header's length: leading blanks skipped, then at most six hex digits; 0 when unreadable.
unsigned long ReadLength(const unsigned char* in, unsigned long length) {
  unsigned long i = 0;
  while (i < length && (in[i] == ' ' || in[i] == '\t' || in[i] == '\n' || in[i] == '\r' ||
                        in[i] == '\v' || in[i] == '\f'))
    ++i;
  unsigned long value = 0;
  for (int digits = 0; digits < 6 && i < length; ++digits, ++i) {
    int d = HexDigit(in[i]);
    if (d < 0) break;
    value = value * 16 + d;
  }
  return value;
}
}  // namespace

extern "C" {

int Zip(unsigned char* out, unsigned long* length, const unsigned char* input, unsigned long inputLength) {
  if (!out || !length) return Z_STREAM_ERROR;
  // The header has room for six digits only.
  if (inputLength > kMaxData) return Z_BUF_ERROR;
  char header[8];
  std::snprintf(header, sizeof header, "%6lx", inputLength);
  std::memcpy(out, header, 6);
  signed char counter = ++sequence;
  out[6] = static_cast<unsigned char>(static_cast<signed char>(counter % 96 + 32));
  uLongf room = *length;
  int rc = compress(out + kHeader, &room, input, inputLength);
  if (rc == Z_OK) *length = room + kHeader;
  return rc;
}

int Unzip(unsigned char* out, unsigned long* length, const unsigned char* input, unsigned long inputLength) {
  if (!out || !length || !input) return Z_STREAM_ERROR;
  unsigned long expected = ReadLength(input, inputLength < 12 ? inputLength : 12);
  if (expected == 0) return -99;
  if (inputLength < kHeader) return Z_DATA_ERROR;
  std::unique_ptr<unsigned char[]> work(new (std::nothrow) unsigned char[expected + 1]);
  if (!work) return Z_MEM_ERROR;
  // The stream may fill the header's length and no more: the last byte is the NUL's. A stream
  // longer than the header says ends in zlib's buffer error.
  uLongf actual = expected;
  int rc = uncompress(work.get(), &actual, input + kHeader, inputLength - kHeader);
  if (rc != Z_OK) return rc;
  work[actual] = 0;
  if (*length >= actual + 1) {
    std::memcpy(out, work.get(), actual + 1);
    *length = actual;
  } else {
    std::memcpy(out, work.get(), *length);
  }
  return Z_OK;
}

}  // extern "C"
