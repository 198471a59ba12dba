/*
 * Builds and drives the windows in which a credit default swap contract is shown, entered and
 * answered. The contract form lays out both parties and the terms, and fills them from a row by
 * choosing the buyer's or the seller's columns. The event panel holds the settlement fields and
 * the list of deliverable bonds; it switches between a cash and a physical set of widgets and
 * keeps the list's key numbers through a counter that the caller owns. The lifecycle confirmation
 * reuses the contract form: Answer sets the mode and loads the record, then the commit button
 * sends either the confirmation, through the base form, or a short rejection. Filling converts the
 * dates before it touches a field, so a bad row does not leave a half-filled window.
 */
#include "CreditEntries.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "BaseData.h"
#include "CodeBox.h"
#include "CreditShapes.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "StockString.h"
#include "Validators.h"
#include "HttpClient.h"
#include "Messages.h"
#include "RecordText.h"
#include "ServletPaths.h"
#include "XmlGrid.h"
#include "HttpParameter.h"
#include "Numbers.h"
#include "TextFields.h"

using namespace Qt::StringLiterals;

namespace {

// A field for display only: it is disabled, so its text comes from code and not from typing.
TbsSkinEdit* ShownEdit(QWidget* parent, const char* name, int max) {
  auto* e = new TbsSkinEdit(parent, name);
  e->SetMaxLength(max);
  e->setEnabled(false);
  return e;
}

}  // namespace

// The hooks shared by the contract entry and the answer windows. CdsAnswerTerms starts from this
// result and adds only its captions and the contract number.
CreditTermsSpec TCDSContractEntry::CdsTerms() {
  CreditTermsSpec terms;
  terms.payModeOf = CdsPayModeOf;
  terms.dateOf = CdsDate;
  return terms;
}

// Of the party fields only TRADERID, the other side's trader code, can be typed into; the rest are
// filled by code. The two change handlers are attached last because edtPayMode has to exist first,
// and BuildTerms is the step that sets up the terms fields.
TCDSContractEntry::TCDSContractEntry(const EntrySpec& spec, QWidget* owner, const CreditTermsSpec& terms)
    : TRecordEntryForm(spec, owner) {
  QWidget* p = ImagePanel1;
  edtCompany = AddField("债券交易参与人", ShownEdit(p, "edtCompany", 30));
  COMPANY = AddField("对手方债券交易参与人", ShownEdit(p, "COMPANY", 6));
  edtTRADERID = AddField("交易员代码", ShownEdit(p, "edtTRADERID", 6));
  TRADERID = AddField("对手方交易员代码", new TbsSkinEdit(p, "TRADERID"));
  TRADERID->SetMaxLength(6);
  TRADERID->SetCharCase(ecUpperCase);
  edtUserName = AddField("交易员名称", ShownEdit(p, "edtUserName", 30));
  edtOppUserName = AddField("对手方交易员名称", ShownEdit(p, "edtOppUserName", 30));
  ACCOUNTID = AddField("证券账户", ShownEdit(p, "ACCOUNTID", 10));
  FIRMID = AddField("本方交易单元", ShownEdit(p, "FIRMID", 5));
  edtAccount = AddField("证券账户名称", ShownEdit(p, "edtAccount", 30));
  bBANK = AddField("开户行", ShownEdit(p, "bBANK", 30));
  bBANKNAME = AddField("银行账户名称", ShownEdit(p, "bBANKNAME", 30));
  edtLarge = AddField("大额支付系统行号", ShownEdit(p, "edtLarge", 12));
  bBANKACCOUNT = AddField("银行账户", ShownEdit(p, "bBANKACCOUNT", 20));

  bsSkinGroupBox4 = new TbsSkinGroupBox(p, "bsSkinGroupBox4");
  BuildTerms(bsSkinGroupBox4, terms);
  Body->insertWidget(1, bsSkinGroupBox4);
  // This grid stays empty here; AddSettlementRows puts its rows into it, below the terms group.
  declaration_ = new QGridLayout();
  Body->insertLayout(2, declaration_);
  // Hidden carrier of the contract's EXEC_DATE: the fill methods set it, and the confirmation's
  // Message sends it back.
  oldDate = new TbsSkinDateEdit(p, "oldDate");
  oldDate->hide();
  TRADERID->OnChange = [this](QObject* s) { TRADERIDChange(s); };
  edtPayMode->OnChange = [this](QObject* s) { edtPayModeChange(s); };
  try {
    CdsTradingDay();
  } catch (const std::exception&) {
    // no trading day in the initial data: the declaration date stays blank
  }
}

