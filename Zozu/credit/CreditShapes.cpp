/*
 * Builds the tabbed pages of a credit contract and supplies the helpers that the CDS and CDX
 * windows share: reading codes and dates, debt lists, request text and the column definitions of
 * the contract and declaration grids. The TCDSContractPages constructor creates the controls and
 * locks them unless the mode is Entry. A window then fills the code boxes, shows a record through
 * the Show methods, which fetch values by field name, and runs the Apply methods so that visible
 * and enabled fields follow the chosen pay mode, settlement mode and events. The contract's column
 * table is the shared source of the reply layout and the grid definition, so its order matters to
 * both.
 */
#include "CreditShapes.h"

#include <QComboBox>
#include <QEvent>
#include <QStackedWidget>
#include <QTabWidget>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>

#include "KitCommon.h"
#include "BaseData.h"
#include "Exceptions.h"
#include "HttpParameter.h"
#include "QueryTable.h"
#include "RecordText.h"
#include "StockString.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "gbk.h"

namespace {

// Shown read-only on the first page in each mode; the CR LF pairs separate the paragraphs.
const char kPreamble[] =
    "本交易确认书用于确认甲乙双方之间达成的信用风险缓释交易的条款。在本交易确认书中，"
    "信用保护卖方为甲方，信用保护买方为乙方。\r\n"
    "本交易确认书适用双方签署的信用衍生产品交易主协议及其补充协议；本交易确认书与主协议或补充协议"
    "不一致的，以本交易确认书为准。\r\n"
    "本交易确认书取代双方此前就本交易达成的任何确认。本交易确认书未定义的用语，以主协议及其定义文件的"
    "定义为准。";
// The clause for a party that acts for a product, shown in bsSkinMemo1 between the product switch
// and the product fields.
const char kProductClause[] =
    "本方作为下列金融产品的管理人，代表该金融产品签署本交易确认书，本交易项下的权利和义务由该金融产品"
    "享有和承担。";
const char kDefinitions[] =
    "八、声明与承诺\r\n"
    "双方声明其有权签署并履行本交易，已理解本交易的条款与风险；采用实物结算的，交付方承诺其交付的债务"
    "权属清晰、可以转让。\r\n"
    "九、定义\r\n"
    "签署日：双方签署本交易确认书之日。起始日：信用保护开始之日。约定到期日：信用保护结束之日。"
    "计算机构：负责本交易各项计算与认定的机构。名义本金：计算保护费与结算金额的基准金额。"
    "保护费率：保护费/名义本金×100%。前端费率：前端费用/名义本金×100%。"
    "期初交付金额：起始后首期支付日由一方向另一方支付的金额。首期支付日：首次支付保护费之日。"
    "债务：参考实体的付款义务。参考债务：双方约定的参考实体的债务。"
    "债务种类：付款义务、借贷款项、债券、贷款、公司债、可转债、仅为参考债务、资产支持证券、企业债。"
    "债务特征：一般债务、次级债务、交易流通、本币、外币及其他约定特征。"
    "信用事件：破产、支付违约、债务重组。破产：参考实体解散、无力清偿或进入破产程序。"
    "支付违约：宽限期届满后参考实体未按约定支付达到起点金额的债务。"
    "债务重组：参考实体的债务条件发生对持有人不利的变更且达到起点金额。起点金额：触发信用事件的最低金额。"
    "宽限期：债务到期后允许支付的期间。宽限期顺延：宽限期届满日为非营业日时顺延至下一营业日。"
    "结算条件：信用事件通知及公开信息通知（如适用）送达。现金结算日：结算条件满足后的约定结算日。"
    "结算货币：人民币。公共信息：可公开获得的报道或公告。交割：按约定交付可交付债务。"
    "交割日：完成交割之日。可交付债务种类与可交付债务特征：双方在结算信息中约定的种类与特征。";

// CdsPayModeOf compares the box's text with these two captions byte for byte. They have to stay
// identical to the captions of the CDS_PAYMODE table; a caption changed in one place alone would
// be taken for mode 3.
const char kPayMode1[] = "季度标准保护费率和部分前端费用结合";
const char kPayMode2[] = "按季支付";

// The column order here is the order in which LoadDebtRows joins its values: code, name, number.
// BONDNO is the hidden key that tells apart two rows with the same code.
const char kDebtMeta[] =
    "<Meta><BOND Width=\"65\" Align=\"center\">债券代码</BOND>"
    "<NAME Width=\"68\" Align=\"center\">债券简称</NAME>"
    "<BONDNO PK=\"BONDNO\" Visible=\"false\" Type=\"number\">编号</BONDNO></Meta>";
const char kScheduleMeta[] =
    "<Meta><DATE Type=\"date\" Width=\"145\" Align=\"center\">保护费支付日</DATE>"
    "<SUM Width=\"145\" Align=\"center\">保护费支付金额</SUM><NO PK=\"NO\" Visible=\"false\" Type=\"number\">NO</NO></Meta>";

// The next label and field pair of a grid of columns pairs a row.
struct Cells {
  // Each pair takes a label column and a field column, so a Cells of 3 columns uses 6 columns of
  // the layout.
  QGridLayout* grid;
  int columns;
  // The running index of the next free pair, counted from the left and then downwards.
  int cell = 0;
  // Row and column follow from the running index: with 3 pairs a row, cell 4 gives row 1 and
  // column 2, so the label goes to column 2 and the field to column 3. A null field leaves its
  // place blank but still uses up the pair. The label is returned so that the caller can later
  // hide it together with its field.
  TLabel* Add(QWidget* parent, const AnsiString& labelName, const AnsiString& caption, QWidget* field) {
    auto* label = new TLabel(parent, labelName);
    label->SetCaption(caption);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int row = cell / columns, col = (cell % columns) * 2;
    grid->addWidget(label, row, col);
    if (field) grid->addWidget(field, row, col + 1);
    ++cell;
    return label;
  }
  // An edit of the name (at most max characters where not 0, upper case where asked) under its
  // label.
  TbsSkinEdit* AddEdit(QWidget* parent, const AnsiString& labelName, const AnsiString& caption, const char* name,
                       int max = 0, bool upper = false);
  // Puts a widget on a row of its own. An unfinished row is skipped first: with 2 pairs a row and
  // cell 3, one place is added, the widget goes to row 2 across 4 columns, and the next pair
  // starts at cell 6. Without the skip the widget would cover the pair already standing in that
  // row.
  void Wide(QWidget* w) {
    if (cell % columns) cell += columns - cell % columns;
    grid->addWidget(w, cell / columns, 0, 1, columns * 2);
    cell += columns;
  }
};

// A max of 0 means that no limit is set here, not that the field takes no characters.
TbsSkinEdit* Edit(QWidget* parent, const char* name, int max = 0, bool upper = false) {
  auto* e = new TbsSkinEdit(parent, name);
  if (max) e->SetMaxLength(max);
  if (upper) e->SetCharCase(ecUpperCase);
  return e;
}

// Defined outside the struct because it needs Edit, which is declared after Cells.
TbsSkinEdit* Cells::AddEdit(QWidget* parent, const AnsiString& labelName, const AnsiString& caption, const char* name,
                            int max, bool upper) {
  TbsSkinEdit* e = Edit(parent, name, max, upper);
  Add(parent, labelName, caption, e);
  return e;
}

// The default style restricts the user to the listed items; csDropDown also accepts free text.
TbsSkinStdComboBox* Combo(QWidget* parent, const char* name, TComboBoxStyle style = csDropDownList) {
  auto* c = new TbsSkinStdComboBox(parent, name);
  c->SetStyle(style);
  return c;
}

TbsSkinMemo* Text(QWidget* parent, const char* name, const char* text) {
  auto* m = new TbsSkinMemo(parent, name);
  m->SetText(text);
  m->SetReadOnly(true);
  return m;
}

// The boxes are made in the order of the list. The flag strings of a record carry no names, so
// reordering or inserting a box changes which flag it stands for.
TbsSkinGroupBox* Boxes(QWidget* parent, const char* name, const AnsiString& caption,
                       const std::vector<std::pair<AnsiString, AnsiString>>& boxes) {
  auto* g = new TbsSkinGroupBox(parent, name);
  g->SetCaption(caption);
  auto* l = new QVBoxLayout(g);
  for (const auto& [boxName, boxCaption] : boxes) {
    auto* b = new TbsSkinCheckRadioBox(g, boxName);
    b->SetCaption(boxCaption);
    l->addWidget(b);
  }
  return g;
}

using BoxList = std::vector<std::pair<AnsiString, AnsiString>>;

// The nine debt kinds, boxes numbered from first (the protected kinds skip box 5, the
// public-information box).
BoxList DebtKinds(int first) {
  // The names of the boxes depend on first. With 1 the fifth kind, 公司债, becomes box 6 because
  // number 5 is left out; with 17 the numbers run on without a gap and the same kind becomes box
  // 21, the last one box 25.
  static const char* const kinds[] = {"付款义务", "借贷款项", "债券", "贷款", "公司债",
                                      "可转债",   "仅为参考债务", "资产支持证券", "企业债"};
  static const int protectedNumbers[] = {1, 2, 3, 4, 6, 7, 8, 9, 10};
  BoxList out;
  for (int i = 0; i < 9; ++i)
    out.emplace_back("bsSkinCheckRadioBox" + std::to_string(first == 1 ? protectedNumbers[i] : first + i), kinds[i]);
  return out;
}

// Looks among the group's direct children and gives null when no box has the name, so it can be
// used only after Boxes has filled the group.
TbsSkinCheckRadioBox* Box(QWidget* group, const char* name) {
  return group->findChild<TbsSkinCheckRadioBox*>(FromGbk(name), Qt::FindDirectChildrenOnly);
}

// Hides a field together with its label, so that no caption is left standing alone. Both pointers
// are used unchecked and must not be null.
void ShowPair(TLabel* label, QWidget* field, bool shown) {
  label->setVisible(shown);
  field->setVisible(shown);
}

}  // namespace

