/*
 * Keeps one trader's limits as rows, one per product, that are changed locally and sent together
 * on save. Adding or modifying turns a row into an XML record and opens a modal dialog filled from
 * it; the dialog's commit builds a new record and puts it back into the list window, which it
 * finds by key. Attribute names equal the object names of the edits, and this is what carries
 * values in both directions. A product table shared by the whole program fills the drop-down list
 * and turns a chosen name back into its code.
 */
#include "Frmlimitmanage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

#include "AdminCommon.h"
#include "Conditions.h"
#include "HttpParameter.h"
#include "StockString.h"
#include "Messages.h"
#include "Numbers.h"
#include "RecordText.h"
#include "TextFields.h"
#include "Validators.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "XmlString.h"
#include "gbk.h"

namespace {

// The cast holds because the spec using these buttons is passed to the base by TLimitManageForm
// alone.
void Do(TListForm& f, void (TLimitManageForm::*action)()) { (static_cast<TLimitManageForm&>(f).*action)(); }

ListButton Button(const char* name, const char* caption, void (TLimitManageForm::*action)()) {
  return {name, caption, "", false, "", [action](TListForm& f, const AnsiString&) { Do(f, action); }};
}

ListSpec LimitManageSpec() {
  ListSpec s;
  s.caption = "交易员限额管理";
  s.width = 720;
  s.height = 380;
  s.meta = TraderLimitMeta("TRADERNAME");
  // The constructor puts the grid into its own group box, so the base must not place it.
  s.placeGrid = false;
  s.query.request.number = 3028;
  s.query.request.wait = false;
  std::vector<ReplyField> fields;
  for (const AnsiString& f : TLimitManageForm::FieldNames()) fields.push_back(Trimmed(f));
  // Replies are split in the order of FieldNames, so reordering that list changes which value
  // lands under which name.
  s.query.layout = ReplyLayout(std::move(fields));
  s.buttons = {
      Button("TeButton2", "添加(&N)", &TLimitManageForm::AddLimitClick),
      Button("TeButton4", "删除(&D)", &TLimitManageForm::DelLimitClick),
      Button("TeButton3", "修改(&M)", &TLimitManageForm::ModifyClick),
      {"btn_OK", "保存(&S)", "", false, "", [](TListForm& f, const AnsiString&) { static_cast<TEditListForm&>(f).Save(); }},
      {"btn_exit", "关闭(&C)", "", false, "",
       [](TListForm& f, const AnsiString&) { static_cast<TEditListForm&>(f).CloseClick(); }},
  };
  return s;
}

EditListSpec LimitEditSpec() {
  EditListSpec e;
  // AddLimitClick refuses a product that already has a row, which is what lets the product code
  // identify a row.
  e.key = "PRODUCTID";
  e.saveCommand = 1060;
  e.savedText = "保存成功!";
  e.deleteQuestion = "您确定要删除吗?";
  e.closeQuestion = "您对该交易员设置的产品限额,必须保存才能生效.您确定要退出吗?";
  return e;
}

TbsSkinEdit* LimitEdit(QWidget* parent, const char* name, bool shown) {
  auto* e = new TbsSkinEdit(parent, name);
  // Nine characters hold at most 999999999, which fits a 32-bit int, so a typed limit cannot
  // overflow the StrToInt in the dialog's commit.
  e->SetMaxLength(9);
  if (!shown) e->hide();
  return e;
}

// The record of the named edits and drop-down lists inside box, their texts as they stand,
// written by the record writer (a name with markup stays as it is).
AnsiString RecordOf(QWidget* box, const std::vector<AnsiString>& names) {
  // Widgets are found by object name. A name without a widget, or with one that is neither an edit
  // nor a drop-down list, is left out of the record and raises no error.
  mox::XmlString r("<Record />");
  for (const AnsiString& name : names) {
    QWidget* w = box->findChild<QWidget*>(FromGbk(name));
    AnsiString value;
    if (auto* e = qobject_cast<TbsSkinEdit*>(w)) value = e->Text();
    else if (auto* c = qobject_cast<TbsSkinComboBox*>(w)) value = c->Text();
    else continue;
    // "~" separates the fields in SaveText, so a value containing it would shift all the fields
    // after it.
    if (value.find('~') != AnsiString::npos) throw Exception(kIllegalCondition);
    r.AddAttribute(name, value);
  }
  return r.GetRecord();
}

// The dialog of a row under key, filled by fill, shown modally and freed; the list counts as
// changed whether the dialog committed or not.
void RunLimitDialog(TLimitManageForm& list, const char* key, const std::function<void(TTraderLimitAddForm&)>& fill) {
  auto* dialog = qobject_cast<TTraderLimitAddForm*>(OpenOrActivateWindow(key, CreateTraderLimitAddForm, false));
  if (!dialog) return;
  // Ownership is taken before fill runs, so the dialog is freed even if fill throws. This relies
  // on FormClose only hiding it; a dialog that freed itself on closing would be deleted twice.
  std::unique_ptr<TTraderLimitAddForm> owned(dialog);
  fill(*dialog);
  dialog->ShowModal();
  list.SetModified(true);
}

}  // namespace