// Names the own side from the login data. FillContract replaces these three texts only when it is
// called with ownTrader set.
void TCDSContractEntry::FormShow(QObject*) {
  edtTRADERID->SetText(GetNthField(InitData.TraderInfo(), "~", 1));
  edtUserName->SetText(ListedTraderName(edtTRADERID->Text()));
  edtCompany->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2)));
}

void TCDSContractEntry::TRADERIDChange(QObject*) { edtOppUserName->SetText(ListedTraderName(TRADERID->Text())); }

void TCDSContractEntry::edtPayModeChange(QObject*) { ApplyPayMode(); }

// Adds the settlement rows below the terms and returns the new widgets for the caller to keep.
// routeFirst changes only the order on screen: the tuple is date, amount, route, number, direction
// either way. The number and direction edits are hidden and carry values for the message.
// declarationCell_ goes on counting, so fields placed later follow these.
std::tuple<TbsSkinDateEdit*, TbsSkinEdit*, TbsSkinStdComboBox*, TbsSkinEdit*, TbsSkinEdit*>
TCDSContractEntry::AddSettlementRows(const AnsiString& dateCaption, const AnsiString& amountCaption, bool routeFirst) {
  QWidget* p = ImagePanel1;
  auto* date = new TbsSkinDateEdit(p, "edtPayDate");
  date->setEnabled(false);
  PlaceField(declaration_, 2, declarationCell_, dateCaption, date);
  TbsSkinEdit* amount = nullptr;
  TbsSkinStdComboBox* route = nullptr;
  // The two lambdas let the same rows be placed in either order while amount and route end up in
  // the same variables.
  auto addAmount = [&] {
    amount = new TbsSkinEdit(p, "edtSettleAmount");
    amount->SetMaxLength(16);
    PlaceField(declaration_, 2, declarationCell_, amountCaption, amount);
  };
  auto addRoute = [&] {
    route = new TbsSkinStdComboBox(p, "edtPayWay");
    PlaceField(declaration_, 2, declarationCell_, "支付途径", route);
  };
  if (!routeFirst) addAmount();
  addRoute();
  if (routeFirst) addAmount();
  auto* number = new TbsSkinEdit(p, "oldNO");
  number->hide();
  auto* dir = new TbsSkinEdit(p, "hgDir");
  dir->hide();
  return {date, amount, route, number, dir};
}