// Mode 3 is the fallback: an empty or unknown caption gives 3 just as the third pay mode does. A
// caller therefore cannot tell from the result that nothing was chosen.
int CdsPayModeOf(const AnsiString& caption) {
  const AnsiString t = Trim(caption);
  return t == kPayMode1 ? 1 : t == kPayMode2 ? 2 : 3;
}

// Any other text, an empty one included, counts as cash settlement.
bool CdsIsPhysical(const AnsiString& caption) { return Trim(caption) == "实物结算"; }

// Drops the first character and takes up to three after it: "A12345" gives "123" and "A1" gives
// "1". An ID of one character or none gives an empty firm, which ChooseCounterpartyFirm takes as
// no match.
AnsiString CdsTraderFirm(const AnsiString& traderId) {
  const AnsiString id = Trim(traderId);
  return id.size() > 1 ? id.substr(1, 3) : AnsiString();
}

AnsiString CdsSecurityName(const AnsiString& code) { return ListedSecurityField(code, 2); }

QDate CdsDate(const AnsiString& text) { return DateOfText(text); }

// A blank text gives the marker kCdsNoDate instead of being parsed, so an absent date stays
// distinguishable from a date that was read.
QDate CdsDateOrBlank(const AnsiString& text) { return Trim(text).empty() ? kCdsNoDate : CdsDate(text); }

// Takes the first "~" field of the first "^" part: "20240105~x^y" gives 20240105. It also writes
// that text to the global ServerDate, so calling it is more than a read.
QDate CdsTradingDay() {
  ServerDate = Trim(GetNthField(GetNthField(InitData.InitPart14(), "^", 1), "~", 1));
  return CdsDate(ServerDate);
}

// Gives eight digits, such as "20240305" for 5 March 2024. An invalid date gives an empty string,
// so test the date first where the field is required.
AnsiString CdsDay(const QDate& date) { return date.toString(u"yyyyMMdd").toStdString(); }

// The shared base of reading and writing flags. The order is the one ChildControls gives, and
// children that are not check boxes are passed over without taking up a position.
std::vector<TbsSkinCheckRadioBox*> GroupBoxes(QWidget* group) {
  std::vector<TbsSkinCheckRadioBox*> out;
  for (QWidget* w : ChildControls(group))
    if (auto* b = qobject_cast<TbsSkinCheckRadioBox*>(w)) out.push_back(b);
  return out;
}

// One character per box in the order of GroupBoxes: of three event boxes with the first and third
// checked the result is "101". A group without boxes gives an empty string. ShowFlags reads the
// same form back.
AnsiString FlagString(QWidget* group) {
  AnsiString flags;
  for (TbsSkinCheckRadioBox* b : GroupBoxes(group)) flags += b->Checked() ? "1" : "0";
  return flags;
}

// False for a group that has no boxes.
bool AnyBoxChecked(QWidget* group) {
  const std::vector<TbsSkinCheckRadioBox*> boxes = GroupBoxes(group);
  return std::any_of(boxes.begin(), boxes.end(), [](TbsSkinCheckRadioBox* b) { return b->Checked(); });
}

namespace {

// Keeps a box at least as wide as its longest item in its font and style, as items come and
// go and as the font or the style changes.
class WideEnough : public QObject {
 public:
  // The box is the parent of this object and deletes it, so the stored pointer stays valid as long
  // as the object lives. The row signals are taken from the model that the box has now; a box that
  // gets another model must have it before this call.
  explicit WideEnough(QComboBox* box) : QObject(box), box_(box) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->installEventFilter(this);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
      connect(box->model(), signal, this, [this] { Fit(); });
  }
  // Returning false lets the event go on to the box, which still has to handle its own showing and
  // font change.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Polish || e->type() == QEvent::Show || e->type() == QEvent::FontChange ||
        e->type() == QEvent::StyleChange)
      Fit();
    return false;
  }

 private:
  // Sets just the lower bound, so a layout may still make the box wider. The size hint covers the
  // longest item because of the AdjustToContents policy set in the constructor.
  void Fit() { box_->setMinimumWidth(box_->sizeHint().width()); }
  QComboBox* box_;
};

}  // namespace

// The new object is not kept here because the box owns it. One call per box is enough, since the
// filter follows later changes by itself.
void KeepWideEnough(QComboBox* box) { new WideEnough(box); }

// Makes a field visible and gives it the focus, for instance when a check has rejected its value.
// A null field is ignored.
void BringFieldForward(QWidget* field) {
  if (field == nullptr) return;
  // A QTabWidget keeps its pages in an inner QStackedWidget, so a page is recognised by a stack as
  // its parent and a tab widget as that stack's parent. The climb goes on to the top, which turns
  // the tabs of nested tab widgets as well. A field on no tab simply passes through.
  for (QWidget* w = field; w && w->parentWidget(); w = w->parentWidget())
    if (auto* pages = qobject_cast<QStackedWidget*>(w->parentWidget()))
      if (auto* tabs = qobject_cast<QTabWidget*>(pages->parentWidget())) tabs->setCurrentWidget(w);
  // A group of boxes takes the focus in its first box.
  const std::vector<TbsSkinCheckRadioBox*> boxes = GroupBoxes(field);
  // This has to come after the tabs are turned, because a widget on a hidden page cannot take the
  // focus at once.
  QWidget* target = boxes.empty() ? field : boxes.front();
  target->setFocus(Qt::OtherFocusReason);
}

// Sorting is off, so the debts keep the order in which they were added, and DebtList sends them in
// the grid's row order.
TXMLGrid* NewDebtGrid(QWidget* parent, const AnsiString& name) {
  auto* g = new TXMLGrid(parent);
  g->setObjectName(FromGbk(name));
  g->SetSort(false);
  g->SetFixedRows(1);
  g->LoadDefinition(kDebtMeta);
  return g;
}

// Replaces the rows of the grid by the items of reference, each closed by "*" with "`" between its
// values. For "A`x`*B`y`*" the split gives A, B and an empty rest, and two rows are loaded. A text
// without "*" is wholly a rest and leaves the grid empty.
void LoadDebtRows(TXMLGrid* grid, const AnsiString& reference, int& counter) {
  std::vector<AnsiString> items;
  SplitFields(reference, "*", items);
  if (!items.empty()) items.pop_back();  // the text after the last "*"
  AnsiString rows = "<Root>";
  for (const AnsiString& item : items) {
    const AnsiString code = Trim(GetNthField(item, "`", 1)), name = Trim(GetNthField(item, "`", 2));
    // The counter is raised before use and belongs to the caller, so rows loaded later continue
    // the numbering instead of repeating keys. The values follow the column order of kDebtMeta,
    // and a "~" inside a name would shift them.
    rows += grid->FieldsToRecord(code + "~" + name + "~" + std::to_string(++counter));
  }
  // The old rows go even when there is no new item, so an earlier contract's debts never remain on
  // display.
  grid->Clear();
  grid->AppendRecords(rows + "</Root>", false);
}

// Writes "code`*" per row, so codes A and B give "A`*B`*" and an empty grid gives an empty text.
// The name is not sent; a list read back with LoadDebtRows in this short form has empty names.
AnsiString DebtList(TXMLGrid* grid) {
  AnsiString list;
  if (grid->IsEmpty()) return list;
  for (const XmlNode& n : grid->DataNode().ChildElements()) list += n.GetAttribute("BOND") + "`*";
  return list;
}

int DebtCount(TXMLGrid* grid) {
  // Tests for an empty grid before touching its data node, as DebtList does.
  return grid->IsEmpty() ? 0 : static_cast<int>(grid->DataNode().ChildElements().size());
}

// Closes each field with "~", the last one too: A and B give "A~B~", or "A~B~~" with closingTilde.
// Nothing is escaped, so a field that contains "~" would move the ones behind it; such characters
// must be refused before this call.
AnsiString CdsRequestText(const std::vector<AnsiString>& fields, bool closingTilde) {
  AnsiString text;
  for (const AnsiString& f : fields) text += f + "~";
  if (closingTilde) text += "~";
  // The pairs go first, then the single line feeds; the other way round each pair would leave its
  // carriage return behind. The search resumes at the place of the removal, so several breaks in a
  // row are all found. This lets multi-line memo text travel in a one-line request.
  for (size_t i = text.find("\r\n"); i != AnsiString::npos; i = text.find("\r\n", i)) text.erase(i, 2);
  text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
  return text;
}

// Turns the selected caption back into its code, so table has to be the one the box was filled
// from. Raises when nothing is selected or the index lies past the last item; text typed into an
// editable box without choosing an item is not a selection.
AnsiString SelectedCode(const TCustomComboBox* box, const AnsiString& table) {
  const int i = box->ItemIndex();
  if (i < 0 || i >= box->Items.Count())
    throw AppException("请选择列表中的一项！");
  return BaseData().GetCodeOfCaption(table, Trim(box->Items[i]), "");
}

// Fills the box with the table's captions sorted by their bytes and selects the default. The codes
// list is cleared and left empty, so the code of a choice is found through its caption, as
// SelectedCode does. A missing or empty table leaves the box empty with nothing selected.
void FillByCaption(TbsSkinStdComboBox* box, const AnsiString& table) {
  box->Items.Clear();
  box->Codes.Clear();
  XmlNode t = BaseData().FindFieldRecord(table);
  if (!t) return;
  std::vector<AnsiString> captions;
  AnsiString dflt;
  for (const XmlNode& item : t.ChildElements()) {
    captions.push_back(item.GetAttribute("Caption"));
    // The first item marked as default wins; later marks are ignored.
    if (item.GetAttribute("Default") == "true" && dflt.empty()) dflt = captions.back();
  }
  if (captions.empty()) return;
  std::sort(captions.begin(), captions.end());
  // After the sort this is the first caption shown, not the first of the table.
  if (dflt.empty()) dflt = captions.front();
  for (const AnsiString& c : captions) box->Items.Add(c);
  box->SetItemIndex(box->Items.IndexOf(dflt));
}