// These names serve as reply fields, record attributes and object names of the dialog's edits, so
// a change has to be made in all three places. SaveText has its own list of eight.
const std::vector<AnsiString>& TLimitManageForm::FieldNames() {
  static const std::vector<AnsiString> names = {"TRADERID", "TRADERNAME", "PRODUCTID", "PRODUCTNAME", "BUYLIMIT",
                                                "BUYSUM",   "SELLLIMIT",  "SELLSUM",   "REST",        "NETSUM"};
  return names;
}

std::map<AnsiString, AnsiString>& TLimitManageForm::Products() {
  static std::map<AnsiString, AnsiString> products;
  return products;
}

// A code already present gets the new name, so opening the window again creates no duplicates.
// Nothing here removes a code.
void TLimitManageForm::AddProduct(const AnsiString& code, const AnsiString& name) { Products()[code] = name; }

TLimitManageForm::TLimitManageForm(QWidget* owner) : TEditListForm(LimitManageSpec(), LimitEditSpec(), owner) {
  setObjectName("TLimitManageForm");
  GroupBox1 = new TbsSkinGroupBox(ImagePanel1, "GroupBox1");
  GroupBox1->SetCaption("选择信息");
  auto* row = new QHBoxLayout(GroupBox1);
  TRADERID = new TbsSkinEdit(GroupBox1, "TRADERID");
  TRADERID->setEnabled(false);
  PRODUCTNAME = new TbsSkinComboBox(GroupBox1, "PRODUCTNAME");
  PRODUCTID = LimitEdit(GroupBox1, "PRODUCTID", false);
  TRADERNAME = LimitEdit(GroupBox1, "TRADERNAME", false);
  // Replaces the nine characters set by LimitEdit, which are meant for limit figures and not for a
  // name.
  TRADERNAME->SetMaxLength(0);
  BUYLIMIT = LimitEdit(GroupBox1, "BUYLIMIT", false);
  SELLLIMIT = LimitEdit(GroupBox1, "SELLLIMIT", false);
  REST = LimitEdit(GroupBox1, "REST", false);
  for (auto [text, field] : {std::pair<const char*, QWidget*>{"交易员代码", TRADERID}, {"交易产品", PRODUCTNAME}}) {
    auto* l = new TLabel(GroupBox1);
    l->SetCaption(text);
    row->addWidget(l);
    row->addWidget(field, 1);
  }
  Body->addWidget(GroupBox1);
  auto* list = new TbsSkinGroupBox(ImagePanel1, "GroupBox2");
  list->SetCaption("信息列表");
  (new QVBoxLayout(list))->addWidget(Grid);
  Body->addWidget(list, 1);
  PRODUCTNAME->OnChange = [this](QObject*) { Guard(this, [this] { PRODUCTNAMEChange(); }); };
  Guard(this, [this] {
    mox::ForEachRecord(InitData.ProductList(), TInitData::kProductListWidth, [](mox::StockString& product) {
      const AnsiString code = Trim(product.Item(1));
      if (code.empty() || code == "04" || code == "05") return;
      AddProduct(code, Trim(product.Item(2)));
    });
    // The map is ordered by code, so the names appear in code order and not in the order of the
    // product list.
    for (const auto& [code, name] : Products()) PRODUCTNAME->Items.Add(name);
  });
}