// Fills the form from the current row, seen from the own side of the contract. With ownTrader set,
// the own company and trader come from the row too; otherwise the texts set by FormShow stay.
void TCDSContractEntry::FillContract(bool ownTrader) {
  auto a = [&](const char* name) { return Attr(name); };
  // what can fail first
  const QDate dealt = CdsDate(a("EXEC_DATE"));
  // The converted values are dropped: these calls serve only to raise on a bad date before the
  // first field changes. EXEC_DATE, STARTDATE and DEADLINE must be present, while FRONTDATE and
  // SETTLEDATE may be empty.
  CdsDate(a("STARTDATE"));
  CdsDate(a("DEADLINE"));
  if (!a("FRONTDATE").empty()) CdsDate(a("FRONTDATE"));
  if (!a("SETTLEDATE").empty()) CdsDate(a("SETTLEDATE"));
  for (const char* number : {"CAPITAL", "FRONTFEE"})
    if (!a(number).empty()) CheckFloat(a(number), "'" + a(number) + "' is not a valid floating point value");
  // Any direction other than "B" is treated as the seller's side.
  const bool buyer = Dir() == "B";
  // Takes the column of the own side: for a buyer own("BFIRM", "SFIRM") reads BFIRM, for a seller
  // SFIRM.
  auto own = [&](const char* b, const char* s) { return a(buyer ? b : s); };
  oldDate->SetDate(dealt);
  bBANKNAME->SetText(own("BBANK_NAME", "SBANK_NAME"));
  bBANKACCOUNT->SetText(own("BBANKACCOUNT", "SBANKACCOUNT"));
  bBANK->SetText(own("B_BANK", "S_BANK"));
  FIRMID->SetText(own("BFIRM", "SFIRM"));
  ACCOUNTID->SetText(own("BACCOUNT", "SACCOUNT"));
  // The arguments are swapped on purpose here and for COMPANY, since these fields name the other
  // side: a buyer sees STRADER and SCOMPANY.
  TRADERID->SetText(own("STRADER", "BTRADER"));
  COMPANY->SetText(own("SCOMPANY", "BCOMPANY"));
  if (ownTrader) {
    edtCompany->SetText(own("BCOMPANY", "SCOMPANY"));
    edtTRADERID->SetText(own("BTRADER", "STRADER"));
    edtUserName->SetText(ListedTraderName(edtTRADERID->Text()));
  }
  edtAccount->SetText(own("B_ACCOUNTNAME", "S_ACCOUNTNAME"));
  edtLarge->SetText(own("B_LARGER", "S_LARGER"));
  FillTerms(a, Attr("ADJUST", true));
}

namespace {

// The column order is a contract with LoadBonds and AddBond, which join their values with "~" as
// code, name, amount, number. BONDNO is the invisible key that tells rows apart, even two with the
// same bond.
const char kBondMeta[] =
    "<Meta><BOND Width=\"65\" Align=\"center\">债券代码</BOND>"
    "<NAME Width=\"60\" Align=\"center\">债券简称</NAME>"
    "<AMOUNT Width=\"65\" Align=\"center\">数量</AMOUNT>"
    "<BONDNO PK=\"BONDNO\" Visible=\"false\" Type=\"number\">编号</BONDNO></Meta>";

// Lays out the boxes three to a row and names them box1, box2 and so on. The order of the captions
// matters, because ShowFlags matches flag characters to boxes by position: reordering them changes
// what a stored flag text means.
TbsSkinGroupBox* BoxGroup(QWidget* parent, const char* name, std::initializer_list<const char*> captions) {
  auto* g = new TbsSkinGroupBox(parent, name);
  auto* l = new QGridLayout(g);
  int i = 0;
  for (const char* caption : captions) {
    auto* b = new TbsSkinCheckRadioBox(g, "box" + std::to_string(i + 1));
    b->SetCaption(caption);
    l->addWidget(b, i / 3, i % 3);
    ++i;
  }
  return g;
}

}  // namespace

