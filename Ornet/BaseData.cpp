/*
 * Keeps the parsed code tables and moves values between them, drop-down boxes and form records.
 * Load stores the document element and builds a caption index beside it; GetCaption reads the
 * index, while box filling and the reverse lookup walk the document, so both must come from the
 * same Load. Going out, a container's children are filtered by exact class and become attributes
 * named after them; coming in, attributes are matched to controls by name and written by kind.
 * Before a successful Load the lookups return the caller's default and boxes stay untouched.
 */
#include "BaseData.h"

#include <cctype>

#include "Exceptions.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

CBaseData& BaseData() {
  static CBaseData instance;
  return instance;
}

void CBaseData::Load(const AnsiString& xml) {
  // Parsed into a local first, so that a throw leaves both root_ and captions_ as they were.
  XmlNode root;
  try {
    root = CreateDOM(xml).DocumentElement();
  } catch (const std::exception&) {
    throw AppException("基础数据装载错误!");
  }
  root_ = root;
  // The captions of every table, once: a grid's code column asks for them at every cell drawn.
  captions_.clear();
  if (!root_) return;
  for (const XmlNode& record : root_.ChildElements("Record")) {
    // A repeated FieldName is skipped, because FindFieldRecord also stops at the first match;
    // index and document then answer from the same table.
    auto [table, fresh] = captions_.try_emplace(record.GetAttribute("FieldName"));
    if (!fresh) continue;
    for (const XmlNode& item : record.ChildElements("Item")) {
      table->second.byCode.try_emplace(item.GetAttribute("Code"), item.GetAttribute("Caption"));
      // The flag is kept apart from the caption because a default entry may have an empty caption.
      if (!table->second.hasDefault && item.GetAttribute("Default") == "true") {
        table->second.byDefault = item.GetAttribute("Caption");
        table->second.hasDefault = true;
      }
    }
  }
}

XmlNode CBaseData::FindFieldRecord(const AnsiString& field) const {
  if (!root_) return {};
  for (const XmlNode& record : root_.ChildElements("Record"))
    if (record.GetAttribute("FieldName") == field) return record;
  return {};
}

int CBaseData::InitCtrl(TbsSkinCustomComboBox* box, const AnsiString& field) {
  if (!box) throw AppException("CUtil::InitCtrl: aCtrl is null!");
  XmlNode table = FindFieldRecord(field);
  // Checked before the clearing, so an unknown field leaves the old entries in place.
  if (!table) return 0;
  box->Items.Clear();
  box->Codes.Clear();
  int dflt = 0;
  int i = 0;
  // Items and Codes grow in the same step, so one index serves both. This relies on a box that is
  // not sorted: a sorted one inserts by text, while Codes appends.
  for (const XmlNode& item : table.ChildElements()) {
    CGroupMember member{GetNodeValue(item, "@Code", ""), GetNodeValue(item, "@Default", "") == "true"};
    AnsiString caption = GetNodeValue(item, "@Caption", "");
    // A later default overwrites an earlier one: defaults at 1 and 3 return 3. It is read here
    // because member is moved away below.
    if (member.Default) dflt = i;
    box->Items.Add(caption);
    box->Codes.Add(caption, std::move(member));
    ++i;
  }
  return dflt;
}

int CBaseData::InitCtrlByName(TbsSkinCustomComboBox* box) {
  if (!box) throw AppException("CUtil::InitCtrl: aCtrl is null!");
  return InitCtrl(box, ControlName(box));
}

// Falls back in two steps. With code "1" captioned "A" as the default, code "9" gives "A"; only a
// missing table or one without a default gives dflt. A found code with an empty caption returns
// that empty text.
AnsiString CBaseData::GetCaption(const AnsiString& field, const AnsiString& code, const AnsiString& dflt) const {
  auto table = captions_.find(field);
  if (table == captions_.end()) return dflt;
  if (auto item = table->second.byCode.find(code); item != table->second.byCode.end()) return item->second;
  return table->second.hasDefault ? table->second.byDefault : dflt;
}

AnsiString CBaseData::GetCodeOfCaption(const AnsiString& field, const AnsiString& caption,
                                       const AnsiString& dflt) const {
  try {
    XmlNode table = FindFieldRecord(field);
    if (!table) return dflt;
    for (const XmlNode& item : table.ChildElements("Item"))
      if (item.GetAttribute("Caption") == caption) return item.GetAttribute("Code");
  } catch (...) {
  }
  return dflt;
}

AnsiString CBaseData::GetCtrlCode(const TbsSkinCustomComboBox* box) const {
  if (!box) throw AppException("CBaseData::GetCode: aCtrl is null!");
  return box->Codes.Objects(box->ItemIndex()).Code;
}

