#include "UpdateBatch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "GbkText.h"
#include "XmlGbk.h"
#include "XmlGridShared.h"

namespace xmlgrid {

namespace {

// What each byte may be in the text of plain records. kValueStop: a byte a value's scan stops
// at, a quote, the text's end (its NUL) or a byte that is not plain.
enum : unsigned char { kSpace = 1, kNameStart = 2, kName = 4, kPlain = 8, kValueStop = 16 };
struct ByteKinds {
  unsigned char of[256] = {};
  ByteKinds() {
    for (int c = 0; c < 256; ++c) {
      const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
      const bool name = letter || (c >= '0' && c <= '9') || c == '-' || c == '.';
      // an attribute's value holds ASCII from the blank on as it stands, but "<" (which no
      // value may hold) and "&" (which begins a reference)
      const bool plain = c >= ' ' && c < 0x80 && c != '<' && c != '&';
      const bool stop = !plain || c == '"' || c == '\'';
      of[c] = static_cast<unsigned char>((c == ' ' || c == '\t' || c == '\n' || c == '\r' ? kSpace : 0) |
                                         (letter ? kNameStart : 0) | (name ? kName : 0) | (plain ? kPlain : 0) |
                                         (stop ? kValueStop : 0));
    }
  }
  bool Is(char c, unsigned char kind) const { return of[static_cast<unsigned char>(c)] & kind; }
};
const ByteKinds kBytes;

// Whether a value that is not plain is plain text in GBK: plain bytes and double-byte
// characters, so that the value alone converts to UTF-8 as the whole text would.
bool ReadableValue(std::string_view value) {
  for (size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (kBytes.Is(static_cast<char>(c), kPlain)) continue;
    if (!gbk::IsLead(c) || i + 1 == value.size() || !gbk::IsTrail(static_cast<unsigned char>(value[i + 1])))
      return false;
    ++i;
  }
  return true;
}

}  // namespace

UpdateBatch::UpdateBatch(std::vector<std::string> names) : names_(std::move(names)) {
  for (const std::string& name : names_) {
    uint64_t word = 0, mask = 0;
    std::memcpy(&word, name.data(), std::min<size_t>(name.size(), 8));
    std::memset(&mask, 0xFF, std::min<size_t>(name.size(), 8));
    nameWords_.push_back(word);
    nameMasks_.push_back(mask);
  }
}

size_t UpdateBatch::Field(size_t position, std::string_view name) {
  if (position < at_.size() && at_[position] < names_.size()) {
    const std::string& last = names_[at_[position]];
    if (last.size() == name.size() && std::memcmp(last.data(), name.data(), name.size()) == 0) return at_[position];
  }
  const auto it = std::find(names_.begin(), names_.end(), name);
  if (it == names_.end()) return names_.size();
  if (position >= at_.size()) at_.resize(position + 1, names_.size());
  at_[position] = static_cast<size_t>(it - names_.begin());
  return at_[position];
}

size_t UpdateBatch::Expected(size_t position, char*& p) const {
  if (position >= at_.size() || at_[position] == names_.size()) return names_.size();
  const size_t f = at_[position];
  const size_t size = names_[f].size();
  if (size <= 8) {
    // the text is followed by eight NULs, so the eight bytes at p can be read
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if ((word & nameMasks_[f]) != nameWords_[f]) return names_.size();
  } else {
    const std::string& name = names_[f];
    size_t k = 0;
    while (k < size && p[k] == name[k]) ++k;  // a NUL ends the text and differs from a name's bytes
    if (k < size) return names_.size();
  }
  if (kBytes.Is(p[size], kName)) return names_.size();
  p += size;
  return f;
}

void UpdateBatch::Finish() {
  const char* key = values_[hashes_.size() * names_.size()];
  hashes_.push_back(HashText(key ? key : ""));
}

bool UpdateBatch::ReadText(std::string_view text) {
  // The text is read from a copy followed by NULs, which no scan below passes: no byte kind
  // holds them, and every word taken differs from them.
  text_.reserve(text.size() + 8);
  text_.assign(text.data(), text.size());
  text_.append(8, '\0');
  char* p = text_.data();
  char* const end = p + text.size();
  auto skipSpace = [&p] {
    while (kBytes.Is(*p, kSpace)) ++p;
  };
  // Takes word when the text goes on with it.
  auto take = [&p]<size_t N>(const char (&word)[N]) {
    for (size_t k = 0; k < N - 1; ++k)
      if (p[k] != word[k]) return false;
    p += N - 1;
    return true;
  };
  auto refuse = [this] {
    values_.clear();
    hashes_.clear();
    utf8_.clear();
    return false;
  };
  const size_t width = names_.size();
  // About a record in every forty bytes; the values of a record are made null as room is made.
  values_.assign((text.size() / 40 + 1) * width, nullptr);
  hashes_.reserve(text.size() / 40);
  skipSpace();
  if (!take("<Root")) return refuse();
  skipSpace();
  if (!take(">")) return refuse();
  while (true) {
    skipSpace();
    if (!take("<Record")) {
      if (!take("</Root")) return refuse();
      skipSpace();
      if (!take(">")) return refuse();
      skipSpace();
      values_.resize(hashes_.size() * width);
      return p == end || refuse();
    }
    if (!(kBytes.Is(*p, kSpace) || *p == '/')) return refuse();
    const size_t at = hashes_.size() * width;
    if (values_.size() < at + width) values_.resize(2 * values_.size() + width, nullptr);
    const char** record = &values_[at];
    for (size_t position = 0;; ++position) {
      const char* before = p;
      skipSpace();
      if (take("/>")) break;
      // Attributes stand apart, each a plain name, "=" and a quoted value.
      if (p == before || !kBytes.Is(*p, kNameStart)) return refuse();
      size_t f = Expected(position, p);
      if (f == width) {
        const char* name = p;
        while (kBytes.Is(*p, kName)) ++p;
        f = Field(position, std::string_view(name, static_cast<size_t>(p - name)));
      }
      skipSpace();
      if (!take("=")) return refuse();
      skipSpace();
      if (*p != '"' && *p != '\'') return refuse();
      const char quote = *p++;
      char* value = p;
      bool plain = true;
      while (true) {
        while (!kBytes.Is(*p, kValueStop)) ++p;
        if (*p == quote) break;
        if (p == end) return refuse();
        plain &= kBytes.Is(*p, kPlain);  // the other quote is plain
        ++p;
      }
      const std::string_view valueText(value, static_cast<size_t>(p - value));
      *p++ = '\0';
      if (f == width || record[f]) continue;  // no field of the update, or named again
      if (plain) {
        record[f] = value;
        continue;
      }
      if (!ReadableValue(valueText)) return refuse();
      std::string& utf8 = utf8_.emplace_back(GbkAsUtf8Length(valueText), '\0');
      AppendGbkAsUtf8(valueText, utf8.data());
      record[f] = utf8.c_str();
    }
    Finish();
  }
}

void UpdateBatch::ReadRecords(const std::vector<pugi::xml_node>& records) {
  values_.reserve(records.size() * names_.size());
  for (pugi::xml_node r : records) {
    values_.resize(values_.size() + names_.size(), nullptr);
    const char** record = &values_[values_.size() - names_.size()];
    size_t position = 0;
    for (pugi::xml_attribute a = r.first_attribute(); a; a = a.next_attribute(), ++position) {
      const size_t f = Field(position, a.name());
      if (f < names_.size() && !record[f]) record[f] = a.value();
    }
    Finish();
  }
}

}  // namespace xmlgrid