// Builds the panel for entry or for display. The bond code, quantity and buttons exist only with
// entry set, so LoadBondCodes, BondCodeChanged, CheckBondEntry and AddBond may be called only on a
// panel built that way.
TCDSEventPanel::TCDSEventPanel(QWidget* parent, bool entry, const EventPanelSpec& spec)
    : TbsSkinGroupBox(parent, "bsSkinPanel2") {
  SetCaption("信用事件");
  auto* grid = new QGridLayout(this);
  int cell = 0;
  // Records the label together with its field in the given set, so that ApplySettleMode hides or
  // shows both at once. It also enables the field only for entry; the exceptions are put right
  // after the call.
  auto place = [&](std::vector<QWidget*>& set, const AnsiString& label, QWidget* field, bool wide = false) {
    set.push_back(TKitForm::PlaceField(grid, 2, cell, label, field, wide));
    set.push_back(field);
    field->setEnabled(entry);
  };
  auto edit = [&](const char* name, int max) {
    auto* e = new TbsSkinEdit(this, name);
    e->SetMaxLength(max);
    return e;
  };
  edtBackRate = edit("edtBackRate", spec.rateLength);
  edtBackRate->SetText("25");
  place(cash_, "约定回收率(%)", edtBackRate);
  auto newMemo = [&](const char* name, int max) {
    auto* m = new TbsSkinMemo(this, name);
    m->SetMaxLength(max);
    return m;
  };
  memo = newMemo("memo", spec.memoLength);
  // Fields placed in this local set belong to neither settlement mode, so ApplySettleMode leaves
  // them visible. With spec.entity the memo goes here; without it the memo is a cash field and
  // disappears under physical settlement.
  std::vector<QWidget*> terms;
  if (!spec.entity) place(cash_, "补充约定", memo, true);
  GroupBox3 = BoxGroup(this, "GroupBox3", {"付款义务", "借贷款项", "债券", "贷款", "公司债", "可转债", "仅为参考债务",
                                           "资产支持证券", "企业债"});
  place(physical_, "可交付债务种类", GroupBox3, true);
  GroupBox4 = BoxGroup(this, "GroupBox4", {"一般债务", "次级债务", "证券交易所挂牌流通", "本币", "外币", "无扣减债务",
                                           "可转让贷款", "转让受限贷款", "最长待偿期10年", "其他"});
  place(physical_, "可交付债务特征", GroupBox4, true);
  anyDebt = edit("anyDebt", 30);
  anyDebt->setEnabled(entry);
  // The tenth box of the group has index 9 and so stands at row 3, column 0; the free text takes
  // the two columns beside it. Adding or removing a caption above means moving this position too.
  static_cast<QGridLayout*>(GroupBox4->layout())->addWidget(anyDebt, 3, 1, 1, 2);
  edtDebtInterest = new TbsSkinStdComboBox(this, "edtDebtInterest");
  place(physical_, "可交付债务的应计未计利息", edtDebtInterest);
  edtTotalValue = edit("edtTotalValue", 16);
  place(physical_, "支付债务面值合计(万元)", edtTotalValue);
  if (entry) {
    BONDID = new TComboBox(this, "BONDID");
    BONDID->SetStyle(csDropDown);
    place(physical_, "证券代码", BONDID);
    edtQTY = edit("edtQTY", 10);
    place(physical_, "数量", edtQTY);
    AddButton2 = new TbsSkinButton(this, "AddButton2");
    AddButton2->SetCaption("新增");
    CancelButton2 = new TbsSkinButton(this, "CancelButton2");
    CancelButton2->SetCaption("删除");
    // The buttons get a row of their own. Rounding up skips a half-filled row: cell 7 gives row 4,
    // and the next field then starts at cell 10, the beginning of row 5.
    const int row = (cell + 1) / 2;
    grid->addWidget(AddButton2, row, 1);
    grid->addWidget(CancelButton2, row, 3);
    physical_.push_back(AddButton2);
    physical_.push_back(CancelButton2);
    cell = (row + 1) * 2;
    // Never shown: BondCodeChanged leaves the name of the chosen bond here and AddBond reads it.
    edtBondName = new TbsSkinEdit(this, "edtBondName");
    edtBondName->hide();
  }
  XMLGrid2 = new TXMLGrid(this);
  XMLGrid2->setObjectName(u"XMLGrid2"_s);
  XMLGrid2->SetSort(false);
  XMLGrid2->SetFixedRows(1);
  XMLGrid2->LoadDefinition(kBondMeta);
  place(physical_, spec.bondsLabel, XMLGrid2, true);
  // Undoes the disabling by place, so the list can still be used in a display panel.
  XMLGrid2->setEnabled(true);
  if (spec.entity) {
    place(terms, "补充约定", memo, true);
    settleReferenceEntity = newMemo("settleReferenceEntity", spec.entityLength);
    place(terms, "结算参考实体", settleReferenceEntity, true);
  }
  if (!entry)
    for (TbsSkinMemo* m : {memo, settleReferenceEntity})
      if (m) {
        // A display panel keeps its memos enabled but read-only, so that long texts can still be
        // scrolled and selected. The second memo exists only with spec.entity, hence the null
        // test.
        m->setEnabled(true);
        m->SetReadOnly(true);
      }
}