// Unlike FillByCaption this keeps the table's own order and leaves the choice of the default to
// InitCtrl, whose index is applied only when the box received items.
void FillInTableOrder(TbsSkinStdComboBox* box, const AnsiString& table) {
  box->Items.Clear();
  box->Codes.Clear();
  const int dflt = BaseData().InitCtrl(box, table);
  if (box->Items.Count() > 0) box->SetItemIndex(dflt);
}

// Lists the participants by ascending ID as "[ID]name" and leaves nothing selected, so that a
// counterparty has to be chosen. The entry "ALL" is skipped.
void FillCounterpartyFirms(TComboBox* box, const QueryTable& participants) {
  box->Items.Clear();
  std::vector<AnsiString> ids = participants.GetParticipantIds();
  std::sort(ids.begin(), ids.end());
  for (const AnsiString& id : ids) {
    if (Trim(id) == "ALL") continue;
    box->Items.Add("[" + id + "]" + participants.GetParticipantName(id));
    // The bare ID is stored beside the caption for ChooseCounterpartyFirm to compare. The index
    // assumes that the item just added is the last one, so the box must not sort itself.
    box->setItemData(box->count() - 1, FromGbk(id));
  }
  box->SetItemIndex(-1);
}

// Selects the firm that the trader ID belongs to, or clears the selection when there is none. A
// former choice is never kept for a trader it does not fit.
void ChooseCounterpartyFirm(TComboBox* box, const QueryTable& participants, const AnsiString& traderId) {
  const AnsiString firm = CdsTraderFirm(traderId);
  int found = -1;
  // The loop stops at the first match and does not run at all for an empty firm, which would
  // otherwise match an item without stored data.
  for (int i = 0; i < box->count() && found < 0 && !firm.empty(); ++i)
    if (ToGbk(box->itemData(i).toString()) == firm) found = i;
  // The caption is rebuilt from the current participant data. When the name there has changed
  // since the box was filled, the item counts as not found.
  if (found >= 0 && box->Items[found] != "[" + firm + "]" + participants.GetParticipantName(firm)) found = -1;
  box->SetItemIndex(found);
}

namespace {

// The name serves as reply field and as column tag, the caption as title. The table below is also
// addressed by position: CdsContractMeta cuts it at 48, 52 and 84 and compares indexes, so
// inserting or moving a term means adjusting those places.
struct ContractColumn {
  const char *name, *caption;
};
// The 86 terms of a contract in reply order, with their column titles.
const ContractColumn kContractColumns[] = {
    {"EXEC_DATE", "原成交日期"},
    {"EXEC_NO", "原成交编号"},
    {"BTRADER", "买方交易员"},
    {"B_TRADERNAME", "买方交易员名称"},
    {"BCOMPANY", "买方债券交易参与人"},
    {"BACCOUNT", "买方证券账户"},
    {"BFIRM", "买方交易单元号"},
    {"BBANK_NAME", "买方银行账号名称"},
    {"BBANKACCOUNT", "买方银行账号"},
    {"B_BANK", "买方开户行"},
    {"B_LARGER", "大额支付系统行号"},
    {"B_ACCOUNTNAME", "买方证券账户名称"},
    {"B_SELF", "买方发起方"},
    {"B_ADDRESS", "买方地址"},
    {"B_PHONE", "买方电话"},
    {"B_FAX", "买方传真"},
    {"B_RECIPIENTS", "买方收件人"},
    {"STRADER", "卖方交易员"},
    {"S_TRADERNAME", "卖方交易员名称"},
    {"SCOMPANY", "卖方债券交易参与人"},
    {"SACCOUNT", "卖方证券账户"},
    {"SFIRM", "卖方交易单元号"},
    {"SBANK_NAME", "卖方银行账号名称"},
    {"SBANKACCOUNT", "卖方银行账号"},
    {"S_BANK", "卖方开户行"},
    {"S_LARGER", "卖方大额支付系统行号"},
    {"S_ACCOUNTNAME", "卖方证券账户名称"},
    {"S_SELF", "卖方发起方"},
    {"S_ADDRESS", "卖方地址"},
    {"S_PHONE", "卖方电话"},
    {"S_FAX", "卖方传真"},
    {"S_RECIPIENTS", "卖方收件人"},
    {"STARTDATE", "起始日"},
    {"DEADLINE", "截止日"},
    {"LIMIT", "期限"},
    {"CAPITAL", "名义本金"},
    {"PAYWAY", "保护费支付方式"},
    {"SETTLE_MODE", "结算方式"},
    {"PROTECTRATE", "保护费率"},
    {"PROTECTFEE", "保护费"},
    {"STDRATE", "标准保护费率"},
    {"ADJUST", "计息天数调整"},
    {"FRONTFEE", "前端费用"},
    {"FRONTRATE", "前端费率"},
    {"FRONTWAY", "保护费支付途径"},
    {"REFERENCEBODY", "参考实体"},
    {"REFERENCELEVEL", "参考实体主体评级"},
    {"CONTRACT", "补充约定"},
    {"B_PRODUCT", "买方金融产品"},
    {"B_MANAGER", "买方投资经理"},
    {"B_TOUCH", "买方联系方式"},
    {"B_TRUST", "买方托管机构"},
    {"S_PRODUCT", "卖方金融产品"},
    {"S_MANAGER", "卖方投资经理"},
    {"S_TOUCH", "卖方联系方式"},
    {"S_TRUST", "卖方托管机构"},
    {"STATUS", "合约状态"},
    {"MARK", "当日使用标志"},
    {"DIR", "买卖方向"},
    {"INTERESTLEVEL", "计息基准"},
    {"FRONTDATE", "保护费支付日"},
    {"BACKAMOUNT", "期初返还金额"},
    {"INITAMOUNT", "期初交付金额"},
    {"SETTLEDATE", "交付金额支付日"},
    {"BONDKIND", "受保护债务种类"},
    {"DEBTPOINT", "受保护债务特征"},
    {"POINTELSE", "受保护债务特征备注"},
    {"EVENT", "信用事件类型"},
    {"PENALTY", "违约起点金额"},
    {"RECOM", "重组起点金额"},
    {"NOLIMIT", "宽限期限"},
    {"CONTINUE", "宽限期顺延"},
    {"NUM", "所涉及债务持有人个数"},
    {"EVENTINFO", "信用事件通知"},
    {"ORGANIZATION", "计算机构"},
    {"INFORMATION", "公开信息通知"},
    {"INFORSIDE", "公开信息通知方"},
    {"CEDE", "交割期间"},
    {"PAYDEBT", "可交付债务种类"},
    {"DEBTSPE", "可交付债务特征"},
    {"SPEMEMO", "可交付债务特征备注"},
    {"INTERESTPAY", "可交付债务的应计利息"},
    {"BACK_RATE", "约定回收率"},
    {"DEBTREFERENCE", "参考债务"},
    {"BPRODUCT_YN", "买方是否代表产品"},
    {"SPRODUCT_YN", "卖方是否代表产品"}};

// Gives -1 for an unknown name. CdsContractMeta uses the result as an index without a test, so the
// names asked for there must stay in the table.
int ColumnIndex(const AnsiString& name) {
  for (size_t i = 0; i < std::size(kContractColumns); ++i)
    if (name == kContractColumns[i].name) return static_cast<int>(i);
  return -1;
}

}  // namespace

// The list is built on the first call and the same object is returned from then on, so callers may
// keep the reference.
const std::vector<AnsiString>& CdsContractFields() {
  static const std::vector<AnsiString> fields = [] {
    std::vector<AnsiString> f;
    for (const ContractColumn& c : kContractColumns) f.push_back(c.name);
    return f;
  }();
  return fields;
}

// The participant's ID goes in twice: for an ID of P the text is "1~200~P~P~1~W". It is read from
// InitData on each call, so that data has to be loaded before.
AnsiString CdsContractRequest() {
  const AnsiString pid = mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(1);
  return "1~200~" + pid + "~" + pid + "~1~W";
}

// Maps the reply by position, so the fields must stay in reply order. The added KEY is a running
// number that serves as the row key of the lists that CdsContractMeta defines with a KEY column.
ReplyLayout CdsContractLayout() {
  std::vector<ReplyField> fields;
  for (const AnsiString& f : CdsContractFields()) fields.push_back(Kept(f));
  fields.push_back(SequenceNo("KEY"));
  return ReplyLayout(fields);
}

