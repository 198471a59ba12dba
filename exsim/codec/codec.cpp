/*
 * Turns bytes into the encoded forms of the protocol and back, each function on its own strings
 * and with no order of calls to keep. ParseForm stands on Split and UrlDecode, BuildForm on
 * UrlEncode, RequestDigest on Md5Hex, and both GBK directions on Convert. The one changing state
 * shared between calls is zipCounter, an atomic that gives each Zip its sequence byte. Failures
 * differ by kind: Base64Decode answers nullopt, Unzip a code, UrlDecode keeps what it cannot read,
 * while Zip throws, as does Convert when iconv_open fails.
 */
#include "codec.h"

#include <iconv.h>
#include <openssl/evp.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace exsim {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Same rule as the terminal's sender: an 8-bit signed counter, the byte is counter % 96 + 32.
std::atomic<int> zipCounter{0};

std::string Convert(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  std::string out;
  out.resize(in.size() * 4 + 8);
  std::string src = in;
  char* inp = src.data();
  size_t inLeft = src.size();
  char* outp = out.data();
  size_t outLeft = out.size();
  // iconv moves the pointers up to the sequence it stopped at, so after a question mark the loop
  // goes on from there; any result but -1 means the input is used up.
  while (inLeft > 0) {
    size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) break;  // cannot happen with the room reserved
    // invalid or incomplete sequence: write "?" and skip one byte
    if (outLeft == 0) break;
    *outp++ = '?';
    --outLeft;
    // Skipping one byte brings the loop forward even on a broken sequence. A three-byte UTF-8
    // character that iconv refuses for GBK becomes three question marks, as its other two bytes
    // fail on their own.
    ++inp;
    --inLeft;
  }
  iconv(cd, nullptr, nullptr, &outp, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

std::string UrlDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string UrlEncode(const std::string& bytes) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: as a negative char a GBK byte would index outside hex.
  for (unsigned char c : bytes) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_' || c == '.' || c == '*') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

Fields ParseForm(const std::string& body) {
  Fields fields;
  if (body.empty()) return fields;
  // Splitting before decoding keeps an encoded & or = inside its name or value. Repeated names
  // stay as separate entries.
  for (const std::string& pair : Split(body, '&')) {
    if (pair.empty()) continue;
    size_t eq = pair.find('=');
    if (eq == std::string::npos)
      fields.emplace_back(UrlDecode(pair), "");
    else
      fields.emplace_back(UrlDecode(pair.substr(0, eq)), UrlDecode(pair.substr(eq + 1)));
  }
  return fields;
}

std::string BuildForm(const Fields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    if (!out.empty()) out += '&';
    out += UrlEncode(name) + "=" + UrlEncode(value);
  }
  return out;
}