// The two sets are exact opposites: one is shown whenever the other is hidden.
void TCDSEventPanel::ApplySettleMode(bool physical) {
  for (QWidget* w : cash_) w->setVisible(!physical);
  for (QWidget* w : physical_) w->setVisible(physical);
}

// Replaces the list with the bonds of a record: items end with "*" and their values are separated
// by a backquote, in the order code, name, amount. The caller's counter runs on across calls and
// numbers the rows, so two bonds with the same code still have different keys.
void TCDSEventPanel::LoadBonds(const AnsiString& reference, int& counter) {
  std::vector<AnsiString> items;
  SplitFields(reference, "*", items);
  if (!items.empty()) items.pop_back();  // the text after the last "*"
  AnsiString rows = "<Root>";
  for (const AnsiString& item : items) {
    std::vector<AnsiString> values = rec::Fields(item, kEventBondWidth, '`');
    // Pads a short item with empty values, so the three reads below stay within the vector.
    values.resize(std::max(values.size(), kEventBondWidth));
    const AnsiString code = Trim(values[0]), name = Trim(values[1]), amount = Trim(values[2]);
    rows += XMLGrid2->FieldsToRecord(code + "~" + name + "~" + amount + "~" + std::to_string(++counter));
  }
  XMLGrid2->Clear();
  XMLGrid2->AppendRecords(rows + "</Root>", false);
}

// Sets every box both ways, and a box without a flag character is cleared: "101" checks the first
// and third box and unchecks the others.
void TCDSEventPanel::ShowFlags(QWidget* group, const AnsiString& flags) {
  const std::vector<TbsSkinCheckRadioBox*> boxes = GroupBoxes(group);
  for (size_t i = 0; i < boxes.size(); ++i) boxes[i]->SetChecked(i < flags.size() && flags[i] == '1');
}

// Offers the listed securities with status "N" or "S" whose product is not among the excluded
// codes. bondCodes_ is filled alongside the combo, and CheckBondEntry tests the entered code
// against it.
void TCDSEventPanel::LoadBondCodes() {
  static const char* const kLeftOut[] = {"05", "10", "11", "12", "15", "09", "23", "24"};
  bondCodes_.clear();
  BONDID->Items.Clear();
  ForEachListedSecurity([&](mox::StockString& r) {
    const AnsiString status = Trim(r.Item(5)), product = Trim(r.Item(3));
    if (status != "N" && status != "S") return;
    if (std::any_of(std::begin(kLeftOut), std::end(kLeftOut), [&](const char* c) { return product == c; })) return;
    const AnsiString code = Trim(r.Item(1));
    BONDID->Items.Add(code);
    bondCodes_.push_back(code);
  });
}

void TCDSEventPanel::BondCodeChanged() {
  if (TakeTypedCode(BONDID)) return;  // the entry's own change did the rest
  const AnsiString s = Trim(BONDID->Text());
  // Opens the list while the code is still shorter than six characters, but not when the combo is
  // hidden, as it is under cash settlement.
  if (s.size() < 6 && BONDID->isVisible()) DropDownCodeList(BONDID);
  edtBondName->SetText(CdsSecurityName(s.substr(0, 6)));
}

// The only return value is true: a failed check has to break off by exception, and AddBond relies
// on this by ignoring the result. Mode 1 stands for adding and also applies the limit on the
// number of bonds.
bool TCDSEventPanel::CheckBondEntry(int mode) const {
  CheckInput(BONDID->ItemIndex() >= 0, "请选择证券代码");
  const AnsiString code = Trim(BONDID->Text());
  CheckInput(std::find(bondCodes_.begin(), bondCodes_.end(), code) != bondCodes_.end(),
             "证券代码输入错误,请重新选择！");
  const AnsiString q = Trim(edtQTY->Text());
  CheckNotEmpty(q, "请输入证券数量");
  // The integer test must come before atoll, which would read "12x" as 12 without complaint.
  CheckInteger(q, "证券数量" + q + "不是正确的数值！");
  const long long n = std::atoll(q.c_str());
  CheckInput(n >= 1 && n <= 999999999, "证券数量必须是在0-10亿之间！");
  // Tested before the new row is added: with nine bonds listed a tenth is accepted, with ten the
  // next is refused.
  if (mode == 1) CheckInput(DebtCount(XMLGrid2) < 10, "最多增加10只券");
  return true;
}

