#include "XmlString.h"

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
  AnsiString s = value;
  ReplaceAll(s, "&", "&amp;");
  ReplaceAll(s, "<", "&lt;");
  ReplaceAll(s, ">", "&gt;");
  ReplaceAll(s, "'", "&apos;");
  ReplaceAll(s, "\"", "&quot;");
  return s;
}

AnsiString UnescapeValue(const AnsiString& text) {
  AnsiString s = text;
  ReplaceAll(s, "&lt;", "<");
  ReplaceAll(s, "&gt;", ">");
  ReplaceAll(s, "&apos;", "'");
  ReplaceAll(s, "&quot;", "\"");
  // The references the record builder writes for the white space that attributes would lose.
  ReplaceAll(s, "&#9;", "\t");
  ReplaceAll(s, "&#10;", "\n");
  ReplaceAll(s, "&#13;", "\r");
  ReplaceAll(s, "&amp;", "&");
  return s;
}

void XmlString::AddAttribute(const AnsiString& name, const AnsiString& value) {
  AnsiString escaped = EscapeValue(value);
  if (Trim(record_).empty()) record_ = "<Record />";
  if (record_.find(name) != AnsiString::npos) return;
  ReplaceAll(record_, "/>", " " + name + "=\"" + escaped + "\"/>");
}

AnsiString XmlString::GetAttribute(const AnsiString& name) const {
  size_t at = record_.find(name);
  if (at == AnsiString::npos) return {};
  size_t open = record_.find('"', at);
  if (open == AnsiString::npos) return {};
  size_t close = record_.find('"', open + 1);
  if (close == AnsiString::npos) return {};
  return UnescapeValue(record_.substr(open + 1, close - open - 1));
}

void XmlString::RemoveAttribute(const AnsiString& name) {
  size_t at = record_.find(name);
  if (at == AnsiString::npos) return;
  size_t open = record_.find('"', at);
  if (open == AnsiString::npos) return;
  size_t close = record_.find('"', open + 1);
  if (close == AnsiString::npos) return;
  size_t end = close + 1;  // one past the closing quote
  if (end < record_.size() && record_[end] != '/') ++end;
  record_.erase(at, end - at);
}

XmlString XmlString::Select(const std::vector<AnsiString>& names) {
  XmlString out("<Record />");
  for (const AnsiString& n : names) out.AddAttribute(n, GetAttribute(n));
  record_ = out.record_;
  return out;
}

XmlString XmlString::FromValues(const std::vector<AnsiString>& names, const AnsiString& values) {
  StockString items(values);
  XmlString out("<Record />");
  for (size_t i = 0; i < names.size(); ++i) out.AddAttribute(names[i], items.Item(static_cast<unsigned>(i + 1)));
  record_ = out.record_;
  return out;
}

AnsiString XmlString::GetValuesText() const {
  AnsiString joined;
  bool first = true;
  size_t at = 0;
  for (;;) {
    size_t open = record_.find('"', at);
    if (open == AnsiString::npos) break;
    size_t close = record_.find('"', open + 1);
    if (close == AnsiString::npos) break;
    if (!first) joined += "~";
    joined += record_.substr(open + 1, close - open - 1);
    first = false;
    at = close + 1;
  }
  return UnescapeValue(joined);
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
