#include "XmlString.h"

#include <string_view>

#include "BaseData.h"
#include "Controls.h"
#include "XmlDom.h"

namespace mox {

namespace {

void FillChildren(QWidget* container, const XmlString& record, bool groupBox) {
  for (QWidget* child : ChildControls(container)) {
    if (IsExactly<TbsSkinEdit>(child)) {
      AnsiString v = record.GetAttribute(ControlName(child));
      static_cast<TbsSkinEdit*>(child)->SetText(groupBox ? Trim(v) : v);
    } else if (IsExactly<TbsSkinRichEdit>(child)) {
      AnsiString v = record.GetAttribute(ControlName(child));
      static_cast<TbsSkinRichEdit*>(child)->SetText(groupBox ? Trim(v) : v);
    } else if (IsExactly<TbsSkinComboBox>(child)) {
      auto* box = static_cast<TbsSkinComboBox*>(child);
      AnsiString v = record.GetAttribute(ControlName(child));
      if (groupBox || box->Style() == csDropDownList)
        box->SetItemIndex(box->Items.IndexOf(v));
      else
        box->SetText(v);
    }
  }
}

}  // namespace

AnsiString EscapeValue(const AnsiString& value) {
  AnsiString s;
  s.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '\'': s += "&apos;"; break;
      case '"': s += "&quot;"; break;
      // An attribute value read by a parser turns these into blanks unless they are references.
      case '\t': s += "&#9;"; break;
      case '\n': s += "&#10;"; break;
      case '\r': s += "&#13;"; break;
      default: s += c;
    }
  }
  return s;
}

AnsiString UnescapeValue(const AnsiString& text) {
  // One pass from the left, as a parser reads references: what a reference stands for is never
  // read again. A reference this record text cannot hold (a character beyond ASCII, a name
  // unknown) stays as it stands.
  AnsiString s;
  s.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      s += text[i++];
      continue;
    }
    const size_t end = text.find(';', i + 1);
    if (end == AnsiString::npos || end - i > 10) {
      s += text[i++];
      continue;
    }
    const AnsiString ref = text.substr(i + 1, end - i - 1);
    int c = -1;
    if (ref == "amp") c = '&';
    else if (ref == "lt") c = '<';
    else if (ref == "gt") c = '>';
    else if (ref == "apos") c = '\'';
    else if (ref == "quot") c = '"';
    else if (ref.size() > 1 && ref[0] == '#') {
      const bool hex = ref[1] == 'x';
      const size_t from = hex ? 2 : 1;
      long v = 0;
      bool digits = from < ref.size();
      for (size_t k = from; k < ref.size() && digits; ++k) {
        const char d = ref[k];
        const int n = d >= '0' && d <= '9' ? d - '0'
                      : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                      : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10 : -1;
        digits = n >= 0;
        v = v * (hex ? 16 : 10) + n;
      }
      if (digits && v > 0 && v < 0x80) c = static_cast<int>(v);
    }
    if (c < 0) {
      s += text[i++];
      continue;
    }
    s += static_cast<char>(c);
    i = end + 1;
  }
  return s;
}

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One attribute of the record's element, as positions in its text: the name's first character,
// the opening quote and the closing quote.
struct AttributeSpan {
  size_t name = AnsiString::npos, open = 0, close = 0;
  bool found() const { return name != AnsiString::npos; }
};

// Walks the attributes of the record's first element as a parser does, calling f with each name
// and span until f returns true; returns that span (none found: an empty span). end is set to
// where the element's "/>" or ">" stands (npos when the text ends first).
template <class F>
AttributeSpan WalkAttributes(const AnsiString& record, F&& f, size_t* end = nullptr) {
  if (end) *end = AnsiString::npos;
  size_t i = record.find('<');
  if (i == AnsiString::npos) return {};
  ++i;
  while (i < record.size() && !Blank(record[i]) && record[i] != '/' && record[i] != '>') ++i;  // the element name
  for (;;) {
    while (i < record.size() && Blank(record[i])) ++i;
    if (i >= record.size()) return {};
    if (record[i] == '/' || record[i] == '>') {
      if (end) *end = i;
      return {};
    }
    const size_t name = i;
    while (i < record.size() && !Blank(record[i]) && record[i] != '=' && record[i] != '/' && record[i] != '>') ++i;
    const size_t nameEnd = i;
    while (i < record.size() && Blank(record[i])) ++i;
    if (i >= record.size() || record[i] != '=') return {};  // no well-formed attribute: no more
    ++i;
    while (i < record.size() && Blank(record[i])) ++i;
    if (i >= record.size() || (record[i] != '"' && record[i] != '\'')) return {};
    const size_t open = i;
    const size_t close = record.find(record[open], open + 1);
    if (close == AnsiString::npos) return {};
    AttributeSpan span{name, open, close};
    if (f(std::string_view(record).substr(name, nameEnd - name), span)) return span;
    i = close + 1;
  }
}

