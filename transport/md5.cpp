/*
 * Hashes a buffer with OpenSSL's MD5 and writes the 16 digest bytes as 32 uppercase hex digits and
 * a NUL, so out needs room for 33 bytes.
 */
#include <openssl/evp.h>

#include "Vesk.h"

extern "C" int ToMD5(const unsigned char* data, int length, char* out, int* outLength) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  static const unsigned char empty = 0;
  EVP_Digest(data ? data : &empty, length > 0 ? static_cast<size_t>(length) : 0, digest, &size, EVP_md5(), nullptr);
  static const char hex[] = "0123456789ABCDEF";
  for (unsigned i = 0; i < 16; ++i) {
    out[2 * i] = hex[digest[i] >> 4];
    out[2 * i + 1] = hex[digest[i] & 15];
  }
  out[32] = 0;
  if (outLength) *outLength = 32;
  return 32;
}