// Checks the entry, appends it and returns the record that was added, so the caller can use it
// too.
AnsiString TCDSEventPanel::AddBond(int& counter) {
  CheckBondEntry(1);
  const AnsiString code = Trim(BONDID->Text()).substr(0, 6), name = Trim(edtBondName->Text()),
                   quantity = Trim(edtQTY->Text());
  // An empty list starts again at 1; otherwise the count goes on and does not reuse the number of
  // a removed row. After 1, 2, 3 and the removal of 2, the next key is 4.
  counter = XMLGrid2->IsEmpty() ? 1 : counter + 1;
  const AnsiString record =
      XMLGrid2->FieldsToRecord(code + "~" + name + "~" + quantity + "~" + std::to_string(counter));
  XMLGrid2->AppendRecords("<Root>" + record + "</Root>", false);
  return record;
}

void TCDSEventPanel::RemoveBond(QWidget* owner, const AnsiString& selected) {
  // Both an empty text and an empty record element mean that no row is selected.
  if (selected.empty() || selected == "<Record/>") return ShowInfoOwned(owner, "请选择一条数据");
  XMLGrid2->RemoveRecord(selected);
}

// Writes two values for each row, closing each with a backquote and the row with "*"; an empty
// list gives an empty text. LoadBonds expects three values with the name in the middle, so this
// text is not meant to be read back by it.
AnsiString TCDSEventPanel::BondList() const {
  AnsiString bonds;
  if (!XMLGrid2->IsEmpty())
    for (int r = XMLGrid2->FirstDataRow; r < XMLGrid2->RowCount(); ++r)
      bonds += XMLGrid2->GetCell(1, r) + "`" + XMLGrid2->GetCell(3, r) + "`*";
  return bonds;
}

namespace {

// The answers' terms: the contract number among them, hidden.
CreditTermsSpec CdsAnswerTerms(const CdsAnswerTexts& texts) {
  CreditTermsSpec terms = TCDSContractEntry::CdsTerms();
  terms.rateCaption = texts.rateCaption;
  terms.amountDateCaption = texts.amountDateCaption;
  terms.contractNo = true;
  return terms;
}

}  // namespace

// An answer changes nothing in the contract, so the one party field that the base form leaves open
// is disabled too. The hidden edits keep the contract number and direction for Message.
TCDSLifecycleConfirm::TCDSLifecycleConfirm(const EntrySpec& spec, const CdsAnswerTexts& texts, QWidget* owner)
    : TCDSContractEntry(spec, owner, CdsAnswerTerms(texts)), texts_(texts) {
  TRADERID->setEnabled(false);
  oldNO = new TbsSkinEdit(ImagePanel1, "oldNO");
  oldNO->hide();
  hgDir = new TbsSkinEdit(ImagePanel1, "hgDir");
  hgDir->hide();
  btn_commit->setEnabled(false);
}

// Prepares the window for one record; any mode other than "OK" is a rejection. The button is
// disabled and the request number cleared before loading, so that a number left from the previous
// record cannot be sent for this one.
void TCDSLifecycleConfirm::Answer(const AnsiString& mode, const AnsiString& record) {
  btn_commit->setEnabled(false);
  FRequestNo.clear();
  FMode = mode;
  const bool ok = FMode == "OK";
  if (texts_.modeOnCommitCaption) btn_commit->SetCaption(ok ? "确认" : "拒绝");
  SetCaption(ok ? texts_.okCaption : texts_.rejectCaption);
  LoadRecord(record);
}