// The query is keyed by the trader in this disabled edit, so the edit must be filled before the
// list is requested.
AnsiString TLimitManageForm::RequestText() { return TRADERID->Text(); }

// Looks the name up from the lowest code upwards and takes the first match. A name not in the
// table empties PRODUCTID, which AddLimitClick then refuses.
void TLimitManageForm::PRODUCTNAMEChange() {
  const AnsiString name = PRODUCTNAME->Text();
  AnsiString code;
  for (const auto& [c, n] : Products())
    if (n == name) {
      code = c;
      break;
    }
  PRODUCTID->SetText(code);
}

void TLimitManageForm::AddLimitClick() {
  if (PRODUCTNAME->Text().empty()) return ShowInfoOwned(this, "请选择产品!");
  if (PRODUCTID->Text().empty()) return ShowInfoOwned(this, "产品有误请重新选择!");
  for (const AnsiString& r : Rows())
    if (Trim(GetRootAttribute(r, "PRODUCTID", "")) == Trim(PRODUCTID->Text()))
      return ShowInfoOwned(this, "该产品已有限额！");
  // The hidden limit edits are emptied so that the new record starts with blank limits.
  BUYLIMIT->SetText("");
  SELLLIMIT->SetText("");
  REST->SetText("");
  // BUYSUM, SELLSUM and NETSUM are not among these names, so a new row begins with them empty.
  const AnsiString record = RecordOf(GroupBox1, {"TRADERID", "TRADERNAME", "PRODUCTID", "PRODUCTNAME", "BUYLIMIT", "SELLLIMIT", "REST"});
  RunLimitDialog(*this, TTraderLimitAddForm::AddKey, [&](TTraderLimitAddForm& d) { d.FillFrom(record); });
}

// No duplicate check is needed, since the dialog shows the product in a disabled edit. The whole
// selected row is handed over, so its sums survive the edit in the dialog's hidden fields.
void TLimitManageForm::ModifyClick() {
  if (!HasSelection()) return;
  const AnsiString record = SelectedRecord();
  RunLimitDialog(*this, TTraderLimitAddForm::UpdateKey, [&](TTraderLimitAddForm& d) {
    d.SetCaption("交易员限额修改");
    d.FillFrom(record);
  });
}

void TLimitManageForm::DelLimitClick() { RemoveSelected(); }

// The eight sent fields of every row, one "~"-joined run; an empty list is the trader alone.
AnsiString TLimitManageForm::SaveText() {
  // Seven separators keep the eight-field shape with only the first field set: trader 12 gives
  // "12~~~~~~~".
  if (Rows().empty()) return TRADERID->Text() + "~~~~~~~";
  AnsiString text;
  // Rows have no separator of their own: two rows give sixteen fields in one run, told apart only
  // by counting in eights.
  for (const AnsiString& r : Rows())
    for (const char* f : {"TRADERID", "PRODUCTID", "BUYLIMIT", "BUYSUM", "SELLLIMIT", "SELLSUM", "REST", "NETSUM"})
      text += (text.empty() ? "" : "~") + GetRootAttribute(r, f, "");
  return text;
}