namespace {

// A width of 0 leaves the attribute out of the definition. The flag number sets the column's type
// and right its alignment, and the two are independent: a column may be numeric and centred.
struct DeclarationColumn {
  const char *name, *caption;
  int width;
  bool right, number, hidden;
};
// The own lifecycle declarations' columns that the three lists share.
const DeclarationColumn kDeclarationColumns[] = {
    {"SB_NO", "申报编号", 80, false, true, false},
    {"SB_DATE", "申报时间", 90, false, false, false},
    {"DIR", "回购方向", 60, false, false, true},
    {"BTRADER", "对手方交易员", 90, false, false, false},
    {"BCOMPANY", "对手方债券交易参与人", 90, false, false, false},
    {"BBANK_NAME", "银行账号名称", 90, true, true, false},
    {"BBANKACCOUNT", "银行账号", 90, false, false, false},
    {"BBANK", "开户行", 90, false, false, false},
    {"LARGER", "大额支付系统行号", 110, false, false, false},
    {"ACCOUNTNAME", "证券账户名称", 90, false, false, false},
    {"SELF", "发起方", 90, false, false, false},
    {"ADDRESS", "地址", 90, false, false, false},
    {"PHONE", "电话", 90, false, false, false},
    {"FAX", "传真", 90, false, false, false},
    {"RECIPIENTS", "收件人", 90, false, false, false},
    {"STARTDATE", "起始日", 90, false, false, false},
    {"DEADLINE", "截止日", 100, false, true, false},
    {"LIMIT", "期限", 100, true, true, false},
    {"CAPITAL", "名义本金", 110, true, true, false},
    {"PAYWAY", "保护费支付方式", 100, false, false, false},
    {"SETTLE_MODE", "结算方式", 110, false, false, false},
    {"PROTECTRATE", "保护费率", 110, false, false, false},
    {"STDRATE", "标准保护费率", 110, false, false, false},
    {"INTERESTLEVEL", "计息基准", 110, false, false, false},
    {"FRONDFEE", "前端费用", 110, false, false, false},
    {"FRONTDATE", "保护费支付日", 110, false, false, false},
    {"FRONTWAY", "保护费支付途径", 110, false, false, false},
    {"REFERENCEBODY", "参考实体", 110, false, false, false},
    {"REFERENCELEVEL", "参考实体主体评级", 110, false, false, true},
    {"BONDKIND", "受保护债务种类", 110, false, false, true},
    {"DEBTPOINT", "受保护债务特征", 110, false, false, true},
    {"POINTELSE", "受保护债务特征备注", 90, false, false, true},
    {"EVENT", "信用事件类型", 90, false, false, true},
    {"PENALTY", "违约金额", 110, false, false, true},
    {"RECOM", "重组金额", 110, false, false, true},
    {"NOLIMIT", "宽限期限", 110, false, false, true},
    {"CONTINUE", "宽限期顺延", 110, false, false, true},
    {"NUM", "所涉及债务持有人个数", 110, false, false, true},
    {"EVENTINFO", "信用事件通知", 110, false, false, true},
    {"ORGANIZATION", "计算机构", 110, false, false, true},
    {"INFORMATION", "公开信息通知", 110, false, false, true},
    {"PAYDEBT", "可交付债务种类", 110, false, false, true},
    {"DEBTSPE", "可交付债务特征", 110, false, false, true},
    {"SPEMEMO", "可交付债务特征备注", 110, false, false, true},
    {"INTERESTPAY", "可交付债务的应计利息", 0, false, false, true},
    {"RATE", "约定回购率", 90, false, false, true},
    {"MEMO", "补充约定", 110, false, false, false},
    {"EXEC_NO", "原成交编号", 80, false, true, false},
    {"REFERENCE", "参考债务", 110, false, false, true},
    {"TER_DATE", "终止日", 90, false, false, false}};

// Writes one column; for LIMIT with width 100, right-aligned and numeric, the attributes are
// Type="number" Width="100" Align="right". Visible appears only for hidden columns. Name and
// caption go in unescaped, so they must not contain markup characters.
AnsiString MetaColumn(const AnsiString& name, const AnsiString& caption, int width, bool right, bool number,
                      bool hidden) {
  return "<" + name + (number ? " Type=\"number\"" : "") +
         (width ? " Width=\"" + std::to_string(width) + "\"" : AnsiString()) + " Align=\"" +
         (right ? "right" : "center") + "\"" + (hidden ? " Visible=\"false\"" : "") + ">" + caption + "</" + name +
         ">";
}

}  // namespace

// Derives the declaration lists from one table. The family is 'T', 'E' or 'S', and the differences
// in captions, widths and extra columns are applied while the table is walked, so a shared column
// needs just one entry there.
AnsiString CdsDeclarationMeta(char family, bool cdx) {
  AnsiString meta = "<Meta>", bank;
  for (const DeclarationColumn& c : kDeclarationColumns) {
    AnsiString name = c.name;
    // The 'S' list has no DIR column at all, not even a hidden one, so its rows cannot be asked
    // for that value.
    if (name == "DIR" && family == 'S') continue;
    AnsiString caption = c.caption;
    if (cdx && name == "BCOMPANY") caption = "对手方交易商";
    // The same field holds a different date in each family, hence the three titles; any letter
    // other than 'S' and 'E' gets 终止日.
    if (name == "TER_DATE") caption = family == 'S' ? "合约了结日" : family == 'E' ? "信用事件支付日" : "终止日";
    // The table's width of 0 applies to 'T' alone; the other families use 90.
    const int width = name == "INTERESTPAY" && family != 'T' ? 90 : c.width;
    // For 'E' the column gets another title, width and alignment than the table gives. It remains
    // hidden.
    if (family == 'E' && name == "DIR") {
      meta += MetaColumn(name, "买卖方向", 90, true, false, true);
      continue;
    }
    // the credit-event list has the bank after the recipient and the front fee under its own name
    const AnsiString column = family == 'E' && name == "FRONDFEE" ? "FRONTFEE" : name;
    const AnsiString m = MetaColumn(column, caption, width, c.right, c.number, c.hidden);
    // The bank column is held back here and written after RECIPIENTS. This works because BBANK
    // stands before RECIPIENTS in the table; the other way round the column would be lost.
    if (family == 'E' && name == "BBANK") {
      bank = m;
      continue;
    }
    meta += m;
    // For the families other than 'E' the held text is empty and this adds nothing.
    if (name == "RECIPIENTS") meta += bank;
    // Placed directly behind the rate and so ahead of MEMO. The CDS list has no such column.
    if (cdx && family == 'E' && name == "RATE")
      meta += MetaColumn("SETTLEREFERENCEENTITY", "结算参考实体", 110, false, false, false);
  }
  // The amounts that belong to one family follow the shared columns; 'S' gets none.
  if (family == 'E')
    meta += MetaColumn("AMOUNT", "支付金额", 90, false, false, false) +
            MetaColumn("TOTALVALUE", "面值合计", 90, false, false, false);
  if (family == 'T')
    meta += MetaColumn("TERAMOUNT", "终止金额", 110, false, false, false) +
            MetaColumn("PAYMODE", "支付途径", 90, false, false, true) +
            MetaColumn("PAYDIR", "支付方向", 90, false, false, true);
  return meta + "</Meta>";
}

// Q and H are the query lists, the other letters the lists in which a contract is picked for a
// lifecycle step. The columns are taken from the reply's table but shown in another order, with
// widths, titles and visibility set per column below.
AnsiString CdsContractMeta(char family, bool cdx) {
  // Shown order: the terms up to CONTRACT, each side's product flag before its product fields,
  // then STATUS to DEBTREFERENCE.
  std::vector<int> order;
  // Indexes 0 to 47 run from EXEC_DATE to CONTRACT. The buyer's product fields are 48 to 51 and
  // the seller's start at 52. The two flags stand at 84 and 85 in the reply, so they are fetched
  // by name and left out of the last range, or they would appear twice.
  for (int i = 0; i < 48; ++i) order.push_back(i);
  order.push_back(ColumnIndex("BPRODUCT_YN"));
  for (int i = 48; i < 52; ++i) order.push_back(i);
  order.push_back(ColumnIndex("SPRODUCT_YN"));
  for (int i = 52; i < 84; ++i) order.push_back(i);
  const bool query = family == 'Q' || family == 'H';
  const int settleMode = ColumnIndex("SETTLE_MODE"), contract = ColumnIndex("CONTRACT"),
            interest = ColumnIndex("INTERESTLEVEL"), frontDate = ColumnIndex("FRONTDATE");
  static const std::map<AnsiString, AnsiString> kQueryCaptions = {{"EXEC_DATE", "成交日期"},
                                                                  {"EXEC_NO", "成交编号"},
                                                                  {"BFIRM", "买方交易单元"},
                                                                  {"SFIRM", "卖方交易单元"},
                                                                  {"SETTLEDATE", "期初交付金额支付日"}};
  AnsiString meta = "<Meta>";
  for (int i : order) {
    const AnsiString name = kContractColumns[i].name;
    // The width rules run from general to special and a later one overrides an earlier one, so
    // their order counts. PAYWAY at index 36 gets 100, SETTLE_MODE at 37 gets 110, and
    // INTERESTPAY, far behind FRONTDATE, gets 90.
    int width = 90;
    if (name == "EXEC_DATE" || name == "DEADLINE" || name == "PAYWAY") width = 100;
    if (name == "B_LARGER" || name == "S_LARGER" || name == "STATUS" || (i >= settleMode && i <= contract)) width = 110;
    if (name == "MARK" || name == "DIR") width = 80;
    if (i >= frontDate)
      width = name == "POINTELSE" || name == "EVENT" || name == "INTERESTPAY" || name == "BACK_RATE" ? 90 : 110;
    // In the 'T' list a width of 0 makes MetaColumn leave the attribute out; the CDX variant sets
    // 64 instead.
    if (name == "LIMIT") width = family == 'T' ? (cdx ? 64 : 0) : 100;
    if (name == "CAPITAL") width = family == 'T' ? (cdx ? 64 : 0) : 110;
    if (name == "INTERESTLEVEL") width = family == 'T' ? 0 : 110;
    // The product flags stand before their side's product fields, shown: the day's query leaves
    // their width to the grid.
    const bool productFlag = name == "BPRODUCT_YN" || name == "SPRODUCT_YN";
    // Must come after the rule for the columns from FRONTDATE on, which also catches the flags, as
    // they stand last in the table.
    if (productFlag) width = family == 'Q' ? 0 : 90;
    // The terms from INTERESTLEVEL on are hidden but still part of the row, so a window can read
    // them from the selected contract. The flags lie in that range by index and need the exception
    // to stay visible.
    bool hidden = name == "DIR" || (i >= interest && !productFlag) || (cdx && name == "REFERENCELEVEL");
    // Each of these two families shows one term that the general rule has just hidden.
    if (family == 'E' && name == "INTERESTLEVEL") hidden = false;
    if (family == 'S' && name == "FRONTDATE") hidden = false;
    // The contract number is typed as a number for CDX and in the 'H' list; elsewhere it stays
    // text and is centred.
    const bool number =
        name == "LIMIT" || name == "CAPITAL" || (name == "EXEC_NO" && (cdx || family == 'H'));
    const bool right = number || name == "BBANK_NAME" || name == "SBANK_NAME";
    // The shorter titles belong to the queries; for the other lists the search is skipped and the
    // table's caption is used.
    auto caption = query ? kQueryCaptions.find(name) : kQueryCaptions.end();
    AnsiString title = caption == kQueryCaptions.end() ? AnsiString(kContractColumns[i].caption) : caption->second;
    // The CDX titles replace the table's in the picking lists alone, so a CDX query keeps the CDS
    // wording for these columns.
    if (cdx && !query && (name == "BCOMPANY" || name == "SCOMPANY")) title = name == "BCOMPANY" ? "买方交易商" : "卖方交易商";
    if (cdx && !query && (name == "BFIRM" || name == "SFIRM")) title = name == "BFIRM" ? "买方交易单元" : "卖方交易单元";
    meta += MetaColumn(name, title, width, right, number, hidden);
  }
  // The key column has to fit the source of the rows: KEY is the running number that
  // CdsContractLayout adds, while the queries key their rows by NUME.
  meta += query ? "<NUME PK=\"NUME\" Visible=\"false\">获取记录编号</NUME>" : "<KEY PK=\"KEY\" Visible=\"false\">pk</KEY>";
  return meta + "</Meta>";
}

