#include "UpdateBatch.h"

#include <algorithm>
#include <cstring>

#include "GbkText.h"
#include "XmlGbk.h"
#include "XmlGridShared.h"

namespace xmlgrid {

namespace {

// What each byte may be in the text of plain records.
enum : unsigned char { kSpace = 1, kNameStart = 2, kName = 4, kPlain = 8 };
struct ByteKinds {
  unsigned char of[256] = {};
  ByteKinds() {
    for (int c = 0; c < 256; ++c) {
      const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
      const bool name = letter || (c >= '0' && c <= '9') || c == '-' || c == '.';
      // an attribute's value holds ASCII from the blank on as it stands, but "<" (which no
      // value may hold) and "&" (which begins a reference)
      const bool plain = c >= ' ' && c < 0x80 && c != '<' && c != '&';
      of[c] = static_cast<unsigned char>((c == ' ' || c == '\t' || c == '\n' || c == '\r' ? kSpace : 0) |
                                         (letter ? kNameStart : 0) | (name ? kName : 0) | (plain ? kPlain : 0));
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

UpdateBatch::UpdateBatch(std::vector<std::string> names) : names_(std::move(names)) {}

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

size_t UpdateBatch::Expected(size_t position, char*& p, const char* end) const {
  if (position >= at_.size() || at_[position] == names_.size()) return names_.size();
  const std::string& name = names_[at_[position]];
  if (static_cast<size_t>(end - p) <= name.size()) return names_.size();
  for (size_t k = 0; k < name.size(); ++k)
    if (p[k] != name[k]) return names_.size();
  if (kBytes.Is(p[name.size()], kName)) return names_.size();
  p += name.size();
  return at_[position];
}

void UpdateBatch::Finish() {
  const char* key = values_[values_.size() - names_.size()];
  hashes_.push_back(HashText(key ? key : ""));
}

bool UpdateBatch::ReadText(std::string_view text) {
  text_.assign(text.data(), text.size());
  char* p = text_.data();
  char* const end = p + text_.size();
  auto skipSpace = [&p, end] {
    while (p < end && kBytes.Is(*p, kSpace)) ++p;
  };
  // Takes word when the text goes on with it.
  auto take = [&p, end]<size_t N>(const char (&word)[N]) {
    if (static_cast<size_t>(end - p) < N - 1 || std::memcmp(p, word, N - 1) != 0) return false;
    p += N - 1;
    return true;
  };
  auto refuse = [this] {
    values_.clear();
    hashes_.clear();
    utf8_.clear();
    return false;
  };
  // About a record in every forty bytes.
  values_.reserve(text.size() / 40 * names_.size());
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
      return p == end || refuse();
    }
    if (p == end || !(kBytes.Is(*p, kSpace) || *p == '/')) return refuse();
    for (size_t f = 0; f < names_.size(); ++f) values_.push_back(nullptr);
    const char** record = &values_[values_.size() - names_.size()];
    for (size_t position = 0;; ++position) {
      const char* before = p;
      skipSpace();
      if (take("/>")) break;
      // Attributes stand apart, each a plain name, "=" and a quoted value.
      if (p == before || p == end || !kBytes.Is(*p, kNameStart)) return refuse();
      size_t f = Expected(position, p, end);
      if (f == names_.size()) {
        const char* name = p;
        while (p < end && kBytes.Is(*p, kName)) ++p;
        f = Field(position, std::string_view(name, static_cast<size_t>(p - name)));
      }
      skipSpace();
      if (!take("=")) return refuse();
      skipSpace();
      if (p == end || (*p != '"' && *p != '\'')) return refuse();
      const char quote = *p++;
      char* value = p;
      bool plain = true;
      for (; p < end && *p != quote; ++p) plain &= kBytes.Is(*p, kPlain);
      if (p == end) return refuse();
      const std::string_view valueText(value, static_cast<size_t>(p - value));
      *p++ = '\0';
      if (f == names_.size() || record[f]) continue;  // no field of the update, or named again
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