TTraderLimitAddForm::TTraderLimitAddForm(QWidget* owner) : TKitForm(owner, "交易员限额添加", 360, 240) {
  setObjectName("TTraderLimitAddForm");
  TeGroupBox1 = new TbsSkinGroupBox(ImagePanel1, "TeGroupBox1");
  TeGroupBox1->SetCaption("交易员限额信息");
  QGridLayout* grid = FieldGrid(new QVBoxLayout(TeGroupBox1));
  int cell = 0;
  auto shown = [&](const char* name, const char* label, bool editable) {
    auto* e = LimitEdit(TeGroupBox1, name, true);
    e->setEnabled(editable);
    PlaceField(grid, 1, cell, label, e);
    return e;
  };
  TRADERID = shown("TRADERID", "交易员代码", false);
  PRODUCTNAME = shown("PRODUCTNAME", "产品名称", false);
  BUYLIMIT = shown("BUYLIMIT", "买入限额(手)", true);
  SELLLIMIT = shown("SELLLIMIT", "卖出限额(手)", true);
  REST = shown("REST", "买卖净限额(手)", true);
  for (TbsSkinEdit* e : {TRADERID, PRODUCTNAME}) e->SetMaxLength(0);
  PRODUCTID = LimitEdit(TeGroupBox1, "PRODUCTID", false);
  TRADERNAME = LimitEdit(TeGroupBox1, "TRADERNAME", false);
  BUYSUM = LimitEdit(TeGroupBox1, "BUYSUM", false);
  SELLSUM = LimitEdit(TeGroupBox1, "SELLSUM", false);
  NETSUM = LimitEdit(TeGroupBox1, "NETSUM", false);
  // These hidden edits hold what the user doesn't see. Without them RecordOf would drop the fields
  // from the committed row, because it skips names it finds no widget for.
  for (TbsSkinEdit* e : {PRODUCTID, TRADERNAME, BUYSUM, SELLSUM, NETSUM}) e->SetMaxLength(0);
  Body->addWidget(TeGroupBox1);
}

bool TTraderLimitAddForm::FillFrom(const AnsiString& record) {
  // Disabled first, so that both early returns, for unparsable text and for a document without a
  // root, leave the dialog unable to commit.
  btn_commit->setEnabled(false);
  XmlNode doc;
  try {
    doc = CreateDOM(record);
  } catch (const std::exception&) {
    return false;
  }
  if (!doc.DocumentElement()) return false;
  mox::XmlString(record).FillGroupBox(TeGroupBox1);
  btn_commit->setEnabled(true);
  return true;
}

void TTraderLimitAddForm::btn_commitClick(QObject*) {
  const AnsiString buy = Trim(BUYLIMIT->Text()), sell = Trim(SELLLIMIT->Text()), rest = Trim(REST->Text());
  if (buy.empty()) return ShowInfoOwned(this, "请设置买入额度!");
  if (sell.empty()) return ShowInfoOwned(this, "请设置卖出额度!");
  if (rest.empty()) return ShowInfoOwned(this, "请设置买卖净额度!");
  const std::pair<const AnsiString*, const char*> checks[] = {
      {&buy, "买入额度不能为负数!"}, {&sell, "卖出额度不能为负数!"}, {&rest, "买卖净额度不能为负数!"}};
  // Each value must be an integer before its sign is tested, so malformed text gets its own
  // message and does not fail inside StrToInt. "0" passes and "-1" is refused.
  for (const auto& [value, negative] : checks) {
    CheckInteger(*value, *value + "不是正确的数值！");
    if (StrToInt(*value) < 0) return ShowInfoOwned(this, negative);
  }
  // Built before the list window is looked up, so a "~" in a field stops the commit with the list
  // untouched.
  const AnsiString record = RecordOf(TeGroupBox1, TLimitManageForm::FieldNames());
  auto* list = qobject_cast<TLimitManageForm*>(
      OpenOrActivateWindow(TLimitManageForm::Key, CreateLimitManageForm, false));
  if (!list) return;
  list->PutRecord(record);
  OpenOrActivateWindow(TLimitManageForm::Key, CreateLimitManageForm, true);
  close();
}

void TTraderLimitAddForm::FormClose(QObject* Sender, TCloseAction& Action) {
  TKitForm::FormClose(Sender, Action);
  // Set after the base call, so it overrides whatever action the base chose.
  Action = caHide;
}

QWidget* CreateLimitManageForm() { return new TLimitManageForm(); }
QWidget* CreateTraderLimitAddForm() { return new TTraderLimitAddForm(); }
