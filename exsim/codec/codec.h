// Wire encodings of the exchange simulator, written from the server's side: form bodies,
// Base64, the seven-byte compressed container, the request digest and GBK conversion.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace exsim {

using AnsiString = std::string;  // GBK bytes
using Fields = std::vector<std::pair<std::string, std::string>>;

// application/x-www-form-urlencoded: "+" is a blank, %XX a byte (GBK bytes pass through).
// A "%" not followed by two hex digits is kept as it stands.
std::string UrlDecode(const std::string& text);
// Percent-encodes every byte except letters, digits and "-_.*"; a blank becomes "+".
std::string UrlEncode(const std::string& bytes);
// Splits a form body at "&" into name=value pairs, in the order sent, both decoded.
Fields ParseForm(const std::string& body);
std::string BuildForm(const Fields& fields);

// Standard alphabet with "=" padding. Decoding skips CR, LF and blanks; nullopt on any
// other character outside the alphabet or on a bad length.
std::string Base64Encode(const std::string& bytes);
std::optional<std::string> Base64Decode(const std::string& text);

// The container: six characters of the data length in lower-case hex, blank-padded on the
// left, one sequence byte, then a zlib stream.
std::string Zip(const std::string& data);
struct UnzipResult {
  int code = 0;  // 0, -99 (header length 0 or unreadable), or the zlib code
  std::string data;
};
UnzipResult Unzip(const std::string& container);

// 32 upper-case hex digits of the MD5 of the bytes.
std::string Md5Hex(const std::string& bytes);
// The request digest: Md5Hex of the 32 digits of Md5Hex(encoded msg).
std::string RequestDigest(const std::string& encodedMsg);

// GBK <-> UTF-8; characters that do not convert are replaced by "?".
AnsiString Utf8ToGbk(const std::string& utf8);
std::string GbkToUtf8(const AnsiString& gbk);

// Splits at every sep (an empty text gives one empty item).
std::vector<std::string> Split(const std::string& text, char sep);
// Splits GBK text at every sep that is a character of its own, never at the second byte of a
// double-byte character (the second byte of 東 is "|"); for the scenario's own texts.
std::vector<std::string> SplitGbk(const std::string& text, char sep);
std::string Join(const std::vector<std::string>& items, char sep);
std::string Trim(const std::string& text);
// The text as an XML attribute value or element text: & < > " ' as entities.
std::string XmlEscape(const std::string& text);

}  // namespace exsim
