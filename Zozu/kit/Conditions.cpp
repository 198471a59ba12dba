/*
 * Turns the controls of a group box into a condition record and that record into a grid filter,
 * with helpers that fill combo boxes and search lists. GroupBoxToRecord reads the controls,
 * GridFilterText picks the named fields out of such a record, and SetGridFilter hands the result
 * to the grid. Prompts such as "请选择" go into the record as they stand and are dropped, through
 * IsPlaceholderText, when the filter is built.
 */
#include "Conditions.h"

#include "BaseData.h"
#include "Controls.h"
#include "Exceptions.h"
#include "KitCommon.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "XmlString.h"

namespace {

// The replaced text is written back before the check, so an edit whose text is refused already
// shows the replacements. A second run changes nothing more, because no replacement contains a
// character that is itself replaced: "<" becomes "&lt;" once and stays so.
template <class Edit>
AnsiString EditValue(Edit* edit) {
  static const std::pair<AnsiString, AnsiString> kReplacements[] = {
      {"\"", "“"}, {"<", "&lt;"}, {">", "&gt;"}};
  for (const auto& [from, to] : kReplacements) {
    AnsiString t = edit->Text();
    ReplaceAll(t, from, to);
    if (t != edit->Text()) edit->SetText(t);
  }
  AnsiString t = edit->Text();
  if (!IsConditionTextValid(t)) throw Exception(kIllegalCondition);
  return t;
}

}  // namespace

bool IsPlaceholderText(const AnsiString& text) {
  static const AnsiString kTexts[] = {"请选择", "请输入查询条件", "请输入", "全部证券", "全部", "全部债券交易参与人"};
  for (const AnsiString& t : kTexts)
    if (t == text) return true;
  return false;
}

AnsiString GroupBoxToRecord(TbsSkinGroupBox* groupBox) {
  mox::XmlString record("<Record />");
  for (QWidget* child : ChildControls(groupBox)) {
    AnsiString value;
    if (IsExactly<TbsSkinComboBox>(child)) {
      auto* box = static_cast<TbsSkinComboBox*>(child);
      value = box->Text();
      // A typed text is a condition like an edit's and passes the same check.
      if (box->Style() == csDropDown && !IsConditionTextValid(value)) throw Exception(kIllegalCondition);
    } else if (IsExactly<TbsSkinEdit>(child)) {
      value = EditValue(static_cast<TbsSkinEdit*>(child));
    } else if (IsExactly<TbsSkinRichEdit>(child)) {
      value = EditValue(static_cast<TbsSkinRichEdit*>(child));
    } else {
      // A control of another type, a label for instance, gives no attribute.
      continue;
    }
    record.AddAttribute(ControlName(child), value);
  }
  return record.GetRecord();
}

void ClearGroupBox(TbsSkinGroupBox* groupBox) {
  for (QWidget* child : ChildControls(groupBox)) {
    if (IsExactly<TbsSkinEdit>(child)) static_cast<TbsSkinEdit*>(child)->SetText("");
    if (IsExactly<TbsSkinRichEdit>(child)) static_cast<TbsSkinRichEdit*>(child)->SetText("");
  }
}

AnsiString GridFilterText(const AnsiString& record, const std::vector<AnsiString>& fields) {
  mox::XmlString x(record);
  AnsiString filter;
  for (const AnsiString& f : fields) {
    AnsiString v = x.GetAttribute(f);
    if (v.empty() || IsPlaceholderText(v)) continue;
    if (!filter.empty()) filter += "& ";
    // The blank left at the end separates the next "& ": fields A and B holding 1 and 2 give A="1"
    // & B="2" with a closing blank.
    filter += f + "=\"" + v + "\" ";
  }
  return filter;
}

void SetGridFilter(TXMLGrid* grid, const AnsiString& record, const std::vector<AnsiString>& fields) {
  grid->SetFilter(GridFilterText(record, fields));
}

std::map<AnsiString, AnsiString> FillComboFromDictionary(TbsSkinCustomComboBox* box, const AnsiString& dictionary) {
  std::map<AnsiString, AnsiString> map;
  box->Items.Clear();
  XmlNode table = BaseData().FindFieldRecord(dictionary);
  if (!table) return map;
  for (const XmlNode& item : table.ChildNodes()) {
    if (!item.IsElement()) continue;
    AnsiString caption = GetNodeValue(item, "@Caption", "");
    AnsiString code = GetNodeValue(item, "@Code", "");
    box->Items.Add(caption);
    // Two items with the same caption are both listed, but the map keeps the code of the later
    // one.
    map[caption] = code;
  }
  return map;
}

bool ComboContains(TbsSkinCustomComboBox* box, const AnsiString& text) { return box->Items.IndexOf(text) >= 0; }

void RememberComboText(TbsSkinComboBox* box) {
  AnsiString t = box->Text();
  if (t == "请选择" || t == "请输入查询条件" || t == "请输入") return;
  if (!ComboContains(box, t)) box->Items.Add(t);
}

bool ContainsText(const std::vector<AnsiString>& list, const AnsiString& text) {
  for (const AnsiString& s : list)
    if (s == text) return true;
  return false;
}