// Creates the controls for the given mode and leaves them unfilled apart from fixed texts and
// presets. It does not run ApplyPayMode or ApplySettleMode, so the caller has to do so once the
// boxes hold their values. The opposite-side fields are created only where TwoSided() holds, and
// code that uses them must keep to the same condition.
TCDSContractPages::TCDSContractPages(QWidget* parent, Mode mode) : QTabWidget(parent), mode_(mode) {
  setObjectName(QStringLiteral("PageControl2"));
  // Creates a tab with a panel that fills it and returns the panel. The tabs appear in the order
  // of the calls, while the numbers in the names follow no order.
  auto page = [&](const char* sheet, const char* panelName, const AnsiString& caption) {
    auto* tab = new QWidget(this);
    tab->setObjectName(FromGbk(sheet));
    auto* l = new QVBoxLayout(tab);
    l->setContentsMargins(0, 0, 0, 0);
    auto* panel = new TbsSkinPanel(tab, panelName);
    l->addWidget(panel);
    addTab(tab, FromGbk(caption));
    return panel;
  };
  bsSkinPanel2 = page("bsSkinTabSheet4", "bsSkinPanel2", "申明");
  bsSkinPanel1 = page("bsSkinTabSheet1", "bsSkinPanel1", "交易方基本信息");
  SkinPanel1 = page("TabSheet1", "SkinPanel1", "基本条款");
  bsSkinPanel3 = page("bsSkinTabSheet3", "bsSkinPanel3", "信用事件");
  SkinPanel2 = page("bsSkinTabSheet2", "SkinPanel2", "结算信息");
  bsSkinPanel4 = page("bsSkinTabSheet5", "bsSkinPanel4", "申明承诺定义文件");

  // 申明
  {
    auto* g = new QGridLayout(bsSkinPanel2);
    auto* a = new TLabel(bsSkinPanel2, "bsSkinStdLabel1");
    a->SetCaption("甲方(信用保护卖方)");
    auto* b = new TLabel(bsSkinPanel2, "bsSkinStdLabel2");
    b->SetCaption("乙方(信用保护买方)");
    edtCaution = Text(bsSkinPanel2, "edtCaution", kPreamble);
    // The long form names both parties beside their captions in two rows; the other modes put the
    // two captions side by side. The text below starts at row 2 in either case.
    if (mode_ == LongForm) {
      bsSkinEdit1 = Edit(bsSkinPanel2, "bsSkinEdit1");
      bsSkinEdit2 = Edit(bsSkinPanel2, "bsSkinEdit2");
      bsSkinEdit1->setEnabled(false);
      bsSkinEdit2->setEnabled(false);
      g->addWidget(a, 0, 0);
      g->addWidget(bsSkinEdit1, 0, 1);
      g->addWidget(b, 1, 0);
      g->addWidget(bsSkinEdit2, 1, 1);
    } else {
      g->addWidget(a, 0, 0);
      g->addWidget(b, 0, 1);
    }
    g->addWidget(edtCaution, 2, 0, 1, 2);
  }
  // 交易方基本信息
  {
    QWidget* p = bsSkinPanel1;
    Cells c{new QGridLayout(p), 2};
    edtSelf = c.AddEdit(p, "lblSelf", "本方", "edtSelf", 30);
    edtPhone = c.AddEdit(p, "lblPhone", "电话", "edtPhone", 40);
    edtFax = c.AddEdit(p, "lblFax", "传真", "edtFax", 40);
    edtRecipients = c.AddEdit(p, "lblRecipients", "收件人", "edtRecipients", 30);
    edtAddress = new TbsSkinMemo(p, "edtAddress");
    edtAddress->setMaximumHeight(60);
    c.Add(p, "lblAddress", "地址", edtAddress);
    Product_YN = Combo(p, "Product_YN");
    Product_YN->Items.Add("否");
    Product_YN->Items.Add("是");
    // Starts at 否, so ApplyProduct at the end of the constructor hides the matching product rows.
    Product_YN->SetItemIndex(0);
    c.Add(p, "lblProduct_YN", "是否代表产品", Product_YN);
    bsSkinMemo1 = Text(p, "bsSkinMemo1", kProductClause);
    bsSkinMemo1->setMaximumHeight(60);
    c.Wide(bsSkinMemo1);
    edtProduct = Edit(p, "edtProduct", 60);
    // The label is kept in a member because ShowProductRows hides it together with the field; this
    // holds for the other product labels too.
    bsSkinStdLabel28 = c.Add(p, "bsSkinStdLabel28", "金融产品名称", edtProduct);
    edtManager = Edit(p, "edtManager", 30);
    bsSkinStdLabel31 = c.Add(p, "bsSkinStdLabel31", "投资经理", edtManager);
    edtTouch = Edit(p, "edtTouch", 30);
    bsSkinStdLabel29 = c.Add(p, "bsSkinStdLabel29", "联系方式", edtTouch);
    edtOrgan = Edit(p, "edtOrgan", 40);
    bsSkinStdLabel30 = c.Add(p, "bsSkinStdLabel30", "托管机构", edtOrgan);
    // The two blocks use the same widgets in a different role: the edt fields now belong to the
    // other side, which is why their captions are changed, and the opp fields take the own
    // product. ApplyProduct and ApplyOppProduct depend on this exchange.
    if (TwoSided()) {
      // the product block above is the initiator's here; the own block follows
      bsSkinStdLabel28->SetCaption("对手方金融产品名称");
      bsSkinStdLabel31->SetCaption("对手方投资经理");
      bsSkinStdLabel29->SetCaption("对手方联系方式");
      bsSkinStdLabel30->SetCaption("对手方托管机构");
      oppProduct = Edit(p, "oppProduct", 60);
      oppProductLabel = c.Add(p, "lbloppProduct", "金融产品名称", oppProduct);
      oppManager = Edit(p, "oppManager", 30);
      oppManagerLabel = c.Add(p, "lbloppManager", "投资经理", oppManager);
      oppTouch = Edit(p, "oppTouch", 30);
      oppTouchLabel = c.Add(p, "lbloppTouch", "联系方式", oppTouch);
      oppTrust = Edit(p, "oppTrust", 40);
      oppTrustLabel = c.Add(p, "lbloppTrust", "托管机构", oppTrust);
      edtOppo = c.AddEdit(p, "lblOppo", "发起方", "edtOppo");
      oppPhone = c.AddEdit(p, "lbloppPhone", "发起方电话", "oppPhone");
      oppFax = c.AddEdit(p, "lbloppFax", "发起方传真", "oppFax");
      oppRecipients = c.AddEdit(p, "lbloppRecipients", "发起方收件人", "oppRecipients");
      oppAddress = new TbsSkinMemo(p, "oppAddress");
      oppAddress->setMaximumHeight(60);
      c.Add(p, "lbloppAddress", "发起方地址", oppAddress);
      oppProduct_YN = Combo(p, "oppProduct_YN");
      oppProduct_YN->Items.Add("否");
      oppProduct_YN->Items.Add("是");
      oppProduct_YN->SetItemIndex(0);
      c.Add(p, "lbloppProduct_YN", "是否代表产品", oppProduct_YN);
    }
    // Gives the spare height to an empty row, so that the fields stay together at the top. Without
    // the opposite side 12 pairs are used in rows 0 to 5, and the stretch goes to row 7.
    c.grid->setRowStretch(c.cell / 2 + 1, 1);
  }
  // 基本条款
  {
    QWidget* p = SkinPanel1;
    auto* v = new QVBoxLayout(p);
    auto* parties = new QGridLayout();
    v->addLayout(parties);
    Cells c{parties, 2};
    auto* dir = new QWidget(p);
    auto* dl = new QHBoxLayout(dir);
    rbRight = new TbsSkinCheckRadioBox(dir, "rbRight");
    rbRight->SetCaption("本方买入");
    rbRight->SetRadio(true);
    // Buying is preset, so one of the two directions is chosen from the start.
    rbRight->SetChecked(true);
    rbLeft = new TbsSkinCheckRadioBox(dir, "rbLeft");
    rbLeft->SetCaption("本方卖出");
    rbLeft->SetRadio(true);
    dl->addWidget(rbRight);
    dl->addWidget(rbLeft);
    c.Wide(dir);
    // Of the six party fields that follow only the counterparty's trader ID takes input; the
    // others are disabled and display values set by code. edtCompany is the own participant,
    // COMPANY the box of the counterparty's.
    edtCompany = Edit(p, "edtCompany", 30, true);
    edtCompany->setEnabled(false);
    c.Add(p, "lblCompany", "债券交易参与人", edtCompany);
    COMPANY = new TComboBox(p, "COMPANY");
    COMPANY->SetStyle(csDropDownList);
    COMPANY->setEnabled(false);
    c.Add(p, "lblCOMPANY", "对手方债券交易参与人", COMPANY);
    edtTRADERID = Edit(p, "edtTRADERID", 6, true);
    edtTRADERID->setEnabled(false);
    c.Add(p, "lblTRADERID", "交易员代码", edtTRADERID);
    TRADERID = c.AddEdit(p, "lblOppTRADERID", "对手方交易员代码", "TRADERID", 6, true);
    edtUserName = Edit(p, "edtUserName");
    edtUserName->setEnabled(false);
    c.Add(p, "lblUserName", "交易员名称", edtUserName);
    edtOppUserName = Edit(p, "edtOppUserName", 30);
    edtOppUserName->setEnabled(false);
    c.Add(p, "lblOppUserName", "对手方交易员名称", edtOppUserName);
    // the own settlement data, framed
    auto* bevel = new TbsSkinGroupBox(p, "bsSkinBevel1");
    v->addWidget(bevel);
    Cells b{new QGridLayout(bevel), 2};
    ACCOUNTID = b.AddEdit(bevel, "lblACCOUNTID", "证券账户", "ACCOUNTID", 10);
    edtAccount = b.AddEdit(bevel, "lblAccount", "证券账户名称", "edtAccount", 30);
    FIRMID = b.AddEdit(bevel, "lblFIRMID", "交易单元", "FIRMID", 5);
    bBANK = b.AddEdit(bevel, "lblbBANK", "开户行", "bBANK", 30);
    bBANKNAME = b.AddEdit(bevel, "lblbBANKNAME", "银行账户名称", "bBANKNAME", 30);
    edtLarge = b.AddEdit(bevel, "lblLarge", "大额支付系统行号", "edtLarge", 12);
    bBANKACCOUNT = b.AddEdit(bevel, "lblbBANKACCOUNT", "银行账户", "bBANKACCOUNT", 20);
    if (TwoSided()) {
      // Takes the member pointer by reference and sets it, and forms the label's name from the
      // field's. No length limit is given, as these fields are locked by the end of the
      // constructor.
      auto opp = [&](TbsSkinEdit*& e, const char* name, const AnsiString& label) {
        e = b.AddEdit(bevel, AnsiString("lbl") + name, label, name);
      };
      opp(oppACCOUNTID, "oppACCOUNTID", "对手方证券账户");
      opp(oppFIRMID, "oppFIRMID", "对手方交易单元");
      opp(oppAccount, "oppAccount", "对手方证券账户名称");
      opp(sBANKNAME, "sBANKNAME", "对手方银行账户名称");
      opp(sBANKACCOUNT, "sBANKACCOUNT", "对手方银行账户");
      opp(sBANK, "sBANK", "对手方开户行");
      opp(oppLarge, "oppLarge", "对手方大额支付系统行号");
      // This date and the number below are put into no layout and hidden: they carry values of the
      // original contract along with the form.
      edtOldDate = new TbsSkinDateEdit(bevel, "edtOldDate");
      edtOldDate->hide();
      OldNo = Edit(bevel, "OldNo");
      OldNo->hide();
    }
    // the basic economic terms: six rows of three
    bsSkinGroupBox4 = new TbsSkinGroupBox(p, "bsSkinGroupBox4");
    v->addWidget(bsSkinGroupBox4);
    QWidget* g = bsSkinGroupBox4;
    Cells t{new QGridLayout(g), 3};
    StartDate = new TbsSkinDateEdit(g, "StartDate");
    t.Add(g, "bsSkinStdLabel5", "起始日", StartDate);
    edtEndDate = new TbsSkinDateEdit(g, "edtEndDate");
    t.Add(g, "bsSkinStdLabel6", "到期日", edtEndDate);
    edtDateLimit = t.AddEdit(g, "bsSkinStdLabel7", "保护期限(年)", "edtDateLimit", 4, true);
    edtCapital = t.AddEdit(g, "bsSkinStdLabel9", "名义本金(万元)", "edtCapital", 13);
    edtPayMode = Combo(g, "edtPayMode");
    KeepWideEnough(edtPayMode);  // every pay mode's caption shows whole
    t.Add(g, "bsSkinStdLabel10", "保护费支付方式", edtPayMode);
    edtFrontPayWay = Combo(g, "edtFrontPayWay");
    t.Add(g, "bsSkinStdLabel11", "保护费支付途径", edtFrontPayWay);
    edtRate = Edit(g, "edtRate", 7);
    // The label is kept in a member because ApplyPayMode changes its caption with the pay mode;
    // the label of edtFrontPayDate is kept for the same reason.
    bsSkinStdLabel3 = t.Add(g, "bsSkinStdLabel3", "保护费率(bps)", edtRate);
    edtRateNorm = Combo(g, "edtRateNorm");
    bsSkinStdLabel13 = t.Add(g, "bsSkinStdLabel13", "计息基准", edtRateNorm);
    edtAdjust = Combo(g, "edtAdjust");
    bsSkinStdLabel26 = t.Add(g, "bsSkinStdLabel26", "计息天数调整", edtAdjust);
    edtProtectFee = Edit(g, "edtProtectFee", 16);
    bsSkinStdLabel34 = t.Add(g, "bsSkinStdLabel34", "保护费(元)", edtProtectFee);
    edtBackAmount = Edit(g, "edtBackAmount", 16);
    bsSkinStdLabel21 = t.Add(g, "bsSkinStdLabel21", "期初返还金额(元)", edtBackAmount);
    edtStdRate = Combo(g, "edtStdRate");
    StdRatelabel = t.Add(g, "StdRatelabel", "标准保护费率", edtStdRate);
    // Hidden until ApplyPayMode finds pay mode 1, the one mode that uses a standard rate.
    ShowPair(StdRatelabel, edtStdRate, false);
    edtFrontPayDate = new TbsSkinDateEdit(g, "edtFrontPayDate");
    bsSkinStdLabel15 = t.Add(g, "bsSkinStdLabel15", "保护费支付日", edtFrontPayDate);
    edtSettleAmount = Edit(g, "edtSettleAmount", 16);
    bsSkinStdLabel23 = t.Add(g, "bsSkinStdLabel23", "期初交付金额(元)", edtSettleAmount);
    amountDate = new TbsSkinDateEdit(g, "amountDate");
    bsSkinStdLabel22 = t.Add(g, "bsSkinStdLabel22", "期初交付金额支付日", amountDate);
    edtFrontRate = Edit(g, "edtFrontRate", 7);
    bsSkinStdLabel33 = t.Add(g, "bsSkinStdLabel33", "前端费率(bps)", edtFrontRate);
    edtFrontFee = Edit(g, "edtFrontFee", 16);
    bsSkinStdLabel8 = t.Add(g, "bsSkinStdLabel8", "前端费用(元)", edtFrontFee);
    // the payment schedule stays hidden
    XMLGrid1 = new TXMLGrid(g);
    XMLGrid1->setObjectName(QStringLiteral("XMLGrid1"));
    XMLGrid1->LoadDefinition(kScheduleMeta);
    AddButton1 = new TbsSkinButton(g, "AddButton1");
    AddButton1->SetCaption("新增");
    CancelButton1 = new TbsSkinButton(g, "CancelButton1");
    CancelButton1->SetCaption("删除");
    PAY_DATE = new TbsSkinDateEdit(g, "PAY_DATE");
    edtFirstAmount = Edit(g, "edtFirstAmount", 16);
    // These widgets get no place in the layout, so showing one again would also mean adding it to
    // the grid.
    for (QWidget* w : std::initializer_list<QWidget*>{XMLGrid1, AddButton1, CancelButton1, PAY_DATE, edtFirstAmount})
      w->hide();
    v->addStretch(1);
  }
  // 信用事件
  {
    QWidget* p = bsSkinPanel3;
    auto* grid = new QGridLayout(p);
    Cells c{grid, 2};
    edtReferenceBody = c.AddEdit(p, "lblReferenceBody", "参考实体", "edtReferenceBody", 15);
    edtReferenceRank = Combo(p, "edtReferenceRank");
    c.Add(p, "lblReferenceRank", "参考实体主体评级", edtReferenceRank);
    GroupBox1 = Boxes(p, "GroupBox1", "受保护债务种类", DebtKinds(1));
    auto* debts = new TbsSkinGroupBox(p, "bsSkinGroupBox6");
    debts->SetCaption("参考债务");
    auto* dl = new QGridLayout(debts);
    BONDIDLabel = new TLabel(debts, "lblBONDID");
    BONDIDLabel->SetCaption("证券代码");
    BONDID = new TComboBox(debts, "BONDID");
    // This style lets a code be typed as well as chosen.
    BONDID->SetStyle(csDropDown);
    AddButton2 = new TbsSkinButton(debts, "AddButton2");
    AddButton2->SetCaption("新增");
    CancelButton2 = new TbsSkinButton(debts, "CancelButton2");
    CancelButton2->SetCaption("删除");
    XMLGrid2 = NewDebtGrid(debts);
    dl->addWidget(BONDIDLabel, 0, 0);
    dl->addWidget(BONDID, 0, 1);
    dl->addWidget(AddButton2, 0, 2);
    dl->addWidget(CancelButton2, 0, 3);
    dl->addWidget(XMLGrid2, 1, 0, 1, 4);
    grid->addWidget(GroupBox1, 1, 0, 1, 2);
    grid->addWidget(debts, 1, 2, 1, 2);
    GroupBox2 = Boxes(p, "GroupBox2", "受保护债务特征",
                      {{"bsSkinCheckRadioBox11", "一般债务"},
                       {"bsSkinCheckRadioBox12", "次级债务"},
                       {"bsSkinCheckRadioBox13", "交易流通"},
                       {"bsSkinCheckRadioBox14", "本币"},
                       {"bsSkinCheckRadioBox15", "外币"},
                       {"bsSkinCheckRadioBox16", "其他"}});
    edtDebtelse = Edit(p, "edtDebtelse", 30);
    grid->addWidget(GroupBox2, 2, 0, 1, 2);
    grid->addWidget(edtDebtelse, 3, 0, 1, 2);
    GroupBox5 = Boxes(p, "GroupBox5", "信用事件类型",
                      {{"kindBox1", "破产"}, {"kindBox2", "支付违约"}, {"kindBox3", "债务重组"}});
    // Fetched by name after the group is built; ApplyFailureToPay and ApplyRestructuring read them
    // without a null test, so the names here and in the list above must agree.
    kindBox1 = Box(GroupBox5, "kindBox1");
    kindBox2 = Box(GroupBox5, "kindBox2");
    kindBox3 = Box(GroupBox5, "kindBox3");
    auto* ev = new QGridLayout();
    Cells e{ev, 2};
    edtPenalty = e.AddEdit(p, "lblPenalty", "起点金额(万元)", "edtPenalty", 16);
    edtLimit = e.AddEdit(p, "lblLimit", "宽限期(天)", "edtLimit", 4, true);
    RadioButton2 = new TbsSkinCheckRadioBox(p, "RadioButton2");
    RadioButton2->SetCaption("宽限顺延");
    // Takes the whole second row, which keeps the failure-to-pay terms above it and the
    // restructuring terms below.
    e.Wide(RadioButton2);
    edtRecom = e.AddEdit(p, "lblRecom", "起点金额(万元)", "edtRecom", 16);
    edtCount = new TbsSkinCurrencyEdit(p, "edtCount");
    edtCount->SetDecimalPlaces(0);
    edtCount->SetDisplayFormat(",0;-,0");
    edtCount->SetMaxLength(3);
    e.Add(p, "lblCount", "所涉债务最小持有人数(个)", edtCount);
    // No event is checked yet, so its terms start disabled. ApplyFailureToPay and
    // ApplyRestructuring open them when their box is checked.
    for (QWidget* w : std::initializer_list<QWidget*>{edtPenalty, edtLimit, RadioButton2, edtRecom, edtCount})
      w->setEnabled(false);
    grid->addWidget(GroupBox5, 2, 2);
    grid->addLayout(ev, 2, 3);
    grid->setRowStretch(4, 1);
  }
  // 结算信息
  {
    QWidget* p = SkinPanel2;
    auto* grid = new QGridLayout(p);
    Cells c{grid, 2};
    edtEventInform = Combo(p, "edtEventInform");
    c.Add(p, "lblEventInform", "信用事件通知方", edtEventInform);
    bsSkinCheckRadioBox5 = new TbsSkinCheckRadioBox(p, "bsSkinCheckRadioBox5");
    bsSkinCheckRadioBox5->SetCaption("是否适用公共信息通知");
    edtPublicInform = Combo(p, "edtPublicInform");
    edtPublicInform->setEnabled(false);
    grid->addWidget(bsSkinCheckRadioBox5, 0, 2);
    grid->addWidget(edtPublicInform, 0, 3);
    // The check box and its list were placed by hand in the second pair of row 0, which the
    // counter does not know. Setting it to 2 continues at row 1; left at 1, the settlement mode
    // would land on top of them.
    c.cell = 2;
    StdSettleMode = Combo(p, "StdSettleMode", csDropDown);
    c.Add(p, "lblSettleMode", "结算方式", StdSettleMode);
    edtOrganization = Combo(p, "edtOrganization");
    c.Add(p, "lblOrganization", "计算机构", edtOrganization);
    StdLabel47 = new TLabel(p, "StdLabel47");
    StdLabel47->SetCaption("实物结算：");
    c.Wide(StdLabel47);
    // Numbers its boxes 17 to 25, and the group after it goes on with 26, so the box names on this
    // page do not repeat.
    GroupBox3 = Boxes(p, "GroupBox3", "", DebtKinds(17));
    GroupBox4 = Boxes(p, "GroupBox4", "",
                      {{"bsSkinCheckRadioBox26", "一般债务"},
                       {"bsSkinCheckRadioBox27", "次级债务"},
                       {"bsSkinCheckRadioBox28", "证券交易所挂牌流通"},
                       {"bsSkinCheckRadioBox29", "本币"},
                       {"bsSkinCheckRadioBox30", "外币"},
                       {"bsSkinCheckRadioBox31", "无扣减债务"},
                       {"bsSkinCheckRadioBox32", "可转让贷款"},
                       {"bsSkinCheckRadioBox33", "转让受限贷款"},
                       {"bsSkinCheckRadioBox34", "最长待偿期10年"},
                       {"bsSkinCheckRadioBox35", "其他"}});
    StdLabel49 = c.Add(p, "StdLabel49", "可交付债务种类", GroupBox3);
    StdLabel48 = c.Add(p, "StdLabel48", "可交付债务特征", GroupBox4);
    // The free text that goes with the box 其他, hence the empty caption. It is shown and hidden
    // with the physical set.
    anyDebt = c.AddEdit(p, "lblanyDebt", "", "anyDebt", 30);
    edtDebtInterest = Combo(p, "edtDebtInterest");
    StdLabel50 = c.Add(p, "StdLabel50", "可交付债务的应计未计利息", edtDebtInterest);
    edtCede = Edit(p, "edtCede", 5, true);
    bsSkinStdLabel24 = c.Add(p, "bsSkinStdLabel24", "实物交割期间(天)", edtCede);
    edtBackRate = Edit(p, "edtBackRate", 5);
    // A preset recovery rate of 25 percent, which a loaded contract or the user's entry replaces.
    edtBackRate->SetText("25");
    bsSkinStdLabel52 = c.Add(p, "bsSkinStdLabel52", "现金结算 ：约定回收率(%)", edtBackRate);
    memo = new TbsSkinMemo(p, "memo");
    memo->SetMaxLength(500);
    memo->setMaximumHeight(80);
    memo->setToolTip(FromGbk(
        "补充条款可对于交易确认书内容做出补充约定（包括履约保障条款、对于定义或条款内容的另行约定等内容），"
        "但不得违反法律、行政法规、部门规章以及规范性文件"));
    c.Add(p, "lblmemo", "补充条款", memo);
    // Hidden and outside the layout; it holds a value for the form without taking up room.
    edtBondName = Edit(p, "edtBondName");
    edtBondName->hide();
    grid->setRowStretch(c.cell / 2 + 1, 1);
  }
  // 申明承诺定义文件
  {
    auto* l = new QVBoxLayout(bsSkinPanel4);
    edtConfirmation = Text(bsSkinPanel4, "edtConfirmation", kDefinitions);
    l->addWidget(edtConfirmation);
  }
  // Both calls need the product labels and fields to exist already. They bring the rows in line
  // with the switches, which stand at 否; the second does nothing when there is no opposite switch.
  ApplyProduct();
  ApplyOppProduct();

  // Every mode but Entry starts locked, Confirm included, whose own inputs are opened by
  // SetOwnInputsEnabled. The search covers the controls that exist at this moment, so it has to
  // stay behind their creation. The first and last pages are not in the list because their fields
  // are already disabled or read-only.
  if (mode_ != Entry) {
    for (QWidget* panel : {static_cast<QWidget*>(bsSkinPanel1), static_cast<QWidget*>(SkinPanel1),
                           static_cast<QWidget*>(bsSkinPanel3), static_cast<QWidget*>(SkinPanel2)}) {
      for (auto* e : panel->findChildren<TCustomEdit*>()) e->setEnabled(false);
      // Memos become read-only instead of disabled, so that a long text can still be scrolled and
      // copied.
      for (auto* m : panel->findChildren<TCustomMemo*>()) m->SetReadOnly(true);
      for (auto* d : panel->findChildren<TbsSkinDateEdit*>()) d->setEnabled(false);
      for (auto* b : panel->findChildren<TbsSkinCheckRadioBox*>()) b->setEnabled(false);
      for (auto* b : panel->findChildren<TCustomComboBox*>()) {
        b->setEnabled(false);
        // In Confirm mode Product_YN is one of the own inputs and remains a strict choice from its
        // list.
        if (b != Product_YN || mode_ != Confirm) b->SetStyle(csDropDown);  // shows the stored caption as its text
      }
    }
    // Without entry there is nothing to add or remove; the grid of debts remains visible.
    for (QWidget* w : std::initializer_list<QWidget*>{BONDID, BONDIDLabel, AddButton2, CancelButton2}) w->hide();
  }
}