AttributeSpan FindAttribute(const AnsiString& record, const AnsiString& name, size_t* end = nullptr) {
  return WalkAttributes(record, [&](std::string_view n, const AttributeSpan&) { return n == name; }, end);
}

}  // namespace

void XmlString::AddAttribute(const AnsiString& name, const AnsiString& value) {
  if (Trim(record_).empty()) record_ = "<Record />";
  if (name.empty()) return;
  size_t end = AnsiString::npos;
  if (FindAttribute(record_, name, &end).found()) return;
  // In front of the element's "/>"; a record text that does not close its element so stays as it is.
  if (end == AnsiString::npos || record_.compare(end, 2, "/>") != 0) return;
  record_.insert(end, " " + name + "=\"" + EscapeValue(value) + "\"");
}

AnsiString XmlString::GetAttribute(const AnsiString& name) const {
  const AttributeSpan a = FindAttribute(record_, name);
  if (!a.found()) return {};
  return UnescapeValue(record_.substr(a.open + 1, a.close - a.open - 1));
}

void XmlString::RemoveAttribute(const AnsiString& name) {
  const AttributeSpan a = FindAttribute(record_, name);
  if (!a.found()) return;
  size_t end = a.close + 1;  // one past the closing quote
  if (end < record_.size() && record_[end] != '/') ++end;
  record_.erase(a.name, end - a.name);
}

XmlString XmlString::Select(const std::vector<AnsiString>& names) {
  XmlString out("<Record />");
  for (const AnsiString& n : names) out.AddAttribute(n, GetAttribute(n));
  record_ = out.record_;
  return out;
}

XmlString XmlString::FromValues(const std::vector<AnsiString>& names, const AnsiString& values) {
  StockString items(values, names.size());
  XmlString out("<Record />");
  for (size_t i = 0; i < names.size(); ++i) out.AddAttribute(names[i], items.Item(static_cast<unsigned>(i + 1)));
  record_ = out.record_;
  return out;
}

AnsiString XmlString::GetValuesText() const {
  AnsiString joined;
  bool first = true;
  WalkAttributes(record_, [&](std::string_view, const AttributeSpan& a) {
    if (!first) joined += "~";
    joined += UnescapeValue(record_.substr(a.open + 1, a.close - a.open - 1));
    first = false;
    return false;
  });
  return joined;
}

void XmlString::CodeToCaption(const AnsiString& dictionary, const AnsiString& name) {
  AnsiString code = Trim(GetAttribute(name));
  AnsiString caption = BaseData().GetCaption(dictionary, code, "");
  RemoveAttribute(name);
  AddAttribute(name, caption);
}

void XmlString::CaptionToCode(const AnsiString& dictionary, const AnsiString& name) {
  XmlNode table = BaseData().FindFieldRecord(dictionary);
  if (!table) return;
  AnsiString caption = GetAttribute(name);
  XmlNode found, dflt;
  for (const XmlNode& item : table.ChildElements("Item")) {
    if (!found && item.HasAttribute("Caption") && item.GetAttribute("Caption") == caption) found = item;
    if (!dflt && item.GetAttribute("Default") == "true") dflt = item;
  }
  if (!found) found = dflt;
  if (!found) return;
  AnsiString code = found.GetAttribute("Code");
  RemoveAttribute(name);
  AddAttribute(name, code);
}

void XmlString::FillControls(QWidget* container) const { FillChildren(container, *this, false); }
void XmlString::FillGroupBox(TbsSkinGroupBox* groupBox) const {
  FillChildren(static_cast<QWidget*>(groupBox), *this, true);
}

}  // namespace mox