std::string Base64Encode(const std::string& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 because size() - 2 would wrap for texts under two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = bytes.size() - i;
  // One byte left fills two characters, M becoming TQ==; two bytes left fill three, Ma becoming
  // TWE=.
  if (rest == 1) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += "==";
  } else if (rest == 2) {
    unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(const std::string& text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n' && c != ' ') clean += c;
  // An empty text passes and decodes to an empty string, not to nullopt.
  if (clean.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(clean.size() / 4 * 3);
  for (size_t i = 0; i < clean.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      unsigned char c = static_cast<unsigned char>(clean[i + k]);
      if (c == '=') {
        // padding only in the last group, only in its last two places
        if (i + 4 != clean.size() || k < 2) return std::nullopt;
        v[k] = 0;
        ++pad;
      } else {
        if (pad > 0) return std::nullopt;
        v[k] = Base64Value(c);
        if (v[k] < 0) return std::nullopt;
      }
    }
    unsigned n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out += static_cast<char>((n >> 16) & 0xFF);
    if (pad < 2) out += static_cast<char>((n >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(n & 0xFF);
  }
  return out;
}

std::string Zip(const std::string& data) {
  if (data.size() > 0xFFFFFF) throw std::length_error("container limited to 16777215 bytes");
  char header[8];
  std::snprintf(header, sizeof header, "%6x", static_cast<unsigned>(data.size()));
  // fetch_add hands concurrent calls different counts. The first call gives byte 33; after 127 the
  // cast wraps to -128, and -128 % 96 + 32 is 0, so the byte need not be printable.
  int8_t counter = static_cast<int8_t>(zipCounter.fetch_add(1) + 1);
  char seq = static_cast<char>(counter % 96 + 32);
  // compressBound is the largest size compress can need; room then comes back as the size used,
  // which sets the final length.
  uLongf room = compressBound(static_cast<uLong>(data.size()));
  std::string out(7 + room, '\0');
  std::copy(header, header + 6, out.begin());
  out[6] = seq;
  int rc = compress(reinterpret_cast<Bytef*>(&out[7]), &room,
                    reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()));
  if (rc != Z_OK) throw std::runtime_error("zlib compress failed");
  out.resize(7 + room);
  return out;
}

UnzipResult Unzip(const std::string& container) {
  UnzipResult result;
  size_t i = 0;
  while (i < container.size() && i < 6 && container[i] == ' ') ++i;
  unsigned long length = 0;
  int digits = 0;
  // at most six hex digits from the start; the sequence byte may itself read as one
  for (; i < container.size() && i < 6 + 1 && digits < 6; ++i) {
    int v = HexValue(container[i]);
    if (v < 0) break;
    length = length * 16 + v;
    ++digits;
  }
  // The size check also keeps size() - 7 below from wrapping. Zip of empty data writes length 0,
  // so it comes back as -99 here.
  if (digits == 0 || length == 0 || container.size() < 7) {
    result.code = -99;
    return result;
  }
  // length only sizes the buffer. A sequence byte "5" after the header of 300 bytes is read as a
  // digit too, giving 0x12c5 = 4805; the data still gets its true size from uncompress below.
  std::string work(length + 1, '\0');
  uLongf size = static_cast<uLongf>(work.size());
  int rc = uncompress(reinterpret_cast<Bytef*>(work.data()), &size,
                      reinterpret_cast<const Bytef*>(container.data() + 7),
                      static_cast<uLong>(container.size() - 7));
  result.code = rc;
  if (rc == Z_OK) {
    work.resize(size);
    result.data = std::move(work);
  }
  return result;
}

std::string Md5Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr);
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned k = 0; k < len; ++k) {
    out += hex[digest[k] >> 4];
    out += hex[digest[k] & 15];
  }
  return out;
}

// The second hash runs over the 32 hex characters, not the 16 raw bytes, so the upper case of
// Md5Hex is part of the result.
std::string RequestDigest(const std::string& encodedMsg) { return Md5Hex(Md5Hex(encodedMsg)); }

AnsiString Utf8ToGbk(const std::string& utf8) { return Convert("GBK", "UTF-8", utf8); }
std::string GbkToUtf8(const AnsiString& gbk) { return Convert("UTF-8", "GBK", gbk); }

// Gives at least one item, and a closing separator adds an empty last one: a~b~ splits into a, b
// and an empty text.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    size_t p = text.find(sep, start);
    if (p == std::string::npos) {
      items.push_back(text.substr(start));
      return items;
    }
    items.push_back(text.substr(start, p - start));
    start = p + 1;
  }
}

std::vector<std::string> SplitGbk(const std::string& text, char sep) {
  std::vector<std::string> items(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(text[i]);
    // A byte from 0x81 to 0xFE takes the next one with it unseen; at the very end of the text it
    // stands as a single byte.
    if (ch >= 0x81 && ch <= 0xFE && i + 1 < text.size()) {
      items.back() += text.substr(i, 2);
      ++i;
    } else if (text[i] == sep) {
      items.emplace_back();
    } else {
      items.back() += text[i];
    }
  }
  return items;
}

std::string Join(const std::vector<std::string>& items, char sep) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += sep;
    out += items[i];
  }
  return out;
}

std::string Trim(const std::string& text) {
  // The loops compare as unsigned: GBK bytes as negative chars would count as below a blank and be
  // cut off.
  size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
  return text.substr(b, e - b);
}

std::string XmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Working by bytes suits GBK too: the five characters lie below 0x40, where the second byte of
    // a GBK character starts.
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace exsim