// The one place that ties a box to its code table, used both for filling the boxes and for turning
// codes into captions. The two notification boxes share a table. A new coded box has to be added
// here, or ShowCodedTerms would look it up in a table without a name.
std::vector<std::pair<TbsSkinStdComboBox*, AnsiString>> TCDSContractPages::CodeCombos() const {
  return {{edtPayMode, "CDS_PAYMODE"},          {StdSettleMode, "CDS_SETTLEWAY"},  {edtStdRate, "CDS_STDRATE"},
          {edtRateNorm, "CDS_INTEREST"},        {edtFrontPayWay, "CDS_FRONTPAY"},  {edtEventInform, "CDS_EVENTINFO"},
          {edtOrganization, "CDS_ORGANIZATION"}, {edtReferenceRank, "CDS_RANK"},    {edtPublicInform, "CDS_EVENTINFO"},
          {edtDebtInterest, "CDS_DEBT"},        {edtAdjust, "CDS_ADJUST"}};
}

// Resets each box to its default, so it has to run before a contract's terms are shown and not
// after.
void TCDSContractPages::FillCodeCombos() {
  for (const auto& [box, table] : CodeCombos()) FillInTableOrder(box, table);
}

// The definitions page is left out because it holds nothing but fixed text.
std::vector<QWidget*> TCDSContractPages::CheckedPanels() const {
  return {SkinPanel1, bsSkinPanel2, bsSkinPanel3, SkinPanel2, bsSkinPanel1};
}