// Unlike FillContract it makes no choice between sides: the row carries the own account, unit and
// bank in single columns, and the other party in BTRADER and BCOMPANY.
void TCDSLifecycleConfirm::FillRow() {
  auto a = [&](const char* name) { return Attr(name); };
  // what can fail first
  const QDate dealt = CdsDate(a("EXEC_DATE"));
  CdsDate(a("STARTDATE"));
  CdsDate(a("DEADLINE"));
  // With frontDateRequired an empty FRONTDATE is passed to the conversion as well instead of being
  // skipped.
  if (texts_.frontDateRequired || !a("FRONTDATE").empty()) CdsDate(a("FRONTDATE"));
  if (!a("SETTLEDATE").empty()) CdsDate(a("SETTLEDATE"));
  oldDate->SetDate(dealt);
  oldNO->SetText(a("EXEC_NO"));
  hgDir->SetText(a("DIR"));
  ACCOUNTID->SetText(a("ACCOUNT"));
  FIRMID->SetText(a("FIRM"));
  bBANKNAME->SetText(a("BANK_NAME"));
  bBANKACCOUNT->SetText(a("BANKACCOUNT"));
  bBANK->SetText(a("BANK"));
  TRADERID->SetText(a("BTRADER"));
  COMPANY->SetText(a("BCOMPANY"));
  edtLarge->SetText(a("LARGER"));
  edtAccount->SetText(a("ACCOUNTNAME"));
  FillTerms(a, Attr("ADJUST", true));
}

void TCDSLifecycleConfirm::Check() {
  CheckNotEmpty(Trim(ACCOUNTID->Text()), "证券账户为空！");
  CheckNotEmpty(Trim(FIRMID->Text()), texts_.noUnit);
}

// The message is positional. Four values are followed by empty fields up to 19, so the contract
// date lands at index 19, its number at 20 and a closing empty field at 21. Inserting a value in
// front without adjusting the resize would shift nothing behind it but would fill one of the empty
// places.
AnsiString TCDSLifecycleConfirm::Message() {
  std::vector<AnsiString> fields = {Trim(FIRMID->Text()), Trim(ACCOUNTID->Text()), FRequestNo, Trim(hgDir->Text())};
  fields.resize(19);
  fields.push_back(CdsDay(oldDate->Date()));
  fields.push_back(Trim(oldNO->Text()));
  fields.push_back("");
  return CdsRequestText(fields, false);
}

void TCDSLifecycleConfirm::btn_commitClick(QObject*) {
  // The handler can also be reached by a direct call, so it tests the button's state itself.
  if (!btn_commit->isEnabled()) return;
  if (FMode == "OK")
    SendConfirm();
  else
    SendReject();
}

// Stops at the first failed check or the first panel with a reserved character; only then does the
// base form's commit run. An exception is shown here and does not leave the click handler.
void TCDSLifecycleConfirm::SendConfirm() {
  if (!CheckShown()) return;
  for (QWidget* panel : CheckedPanels())
    if (!CheckReservedChars(panel)) return;
  try {
    TCDSContractEntry::btn_commitClick(this);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

// The success text appears only for an empty reply, but the window closes in either case.
void TCDSLifecycleConfirm::Succeeded(const AnsiString& reply) {
  if (reply.empty()) ShowInfoOwned(this, "确认成功！");
  close();
}

// A rejection needs only the request number, closed by "~", and skips the checks made for a
// confirmation. Because close stands inside the try, a failed request shows its error and leaves
// the window open for another attempt.
void TCDSLifecycleConfirm::SendReject() {
  try {
    // A confirmation attempt left the client asynchronous: the rejection waits for its reply.
    http->SetAsync(false);
    const AnsiString text = FRequestNo + "~";
    http->SetParameter("msg", text);
    http->SetParameter("cmd", std::to_string(texts_.rejectNo));
    http->SendQuiet(servlet::kQuote, text);
    ShowInfoOwned(this, "拒绝成功！");
    close();
  } catch (const std::exception& e) {
    ShowException(e);
  }
}
