/*
 * Converts text between GBK and UTF-8 in both directions, copying ASCII runs as they stand.
 * Double-byte characters go through a pair of lookup tables built on first need and shared from
 * then on. Characters without a double-byte code take a slower path through QString, FromGbk and
 * ToGbk. Bytes that fit no sequence become U+FFFD, so the conversions go on to the end of their
 * input. Towards UTF-8, one template serves as both the measuring and the writing pass.
 */
#include "XmlGbk.h"

#include <QString>
#include <QStringDecoder>

#include <cstdint>
#include <cstring>
#include <memory>

#include "gbk.h"

namespace {

constexpr int kLeadCount = 0xFF - 0x81;   // leads 0x81..0xFE
constexpr int kTrailCount = 0xFF - 0x40;  // trails 0x40..0xFE (0x7F never maps)

// Both directions of the double-byte table, built once from the GB18030 decoder.
struct Tables {
  // Zero marks a pair that maps to nothing.
  char16_t toUnicode[kLeadCount][kTrailCount] = {};
  // Indexed by UTF-16 unit, lead byte in the high half; zero means no double-byte code, which no
  // real entry can equal since leads start at 0x81.
  std::uint16_t toGbk[0x10000] = {};

  Tables() {
    QStringDecoder decoder("GB18030");
    for (int lead = 0; lead < kLeadCount; ++lead) {
      for (int trail = 0; trail < kTrailCount; ++trail) {
        if (trail + 0x40 == 0x7F) continue;
        char pair[2] = {static_cast<char>(lead + 0x81), static_cast<char>(trail + 0x40)};
        QString u = decoder.decode(QByteArrayView(pair, 2));
        // An invalid pair must not leave decoder state that would change how the next one decodes.
        decoder.resetState();
        if (u.size() != 1 || u[0] == QChar::ReplacementCharacter) continue;
        char16_t c = u[0].unicode();
        toUnicode[lead][trail] = c;
        // If two pairs decode to the same character, the lower one is kept.
        if (!toGbk[c]) toGbk[c] = static_cast<std::uint16_t>(((lead + 0x81) << 8) | (trail + 0x40));
      }
    }
  }
};

const Tables& GetTables() {
  // The first call pays for the whole build, about 175 KB of tables; a static local is initialised
  // once even when threads race here.
  static const std::unique_ptr<Tables> tables = std::make_unique<Tables>();
  return *tables;
}

// Returns the position after the last byte written, from which ConvertGbk takes the length; o
// needs room for up to 4 bytes.
char* PutUtf8(char32_t c, char* o) {
  if (c < 0x80) {
    *o++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *o++ = static_cast<char>(0xC0 | (c >> 6));
    *o++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *o++ = static_cast<char>(0xE0 | (c >> 12));
    *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *o++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *o++ = static_cast<char>(0xF0 | (c >> 18));
    *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *o++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return o;
}

// The UTF-8 form of gbk, written to out when Write, else only measured; its length.
template <bool Write>
size_t ConvertGbk(std::string_view gbk, char* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(gbk.data());
  const auto* end = p + gbk.size();
  size_t length = 0;
  char unit[4];
  auto put = [&](char32_t c) {
    // When measuring, out is null, so the bytes go to the scratch unit and only their count
    // matters.
    char* o = Write ? out + length : unit;
    length += static_cast<size_t>(PutUtf8(c, o) - o);
  };
  // Fetched at the first non-ASCII byte, so plain ASCII never triggers the build.
  const Tables* tables = nullptr;
  while (p < end) {
    unsigned char c = *p;
    if (c < 0x80) {
      size_t run = AsciiRun(p, end);
      if constexpr (Write) std::memcpy(out + length, p, run);
      length += run;
      p += run;
      continue;
    }
    if (!tables) tables = &GetTables();
    if (c >= 0x81 && c <= 0xFE && p + 1 < end && p[1] >= 0x40 && p[1] <= 0xFE && p[1] != 0x7F) {
      // For example D6 D0 reads toUnicode[0x55][0x90], U+4E2D, and is put as E4 B8 AD.
      char16_t u = tables->toUnicode[c - 0x81][p[1] - 0x40];
      put(u ? u : 0xFFFD);
      p += 2;
      continue;
    }
    // A second byte of 0x30..0x39 lies below the trail range, so this form cannot be confused with
    // a pair.
    if (c >= 0x81 && c <= 0xFE && p + 3 < end && p[1] >= 0x30 && p[1] <= 0x39) {
      // a four-byte GB18030 sequence, as ToGbk writes characters outside GBK
      QString u = FromGbk(AnsiString(reinterpret_cast<const char*>(p), 4));
      QByteArray bytes = u.toUtf8();
      if constexpr (Write) std::memcpy(out + length, bytes.constData(), static_cast<size_t>(bytes.size()));
      length += static_cast<size_t>(bytes.size());
      p += 4;
      continue;
    }
    put(0xFFFD);
    // Only one byte is skipped, so 81 20 gives U+FFFD and then the space.
    ++p;
  }
  return length;
}

}  // namespace

// The output needs at most 3 bytes per input byte (a stray byte becomes the 3-byte U+FFFD).
size_t AppendGbkAsUtf8(std::string_view gbk, char* out) { return ConvertGbk<true>(gbk, out); }

size_t GbkAsUtf8Length(std::string_view gbk) { return ConvertGbk<false>(gbk, nullptr); }

std::string GbkToUtf8(std::string_view gbk) {
  if (IsAscii(gbk)) return std::string(gbk);
  // Sized by the measuring pass, since the writing pass does no bounds check.
  std::string out(GbkAsUtf8Length(gbk), '\0');
  AppendGbkAsUtf8(gbk, out.data());
  return out;
}

AnsiString Utf8ToGbk(std::string_view utf8) {
  if (IsAscii(utf8)) return AnsiString(utf8);
  const Tables& tables = GetTables();
  AnsiString out;
  out.reserve(utf8.size());
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    unsigned char c = *p;
    if (c < 0x80) {
      size_t run = AsciiRun(p, end);
      out.append(reinterpret_cast<const char*>(p), run);
      p += run;
      continue;
    }
    char32_t u = 0xFFFD;
    int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (length > 1 && p + length <= end) {
      // The mask keeps the lead's payload bits: for E4 B8 AD it is 0x0F, giving 4, then 0x138,
      // then 0x4E2D, which toGbk turns into D6 D0.
      u = c & (0x3F >> (length - 1));
      for (int k = 1; k < length; ++k) u = (u << 6) | (p[k] & 0x3F);
    } else {
      // A stray continuation byte or a sequence cut off by the end is consumed one byte at a time,
      // each as U+FFFD.
      length = 1;
    }
    p += length;
    if (u < 0x10000 && tables.toGbk[u]) {
      out += static_cast<char>(tables.toGbk[u] >> 8);
      out += static_cast<char>(tables.toGbk[u] & 0xFF);
    } else if (u < 0x80) {
      out += static_cast<char>(u);
    } else {
      out += ToGbk(QString::fromUcs4(&u, 1));
    }
  }
  return out;
}