// The values are trimmed and come in a fixed order without names: the bank and account data first,
// then the contact data from edtSelf to edtRecipients. Callers have to pick them by position, so
// the order must not change.
std::vector<AnsiString> TCDSContractPages::OwnBankAndContact() const {
  auto t = [](const auto* c) { return Trim(c->Text()); };
  return {t(bBANKNAME), t(bBANKACCOUNT), t(bBANK),     t(edtLarge), t(edtAccount),
          t(edtSelf),   t(edtAddress),   t(edtPhone),  t(edtFax),   t(edtRecipients)};
}

// The trader ID is written first because the name is looked up from the field just set. The
// participant field takes item 2 of the participant data, not the ID in item 1 that
// CdsContractRequest sends.
void TCDSContractPages::ShowOwnTrader() {
  edtTRADERID->SetText(Trim(GetNthField(InitData.TraderInfo(), "~", 1)));
  edtUserName->SetText(ListedTraderName(edtTRADERID->Text()));
  edtCompany->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2)));
}

// Shows the coded terms of a record; value gives the raw code for a field name, so the source can
// be a grid row or a message. The boxes receive their captions as text and the Apply methods are
// not called here, so the caller has to run them afterwards.
void TCDSContractPages::ShowCodedTerms(const std::function<AnsiString(const char*)>& value) {
  const std::pair<TbsSkinStdComboBox*, const char*> before[] = {
      {edtPayMode, "PAYWAY"},        {StdSettleMode, "SETTLE_MODE"}, {edtStdRate, "STDRATE"},
      {edtRateNorm, "INTERESTLEVEL"}, {edtFrontPayWay, "FRONTWAY"},  {edtEventInform, "EVENTINFO"},
      {edtOrganization, "ORGANIZATION"}};
  const std::pair<TbsSkinStdComboBox*, const char*> after[] = {
      {edtPublicInform, "INFORSIDE"}, {edtAdjust, "ADJUST"}, {edtDebtInterest, "INTERESTPAY"}, {edtReferenceRank, "REFERENCELEVEL"}};
  // Finds the box's table in CodeCombos. The empty result is just the fallback, since the boxes of
  // both lists above occur there.
  auto table = [this](TbsSkinStdComboBox* box) {
    for (const auto& [b, t] : CodeCombos())
      if (b == box) return t;
    return AnsiString();
  };
  for (const auto& [box, name] : before) ShowCaption(box, table(box), Trim(value(name)));
  // Only "Y" checks the box; an empty or other value clears it. It is set before edtPublicInform
  // receives its caption from the second list.
  bsSkinCheckRadioBox5->SetChecked(Trim(value("INFORMATION")) == "Y");
  for (const auto& [box, name] : after) ShowCaption(box, table(box), Trim(value(name)));
}