AnsiString CBaseData::GetCode(const TbsSkinCustomComboBox* box, const AnsiString&) const { return GetCtrlCode(box); }

namespace {

// The kinds read and the kinds written differ: TbsSkinStdComboBox is only read, TLabel and
// TComboBox are only written. The test is on the exact class, so a derived control is left out.
bool IsReadKind(const QObject* c) {
  return IsExactly<TbsSkinEdit>(c) || IsExactly<TbsSkinComboBox>(c) || IsExactly<TbsSkinStdComboBox>(c) ||
         IsExactly<TbsSkinDateEdit>(c);
}

bool IsWriteKind(const QObject* c) {
  return IsExactly<TbsSkinEdit>(c) || IsExactly<TbsSkinComboBox>(c) || IsExactly<TLabel>(c) ||
         IsExactly<TComboBox>(c) || IsExactly<TbsSkinDateEdit>(c);
}

// The first item whose text equals value, letter case ignored; -1 when none.
int IndexOfIgnoringCase(const QComboBox* box, const AnsiString& value) {
  QString v = FromGbk(value);
  for (int i = 0; i < box->count(); ++i)
    if (QString::compare(box->itemText(i), v, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void WriteControl(QWidget* control, const AnsiString& value) {
  if (IsExactly<TbsSkinEdit>(control)) {
    static_cast<TbsSkinEdit*>(control)->SetText(value);
  } else if (IsExactly<TbsSkinComboBox>(control)) {
    auto* box = static_cast<TbsSkinComboBox*>(control);
    // An unknown code selects the list's default entry, or nothing if it has none; an unknown text
    // without conversion selects nothing.
    box->SetItemIndex(box->NeedConvert ? GetIdxOfCode(&box->Codes, value) : IndexOfIgnoringCase(box, value));
  } else if (IsExactly<TbsSkinDateEdit>(control)) {
    static_cast<TbsSkinDateEdit*>(control)->SetDate(StrToDateYmd(value));
  } else if (IsExactly<TLabel>(control)) {
    static_cast<TLabel*>(control)->SetCaption(value);
  } else if (IsExactly<TComboBox>(control)) {
    auto* box = static_cast<TComboBox*>(control);
    box->SetItemIndex(IndexOfIgnoringCase(box, value));
  }
}

// A name the XML writer can put in front of an attribute: a letter, "_" or ":" (or a non-ASCII
// character) first, then also digits, "." and "-".
bool IsXmlName(const AnsiString& name) {
  if (name.empty()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    // The cast keeps bytes from 0x80 up positive; isalpha and isdigit are undefined for negative
    // values other than EOF.
    unsigned char ch = static_cast<unsigned char>(name[i]);
    bool ok = ch >= 0x80 || std::isalpha(ch) || ch == '_' || ch == ':' ||
              (i > 0 && (std::isdigit(ch) || ch == '.' || ch == '-'));
    if (!ok) return false;
  }
  return true;
}

std::vector<QWidget*> Collect(const QWidget* parent, bool (*kind)(const QObject*)) {
  std::vector<QWidget*> list;
  for (QWidget* w : ChildControls(parent))
    if (kind(w)) list.push_back(w);
  return list;
}

}  // namespace

AnsiString CBaseData::FormToXml(const QWidget* parent) const {
  if (!parent) throw AppException("FormToXml: aFrm is null!");
  std::vector<QWidget*> list = Collect(parent, IsReadKind);
  return CtrlsToXml(&list);
}

AnsiString CBaseData::CtrlsToXml(const std::vector<QWidget*>* controls) const {
  if (!controls) throw AppException("CtrlsToXml: aCtrlList is null!");
  XmlNode record = NewXmlDocument().AppendElement("Record");
  // The first pass fixes the attribute order and checks all names before a value is read. A null
  // or unnamed control has the name "" and raises here.
  for (QWidget* c : *controls) {
    AnsiString name = ControlName(c);
    // A name that cannot stand in front of an attribute gives a record text that does not parse.
    if (!IsXmlName(name)) throw AppException("CreateDOM error: error xml: <Record " + name + "=\"\"/>");
    record.SetAttribute(name, "");
  }
  for (QWidget* c : *controls) record.SetAttribute(ControlName(c), FromCtrlToNode(c));
  AnsiString xml = record.Xml();
  return xml;
}

void CBaseData::XmlToForm(const AnsiString& xml, QWidget* parent) const {
  if (!parent) throw AppException("XmlToForm: aFrm is null!");
  std::vector<QWidget*> list = Collect(parent, IsWriteKind);
  XmlToCtrls(xml, &list);
}

void CBaseData::XmlToCtrls(const AnsiString& xml, const std::vector<QWidget*>* controls) const {
  // Parsed before the list is looked at, so a bad text raises even when controls is null.
  XmlNode record = CreateDOM(xml).DocumentElement();
  if (!record) throw AppException("XmlToCtrls: root is null!");
  if (!controls) return;
  // Attributes without a control are ignored, and controls without an attribute keep their value.
  // If two controls share a name, the first gets it. A bad date raises midway, with the earlier
  // attributes already written.
  for (const XmlNode& attr : record.Attributes()) {
    AnsiString name = attr.Name();
    for (QWidget* c : *controls) {
      if (ControlName(c) == name) {
        WriteControl(c, GetNodeText(attr));
        break;
      }
    }
  }
}

// Cuts out what stands between each pair of double quotes: A="1" B="" C="x" gives "1~~x~", and the
// last "~" is dropped. An empty value thus still holds its place in the list.
AnsiString CBaseData::JoinAttrValues(const AnsiString& xml) {
  AnsiString result;
  AnsiString rest = xml;
  for (size_t open; (open = rest.find('"')) != AnsiString::npos;) {
    rest.erase(0, open + 1);
    size_t close = rest.find('"');
    result += rest.substr(0, close) + "~";
    // Without a closing quote the rest of the text was taken as the last value.
    if (close == AnsiString::npos) break;
    rest.erase(0, close + 1);
  }
  if (!result.empty()) result.pop_back();
  return result;
}

int GetDefaultVal(const TCodeStrings* codes) {
  if (!codes) throw AppException("GetDefaultVal: list is null!");
  for (int i = 0; i < codes->Count(); ++i)
    if (codes->Objects(i).Default) return i;
  return -1;
}

int GetIdxOfCode(const TCodeStrings* codes, const AnsiString& code) {
  if (!codes) throw AppException("GetIdxOfCode: list is null!");
  for (int i = 0; i < codes->Count(); ++i)
    if (codes->Objects(i).Code == code) return i;
  return GetDefaultVal(codes);
}

AnsiString FromCtrlToNode(const QWidget* control) {
  if (!control) throw AppException("FromCtrlToNode: aCtrl is null!");
  if (IsExactly<TbsSkinEdit>(control)) return static_cast<const TbsSkinEdit*>(control)->Text();
  if (IsExactly<TbsSkinComboBox>(control)) {
    auto* box = static_cast<const TbsSkinComboBox*>(control);
    // No selection is an empty value here, not the index error that Objects would raise for -1.
    if (box->ItemIndex() < 0) return "";
    if (box->NeedConvert) return box->Codes.Objects(box->ItemIndex()).Code;
    return ToGbk(box->itemText(box->ItemIndex()));
  }
  if (IsExactly<TbsSkinStdComboBox>(control)) {
    auto* box = static_cast<const TbsSkinStdComboBox*>(control);
    return box->ItemIndex() < 0 ? AnsiString() : ToGbk(box->itemText(box->ItemIndex()));
  }
  if (IsExactly<TbsSkinDateEdit>(control)) return DateToStr(static_cast<const TbsSkinDateEdit*>(control)->Date());
  return "";
}

AnsiString GetNodeText(const XmlNode& node) { return node.IsElement() ? AnsiString() : node.Value(); }

QDate StrToDateYmd(const AnsiString& text) {
  // The size check is needed because substr throws when pos lies beyond the end. "20240305"
  // becomes "2024-03-05"; characters after the eighth are ignored.
  auto part = [&](size_t pos, size_t len) { return pos < text.size() ? text.substr(pos, len) : AnsiString(); };
  AnsiString joined = part(0, 4) + "-" + part(4, 2) + "-" + part(6, 2);
  // yyyy-mm-dd: three runs of digits between the separators
  QDate date;
  QStringList parts = FromGbk(joined).split(u'-');
  if (parts.size() == 3) {
    bool okY = false, okM = false, okD = false;
    int y = parts[0].toInt(&okY), m = parts[1].toInt(&okM), d = parts[2].toInt(&okD);
    // toInt also accepts signs and surrounding blanks, so each character must be an ASCII digit as
    // well. A text that already has dashes splits into more than three parts and is refused.
    bool digits = true;
    for (const QString& p : parts)
      for (QChar ch : p) digits = digits && ch.isDigit() && ch.unicode() < 128;
    if (okY && okM && okD && digits) date = QDate(y, m, d);
  }
  // Also catches days the calendar lacks, such as 20230230, and an empty text.
  if (!date.isValid()) throw AppException("'" + joined + "' is not a valid date");
  return date;
}

AnsiString DateToStr(const QDate& date) { return ToGbk(date.toString(u"yyyy-MM-dd"_s)); }
