/*
 * Converts bytes to Base64 text and back, with a reverse table built once from the alphabet as the
 * only shared data. Encoding turns three bytes into four characters; decoding gathers six bits per
 * character and writes a byte as soon as eight are there.
 */
#include "Base64.h"

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct DecodeTable {
  signed char value[256];
  DecodeTable() {
    for (auto& v : value) v = -1;
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
  }
};
const DecodeTable kDecode;
}  // namespace

int Base64Encode(char* out, const unsigned char* in, int length) {
  char* o = out;
  int i = 0;
  for (; i + 2 < length; i += 3) {
    unsigned v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
    *o++ = kAlphabet[v >> 18];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = kAlphabet[(v >> 6) & 63];
    *o++ = kAlphabet[v & 63];
  }
  // One byte left gives two characters and "==", two give three and "=": "M" (77) becomes indices
  // 19 and 16, "TQ==".
  if (i < length) {
    unsigned v = in[i] << 16;
    if (i + 1 < length) v |= in[i + 1] << 8;
    *o++ = kAlphabet[v >> 18];
    *o++ = kAlphabet[(v >> 12) & 63];
    *o++ = i + 1 < length ? kAlphabet[(v >> 6) & 63] : '=';
    *o++ = '=';
  }
  *o = 0;
  return static_cast<int>(o - out);
}

int Base64Decode(unsigned char* out, const char* in) {
  unsigned char* o = out;
  unsigned group = 0;
  int count = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(in);
  while (*p && *p != '=') {
    // The next character of the alphabet; whatever else stands before it ("=" included) is
    // passed over.
    int v;
    do {
      if (!*p) return static_cast<int>(o - out);
      v = kDecode.value[*p++];
    } while (v < 0);
    group = (group << 6) | static_cast<unsigned>(v);
    // The first character of a group has only six bits; the next three shift by 4, 2 and 0. For
    // "TQ", (19 << 6 | 16) >> 4 is 77.
    if (count > 0) *o++ = static_cast<unsigned char>(group >> (6 - 2 * count) & 0xFF);
    count = (count + 1) & 3;
    if (count == 0) group = 0;
  }
  return static_cast<int>(o - out);
}