// Sets each box from the character at its position, so old checks do not remain. EVENT "101"
// checks the first and third box. A text shorter than the group clears the rest, and characters
// beyond the last box are ignored.
void TCDSContractPages::ShowFlags(const std::function<AnsiString(const char*)>& value) {
  const std::pair<QWidget*, const char*> groups[] = {
      {GroupBox5, "EVENT"}, {GroupBox1, "BONDKIND"}, {GroupBox2, "DEBTPOINT"}, {GroupBox3, "PAYDEBT"}, {GroupBox4, "DEBTSPE"}};
  for (const auto& [group, name] : groups) {
    const AnsiString flags = Trim(value(name));
    const std::vector<TbsSkinCheckRadioBox*> boxes = GroupBoxes(group);
    for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->SetChecked(i < flags.size() && flags[i] == '1');
  }
}

// Sets the text, not the selected index, so SelectedCode should not be expected to work on a box
// filled this way.
void TCDSContractPages::ShowCaption(TbsSkinStdComboBox* box, const AnsiString& table, const AnsiString& code) {
  box->SetText(BaseData().GetCaption(table, code, ""));
}

// Reads the mode from the box's text and returns it, so the caller need not work it out again. For
// 按季支付 the result is 2: the date is titled 首次保护费支付日, the day-count fields appear, and the fee and
// front-payment fields are hidden. Hidden fields keep their contents, so a message has to go by
// the mode and not by what the fields hold.
int TCDSContractPages::ApplyPayMode() {
  const int mode = CdsPayModeOf(edtPayMode->Text());
  bsSkinStdLabel3->SetCaption(mode == 3 ? "保护费率(bps)" : "年化保护费率(bps)");
  bsSkinStdLabel15->SetCaption(mode == 2 ? "首次保护费支付日" : "保护费支付日");
  ShowPair(bsSkinStdLabel34, edtProtectFee, mode == 3);
  ShowPair(bsSkinStdLabel13, edtRateNorm, mode != 3);
  ShowPair(bsSkinStdLabel26, edtAdjust, mode != 3);
  ShowPair(StdRatelabel, edtStdRate, mode == 1);
  ShowPair(bsSkinStdLabel21, edtBackAmount, mode == 1);
  ShowPair(bsSkinStdLabel23, edtSettleAmount, mode == 1);
  ShowPair(bsSkinStdLabel22, amountDate, mode == 1);
  ShowPair(bsSkinStdLabel33, edtFrontRate, mode == 1);
  ShowPair(bsSkinStdLabel8, edtFrontFee, mode == 1);
  return mode;
}

// Shows either the deliverable-debt terms or the recovery rate, never both, and returns true for
// physical settlement. An empty box counts as cash. The supplementary terms are left alone because
// they apply to both.
bool TCDSContractPages::ApplySettleMode() {
  const bool physical = CdsIsPhysical(StdSettleMode->Text());
  for (QWidget* w : std::initializer_list<QWidget*>{StdLabel47, StdLabel49, GroupBox3, StdLabel48, GroupBox4, anyDebt,
                                                    StdLabel50, edtDebtInterest, bsSkinStdLabel24, edtCede})
    w->setVisible(physical);
  ShowPair(bsSkinStdLabel52, edtBackRate, !physical);
  return physical;
}

// Here opposite picks the opp widgets, not a party: whose product they describe depends on the
// mode. Those widgets exist only in the two-sided modes, so true must not be passed elsewhere.
void TCDSContractPages::ShowProductRows(bool opposite, bool product) {
  if (opposite) {
    ShowPair(oppProductLabel, oppProduct, product);
    ShowPair(oppManagerLabel, oppManager, product);
    ShowPair(oppTouchLabel, oppTouch, product);
    ShowPair(oppTrustLabel, oppTrust, product);
    return;
  }
  ShowPair(bsSkinStdLabel28, edtProduct, product);
  ShowPair(bsSkinStdLabel31, edtManager, product);
  ShowPair(bsSkinStdLabel29, edtTouch, product);
  ShowPair(bsSkinStdLabel30, edtOrgan, product);
}

// In Confirm mode the own product sits in the opp fields, so the own switch governs those; in the
// other modes it governs the edt fields.
void TCDSContractPages::ApplyProduct() { ShowProductRows(mode_ == Confirm, Trim(Product_YN->Text()) == "是"); }

// The mirror image of ApplyProduct: in the long form this switch governs the opp fields, in
// Confirm mode the edt fields that hold the initiator's product. Without the switch there is no
// second block to show.
void TCDSContractPages::ApplyOppProduct() {
  if (oppProduct_YN) ShowProductRows(mode_ == LongForm, Trim(oppProduct_YN->Text()) == "是");
}

// Empty in all modes but Confirm, which makes SetOwnInputsEnabled harmless there. The list mixes
// edt and opp fields because the own product is kept in the opp ones.
std::vector<QWidget*> TCDSContractPages::OwnInputs() const {
  if (mode_ != Confirm) return {};
  return {ACCOUNTID, FIRMID,    edtAccount, bBANKNAME,     bBANKACCOUNT, bBANK,      edtLarge,   edtSelf, edtPhone,
          edtFax,    edtRecipients, edtAddress, Product_YN, oppProduct,   oppManager, oppTouch, oppTrust};
}

// Opens or locks the fields that the confirming side fills in itself, undoing for them the lock
// set by the constructor. The address is a memo and is switched through its read-only state,
// matching how it was locked; enabling it would leave it read-only.
void TCDSContractPages::SetOwnInputsEnabled(bool enabled) {
  for (QWidget* w : OwnInputs()) {
    if (auto* m = qobject_cast<TCustomMemo*>(w))
      m->SetReadOnly(!enabled);
    else
      w->setEnabled(enabled);
  }
}

// The threshold, the grace period and its extension belong to the event 支付违约 and follow its box.
// Unchecking disables them but leaves their contents. A read-only form keeps the state set by the
// constructor.
void TCDSContractPages::ApplyFailureToPay() {
  if (mode_ == ReadOnly) return;
  for (QWidget* w : std::initializer_list<QWidget*>{edtPenalty, edtLimit, RadioButton2})
    w->setEnabled(kindBox2->Checked());
}

// The same rule for 债务重组, whose terms are the second threshold and the number of holders.
void TCDSContractPages::ApplyRestructuring() {
  if (mode_ == ReadOnly) return;
  edtRecom->setEnabled(kindBox3->Checked());
  edtCount->setEnabled(kindBox3->Checked());
}

// The notifying party can be chosen only when public information applies. Setting the check box in
// code does not by itself guarantee this state, so call it after loading an entry form.
void TCDSContractPages::ApplyPublicInform() {
  if (mode_ == ReadOnly) return;
  edtPublicInform->setEnabled(bsSkinCheckRadioBox5->Checked());
}
