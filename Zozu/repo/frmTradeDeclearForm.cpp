/*
 * Builds the declaration window, keeps its dependent fields in step and sends the finished
 * declaration as one "~"-separated text. Change and exit handlers form a chain: term and dates
 * give the days of use, and the days, rate and amount give interest and settlement. The pledge
 * editors work on one row at a time, while the grid holds the rows that are sent, so an edit
 * counts only after add or modify. A new rate or term is carried into rows already in the grid.
 * The participant and bond lists are filled in FormShow, which must run before the lookups can
 * find anything.
 */
#include "frmTradeDeclearForm.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "CloseRows.h"
#include "CodeBox.h"
#include "CommitFocus.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "Numbers.h"
#include "OpenWindow.h"
#include "RepoAmounts.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "TextFields.h"
#include "TradeDeclearPledges.h"
#include "Validators.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmTradeManage_HGForm.h"

namespace {

EntrySpec DeclearSpec() {
  EntrySpec s;
  s.caption = "新增协议回购成交申报";
  s.width = 504;
  s.height = 728;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = TTradeDeclearForm::CommandNo;
  s.success = "新增成功！";
  s.openerKey = TTradeManage_HGForm::Key;
  return s;
}

// A max of 0 sets no length limit on the editor.
TbsSkinEdit* Edit(QWidget* parent, const char* name, int max = 0, bool upper = false, bool enabled = true) {
  auto* e = new TbsSkinEdit(parent, name);
  if (max) e->SetMaxLength(max);
  if (upper) e->SetCharCase(ecUpperCase);
  e->setEnabled(enabled);
  return e;
}

// Disabled unless asked otherwise, since most amounts here are results of a calculation and not
// input.
TbsSkinCurrencyEdit* Amount(QWidget* parent, const char* name, const char* format, bool enabled = false) {
  TbsSkinCurrencyEdit* e = ShownAmount(parent, name, format);
  e->setEnabled(enabled);
  return e;
}

TbsSkinDateEdit* Date(QWidget* parent, const char* name, bool enabled = false) {
  auto* d = new TbsSkinDateEdit(parent, name);
  d->setEnabled(enabled);
  return d;
}

}  // namespace

TTradeDeclearForm::TTradeDeclearForm(QWidget* owner)
    : TTradeDeclearForm(DeclearSpec(), "质押数量(千元面额/份)", owner) {}

// Shared by the public constructor and by derived windows, which bring their own spec and quantity
// caption. The bond list is left to FormShow because it calls the virtual Pledgeable, and a call
// made during construction would not reach a derived override.
TTradeDeclearForm::TTradeDeclearForm(const EntrySpec& spec, const AnsiString& quantityCaption, QWidget* owner)
    : TEntryForm(spec, owner) {
  CommitLeavesField(this);
  // Kept as day text from the moment the window is built; CheckDeclaration compares the end and
  // settlement days with it.
  today_ = RepoDay(RepoTradingDate());
  btn_commit->SetCaption("确定(&N)");
  QWidget* p = ImagePanel1;
  AddField("", DirectionGroup(p, rbRight, rbLeft), true);

  DATELIMIT = AddField("回购期限(天)", Edit(p, "DATELIMIT", 3, true));
  DEAL_DATE = AddField("成交日", Date(p, "DEAL_DATE"));
  FIRST_DATE = AddField("首次结算日", Date(p, "FIRST_DATE"));
  edtHGEndDate = AddField("回购到期日", Date(p, "edtHGEndDate", true));
  LIMIT_DATE = AddField("到期结算日", Date(p, "LIMIT_DATE"));
  TAKE_DATE = AddField("实际占款天数", Edit(p, "TAKE_DATE", 3, false, false));
  ACCOUNTID = AddField("证券账户", Edit(p, "ACCOUNTID", 10, true));
  FIRMID = AddField("交易单元号", Edit(p, "FIRMID", 5, true));
  TRADERID = AddField("对手方交易员代码", Edit(p, "TRADERID", 6, true));
  edtUserName = AddField("对手方交易员名称", Edit(p, "edtUserName", 0, false, false));
  COMPANY = AddField("对手方债券交易参与人", new TComboBox(p, "COMPANY"));
  COMPANY->SetStyle(csDropDownList);
  COMPANY->SetSorted(true);
  COMPANY->setEnabled(false);
  RATIO = AddField("回购利率(%)", Edit(p, "RATIO", 10, true));
  HGQM_SUM = AddField("质押券面值总额合计(元)", Amount(p, "HGQM_SUM", ",0"));
  DEAL_SUM = AddField("成交金额合计(元)", Amount(p, "DEAL_SUM", ",0.00"));
  edtInterestHJ = AddField("回购利息合计(元)", Amount(p, "edtInterestHJ", ",0.00"));
  edtSettleAmount = AddField("到期结算金额合计(元)", Amount(p, "edtSettleAmount", ",0.00"));
  NAME = AddField("账户名称", Edit(p, "NAME", 30));
  edtTRADERID = AddField("交易员代码", Edit(p, "edtTRADERID", 0, false, false));
  edtZHGUserName = AddField("交易员名称", Edit(p, "edtZHGUserName", 0, false, false));
  edtSuppName = AddField("债券交易参与人", Edit(p, "edtSuppName", 0, false, false));
  memo = AddField("补充条款", new TbsSkinMemo(p, "memo"), true);
  memo->SetMaxLength(170);
  memo->setMaximumHeight(60);
  // These two hidden editors are memory, not input: they hold the last rate and term seen, so the
  // change handlers recalculate the grid rows only when the trimmed text really differs.
  edtRatioTemp = Edit(p, "edtRatioTemp");
  edtLimitTemp = Edit(p, "edtLimitTemp");
  edtRatioTemp->hide();
  edtLimitTemp->hide();

  auto* pledges = new TbsSkinGroupBox(p, "bsSkinGroupBox3");
  pledges->SetCaption("质押券");
  auto* pledgeFields = new QGridLayout(pledges);
  int cell = 0;
  auto place = [&](const char* label, QWidget* w) { PlaceField(pledgeFields, 2, cell, label, w); };
  BONDID = new TComboBox(pledges, "BONDID");
  BONDID->SetStyle(csDropDown);
  BONDID->SetSorted(true);
  place("质押券代码", BONDID);
  edtBondName = Edit(pledges, "edtBondName", 0, false, false);
  place("质押券简称", edtBondName);
  edtQTY = Edit(pledges, "edtQTY", 10, true);
  place(quantityCaption.c_str(), edtQTY);
  edtQMAmount = Amount(pledges, "edtQMAmount", ",0");
  place("质押券面值总额(元)", edtQMAmount);
  CONVERT_RATE = Edit(pledges, "CONVERT_RATE", 6, true);
  place("折算比例(%)", CONVERT_RATE);
  edtFirstAmount = Amount(pledges, "edtFirstAmount", ",0.00", true);
  place("成交金额(元)", edtFirstAmount);
  edtInterest = Edit(pledges, "edtInterest", 0, false, false);
  place("回购利息(元)", edtInterest);
  STOCK_SUM = Amount(pledges, "STOCK_SUM", ",0.00");
  place("到期结算金额(元)", STOCK_SUM);
  auto* rowButtons = new QHBoxLayout();
  btnAdd = new TbsSkinButton(pledges, "btnAdd");
  btnAdd->SetCaption("增加");
  btnMod = new TbsSkinButton(pledges, "btnMod");
  btnMod->SetCaption("修改");
  btnDel = new TbsSkinButton(pledges, "btnDel");
  btnDel->SetCaption("删除");
  for (TbsSkinButton* b : {btnAdd, btnMod, btnDel}) rowButtons->addWidget(b);
  pledgeFields->addLayout(rowButtons, cell / 2 + 1, 0, 1, 4);
  // The terms, the pledge and the pledge list stand whole at the window's size.
  CloseRows(fields_);
  CloseRows(pledgeFields);
  Body->insertWidget(1, pledges);

  XMLGrid1 = NewPledgeGrid(p, "STOCK_SUM", quantityCaption);
  XMLGrid1->OptionsSet().SetTitleBack(14868704);
  XMLGrid1->OptionsSet().RowSelectedBack = 16572589;
  Body->insertWidget(2, XMLGrid1, 1);

  // Handlers, bound as the form binds them.
  TRADERID->OnChange = [this](QObject* s) { TRADERIDChange(s); };
  DATELIMIT->OnChange = [this](QObject* s) { DATELIMITChange(s); };
  edtHGEndDate->OnExit = [this](QObject* s) { edtHGEndDateExit(s); };
  // Both ends of the period feed the same day count, whose own change handler then renews interest
  // and settlement.
  LIMIT_DATE->OnChange = [this](QObject*) { TakeDaysFromDates(); };
  FIRST_DATE->OnChange = [this](QObject*) { TakeDaysFromDates(); };
  TAKE_DATE->OnChange = [this](QObject*) { InterestAndSettlement(); };
  RATIO->OnExit = [this](QObject* s) { RATIOExit(s); };
  edtRatioTemp->OnExit = [this](QObject* s) { RATIOExit(s); };
  RATIO->OnChange = [this](QObject* s) { RATIOChange(s); };
  BONDID->OnChange = [this](QObject* s) { BONDIDChange(s); };
  // The face total comes first: its change handler derives the amount from it, and the interest is
  // calculated on that amount.
  edtQTY->OnExit = [this](QObject*) {
    FaceTotalFromQuantity();
    InterestAndSettlement();
  };
  // The amount must be renewed before the interest, which is calculated from it.
  CONVERT_RATE->OnExit = [this](QObject*) {
    AmountFromRatio();
    InterestAndSettlement();
  };
  // The reverse direction of the ratio handler: here the typed amount leads and the ratio is
  // derived from it.
  for (TbsSkinCurrencyEdit* e : {edtFirstAmount, STOCK_SUM})
    e->OnExit = [this](QObject*) {
      InterestAndSettlement();
      RatioFromAmount();
    };
  // The grid totals are bound here as well as the row's face total, so a change of either kind
  // derives the editor's amount again from the ratio.
  for (TbsSkinCurrencyEdit* e : {edtQMAmount, HGQM_SUM, DEAL_SUM, edtInterestHJ, edtSettleAmount})
    e->OnChange = [this](QObject*) { AmountFromRatio(); };
  btnAdd->OnClick = [this](QObject* s) { btnAddClick(s); };
  btnMod->OnClick = [this](QObject* s) { btnModClick(s); };
  btnDel->OnClick = [this](QObject* s) { btnDelClick(s); };
  // The selection is stored even when it is empty or "<Record/>", so that modify and delete can
  // refuse it; only a real record is loaded into the editors.
  XMLGrid1->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) {
    Guard(this, [&] {
      selectedRow_ = record;
      if (!record.empty() && record != "<Record/>") LoadPledgeRow(record);
    });
  };
  XMLGrid1->OnDataChange = [this](TXMLGrid*) { Guard(this, [&] { XMLGrid1DataChange(); }); };

  // A client of its own for the participant query, apart from the one that submits the
  // declaration. It gets its server and port in FormShow.
  HttpCompanyQuery = new THttpClient(this);
  HttpCompanyQuery->TimeoutSec = 90;
}

// The order matters: the query client needs its server and port before the participants are
// loaded, and the combo is filled from the loaded table. Deal date and first settlement date are
// set to the same day, which the term calculations rely on.
void TTradeDeclearForm::FormShow(QObject*) {
  RepoTradingDate();
  BuildBondList();
  HttpCompanyQuery->Server = http->Server;
  HttpCompanyQuery->Port = http->Port;
  participants_.LoadParticipants(HttpCompanyQuery);
  FillCompanyCombo();
  const QDate today = RepoDate(ServerDate);
  DEAL_DATE->SetDate(today);
  FIRST_DATE->SetDate(today);
  edtTRADERID->SetText(Trim(GetNthField(InitData.TraderInfo(), "~", 1)));
  edtZHGUserName->SetText(ListedTraderName(edtTRADERID->Text()));
  edtSuppName->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2)));
  XMLGrid1->Clear();
}

// The blank first entry makes index 0 mean "no bond chosen", which is why other methods test for
// an index above 0. The list is sorted, and an empty text stays in front. The blank is left out of
// bondEntries_, so it can't pass as a listed bond.
void TTradeDeclearForm::BuildBondList() {
  BONDID->Items.Clear();
  bondEntries_.clear();
  BONDID->Items.Add("");
  for (const AnsiString& entry : ListedSecurityEntries([this](const AnsiString& product) { return Pledgeable(product); })) {
    BONDID->Items.Add(entry);
    bondEntries_.push_back(entry);
  }
  if (!InitData.BondList().empty()) BONDID->SetItemIndex(0);
}

// Works by exclusion: a product code not named here counts as pledgeable, including one introduced
// later.
bool TTradeDeclearForm::Pledgeable(const AnsiString& product) const {
  static const char* const kLeftOut[] = {"05", "10", "23", "11", "15", "12"};
  for (const char* t : kLeftOut)
    if (product == t) return false;
  return true;
}

// The "[id]name" form must stay the same as the text TRADERIDChange builds, because the
// participant is found there by comparing whole entries.
void TTradeDeclearForm::FillCompanyCombo() {
  COMPANY->Items.Clear();
  for (const AnsiString& id : participants_.GetParticipantIds()) {
    if (Trim(id) == "ALL") continue;
    COMPANY->Items.Add("[" + id + "]" + participants_.GetParticipantName(id));
  }
  COMPANY->SetItemIndex(-1);
}

// The participant ID is taken from the second to fourth characters of the trader code: "A12345"
// gives "123", which is looked up as "[123]" plus its name. A code of one character or none gives
// an empty ID.
void TTradeDeclearForm::TRADERIDChange(QObject*) {
  const AnsiString code = Trim(TRADERID->Text());
  edtUserName->SetText(ListedTraderName(code));
  const AnsiString participant = code.size() > 1 ? code.substr(1, 3) : "";
  COMPANY->SetItemIndex(COMPANY->Items.IndexOf("[" + participant + "]" + participants_.GetParticipantName(participant)));
}

// Derives the end date by adding the term to the first settlement date: 10 March with term 7 gives
// 17 March. An empty term or a missing first date clears the end date, and a term outside 1 to 365
// clears it too and shows the message.
void TTradeDeclearForm::DATELIMITChange(QObject*) {
  const AnsiString term = Trim(DATELIMIT->Text());
  try {
    if (FIRST_DATE->Date() != kNoDate && !term.empty()) {
      CheckIntegerRange(term, 1, 365, "回购期限不正确", "回购期限不正确");
      edtHGEndDate->SetDate(FIRST_DATE->Date().addDays(StrToInt(term)));
    } else {
      edtHGEndDate->SetDate(kNoDate);
    }
  } catch (const std::exception& e) {
    edtHGEndDate->SetDate(kNoDate);
    ShowException(e);
  }
  // Set before the rows are recalculated, because RecalcPledgeRows reads the days of use, and
  // those follow from this date.
  LIMIT_DATE->SetDate(edtHGEndDate->Date());
  if (term != Trim(edtLimitTemp->Text())) RecalcPledgeRows();
  edtLimitTemp->SetText(term);
}

// The way back from a typed end date to the term. It counts from the deal date while
// DATELIMITChange adds to the first settlement date; the two agree because FormShow gives both the
// same day. An end date on or before the deal date empties the term.
void TTradeDeclearForm::edtHGEndDateExit(QObject*) {
  LIMIT_DATE->SetDate(edtHGEndDate->Date());
  const QDate end = edtHGEndDate->Date();
  const qint64 n = end != kNoDate ? DEAL_DATE->Date().daysTo(end) : 0;
  DATELIMIT->SetText(n > 0 ? std::to_string(n) : "");
}

// Counts from the first settlement date to the settlement date at maturity: 10 March to 17 March
// gives 7. A missing date or a count of zero or less gives an empty text, on which
// InterestAndSettlement clears its results.
void TTradeDeclearForm::TakeDaysFromDates() {
  const QDate limit = LIMIT_DATE->Date();
  const qint64 n = limit != kNoDate ? FIRST_DATE->Date().daysTo(limit) : 0;
  TAKE_DATE->SetText(n > 0 ? std::to_string(n) : "");
}

// An empty rate is not an error at this point; it skips the check, and InterestAndSettlement then
// clears the interest and settlement.
void TTradeDeclearForm::RATIOExit(QObject*) {
  try {
    if (!Trim(RATIO->Text()).empty()) CheckNumber(RATIO->Text(), RateRule());
    InterestAndSettlement();
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

// Runs while the rate is being typed, unlike RATIOExit, and renews the rows in the grid, whereas
// the exit handler renews the row in the editors.
void TTradeDeclearForm::RATIOChange(QObject*) {
  const AnsiString rate = Trim(RATIO->Text());
  if (rate != Trim(edtRatioTemp->Text())) RecalcPledgeRows();
  edtRatioTemp->SetText(rate);
}

void TTradeDeclearForm::BONDIDChange(QObject*) {
  if (TakeTypedCode(BONDID)) return;  // the entry's own change did the rest
  const AnsiString t = Trim(BONDID->Text());
  // With fewer than six characters the code is still incomplete, so the list opens to help. The
  // visibility test keeps it from opening when the field is set before the window is shown.
  if (t.size() < 6 && BONDID->isVisible()) DropDownCodeList(BONDID);
  edtBondName->SetText(ListedSecurityField(t.substr(0, 6), 2));
  FaceTotalFromQuantity();
  InterestAndSettlement();
}

// With no bond chosen the old face total stays. An empty quantity clears the face total, and a
// failed check clears the quantity as well, so a refused number can't stay beside an amount from
// an earlier one.
void TTradeDeclearForm::FaceTotalFromQuantity() {
  if (BONDID->ItemIndex() <= 0) return;
  try {
    const AnsiString code = Trim(BONDID->Items[BONDID->ItemIndex()].substr(0, 6));
    const AnsiString unit = ListedSecurityField(code, 8);
    const long double u = unit.empty() ? 0 : StrToFloat(unit);
    const AnsiString q = Trim(edtQTY->Text());
    if (q.empty()) {
      edtQMAmount->SetText("");
      return;
    }
    CheckInteger(q, "质押数量" + q + "不是正确的数值！");
    const AnsiString face = FaceTotalText(StrToInt(q), u, ListedSecurityField(code, 3));
    CheckInput(StrToFloat(face) > 0, "质押券面值总额超出系统支持范围,请重新填写数量");
    // Counts characters of the face text, so a total of 999999999999 still fits and one more digit
    // is refused.
    CheckInput(face.size() <= 12, "质押券面值总额或为空或最大支持12位整数,请重写填写数量");
    if (face != "0") edtQMAmount->SetText(face);
  } catch (const std::exception& e) {
    edtQMAmount->SetText("");
    edtQTY->SetText("");
    ShowException(e);
  }
}

void TTradeDeclearForm::AmountFromRatio() {
  FillAmountFromRatio(edtFirstAmount, Trim(CONVERT_RATE->Text()), Trim(edtQMAmount->Text()));
}

void TTradeDeclearForm::RatioFromAmount() {
  FillRatioFromAmount(CONVERT_RATE, Trim(edtFirstAmount->Text()), Trim(edtQMAmount->Text()));
}

// Needs rate, amount and days together; if one is empty both results are cleared, so no figure
// from earlier input stays. The settlement is built from the interest text just shown, which keeps
// the two fields consistent with each other.
void TTradeDeclearForm::InterestAndSettlement() {
  const AnsiString rate = Trim(RATIO->Text()), a = Trim(edtFirstAmount->Text()), d = Trim(TAKE_DATE->Text());
  try {
    if (rate.empty() || a.empty() || d.empty()) {
      STOCK_SUM->SetText("");
      edtInterest->SetText("");
      return;
    }
    const AnsiString s = CheckedInterestText(rate, a, d, true);
    edtInterest->SetText(s);
    STOCK_SUM->SetText(SettlementText(StrToFloat(a), s));
  } catch (const std::exception& e) {
    STOCK_SUM->SetText("");
    edtInterest->SetText("");
    ShowException(e);
  }
}

// Raises for a wrong field, but returns false after its own message when the amount exceeds the
// pledge's value, so callers must handle both. Mode 1 is for adding and also checks the number of
// rows; modifying passes 2.
bool TTradeDeclearForm::CheckPledgeRow(int mode) {
  CheckIntegerRange(DATELIMIT->Text(), 1, 365, "回购期限不正确", "回购期限不正确", "回购期限为空");
  CheckNotEmpty(Trim(NAME->Text()), "请输入账户名称");
  CheckInput(Trim(NAME->Text()).size() <= 30, "账户名称最大支持30位");
  CheckNumber(RATIO->Text(), RateRule("回购利率不正确, 必须大于0"));
  // Tests the rows already there: with 9 the tenth may be added, with 10 the next is refused.
  if (mode == 1) CheckInput(static_cast<int>(PledgeCells(XMLGrid1).size()) < 10, "最多增加10条证券代码");
  // A typed text equal to an entry selects it, so the row takes that code.
  const int typed = BONDID->Items.IndexOf(Trim(BONDID->Text()));
  if (typed > 0 && typed != BONDID->ItemIndex()) BONDID->SetItemIndex(typed);
  CheckInput(BONDID->ItemIndex() > 0, "请选择质押券代码");
  bool listed = false;
  // The combo accepts free text, so the text itself must equal a listed entry; a valid index alone
  // would not prove that.
  for (const AnsiString& e : bondEntries_) listed |= e == BONDID->Text();
  CheckInput(listed, "质押券代码输入错误,请重新选择！");
  const AnsiString q = Trim(edtQTY->Text());
  CheckIntegerRange(q, 1, 999999999, "质押数量" + q + "不是正确的数值！", "质押数量必须是在0-10亿之间！", "请输入质押数量");
  CheckNumber(CONVERT_RATE->Text(), RatioRule());
  const AnsiString a = Trim(edtFirstAmount->Text());
  NumberRule amount;
  amount.low = 0;
  amount.high = 0;
  amount.intDigits = 13;
  amount.fracDigits = 2;
  amount.empty = "请输入成交金额";
  amount.notNumber = "成交金额" + a + "不是正确的数值！";
  amount.tooLow = "成交金额必须大于零！";
  amount.digits = "成交金额最大支持13位整数和2位小数";
  CheckNumber(a, amount);
  const AnsiString r = Trim(CONVERT_RATE->Text()), f = Trim(edtQMAmount->Text());
  // The limit is ratio times face total: 95% of 100000 gives 95000, so 95000.00 passes and
  // 95000.01 is refused. The margin of 0.0005 absorbs floating-point remainders and is far below
  // one cent.
  if (!r.empty() && !f.empty() && StrToFloat(a) - 0.01L * StrToFloat(r) * StrToFloat(f) > 0.0005L) {
    ShowInfoOwned(this, "成交金额不能大于券面总额与折算比例的乘积！");
    return false;
  }
  CheckNotEmpty(Trim(edtInterest->Text()), "回购利息不能为空！");
  return true;
}

// The order of the cells is the grid's field order and must match the line built in
// RecalcPledgeRows: code, quantity, ratio, amount, interest, settlement, face total, row number.
AnsiString TTradeDeclearForm::RowLine(const AnsiString& no) const {
  const AnsiString code = BONDID->ItemIndex() >= 0 ? BONDID->Items[BONDID->ItemIndex()].substr(0, 6) : "";
  return code + "~" + Trim(edtQTY->Text()) + "~" + Trim(CONVERT_RATE->Text()) + "~" + Trim(edtFirstAmount->Text()) +
         "~" + Trim(edtInterest->Text()) + "~" + Trim(STOCK_SUM->Text()) + "~" + Trim(edtQMAmount->Text()) + "~" + no;
}

void TTradeDeclearForm::btnAddClick(QObject*) {
  try {
    if (!CheckPledgeRow(1)) return;
    // Numbering restarts only with an empty grid. After rows 1, 2 and 3, deleting 3 still makes
    // the next one 4, so a number is not given twice while rows remain.
    if (XMLGrid1->IsEmpty()) rowNo_ = 0;
    XMLGrid1->AppendRecords("<Root>" + XMLGrid1->FieldsToRecord(RowLine(std::to_string(++rowNo_))) + "</Root>", false);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TTradeDeclearForm::btnModClick(QObject*) {
  if (selectedRow_.empty() || selectedRow_ == "<Record/>") return ShowInfoOwned(this, "请选择一条数据");
  if (XMLGrid1->IsEmpty() || !CheckPledgeRow(2)) return;
  // The changed row keeps the number of the selected one, so it stands for the same row and not
  // for a new one.
  const AnsiString no = GetRootAttribute(selectedRow_, "NO", "");
  XMLGrid1->UpdateRecords("<Root>" + XMLGrid1->FieldsToRecord(RowLine(no)) + "</Root>", "*", "");
}

void TTradeDeclearForm::btnDelClick(QObject*) {
  if (selectedRow_.empty() || selectedRow_ == "<Record/>") return ShowInfoOwned(this, "请选择一条数据");
  XMLGrid1->RemoveRecord(selectedRow_);
  // While rows remain the editors keep their contents. Only when the last row goes are the totals
  // and the calculated fields cleared; quantity and ratio are not among the fields emptied here.
  if (!XMLGrid1->IsEmpty()) return;
  BONDID->SetItemIndex(0);
  for (TbsSkinCurrencyEdit* e : {HGQM_SUM, DEAL_SUM, edtInterestHJ, edtSettleAmount, edtQMAmount, edtFirstAmount, STOCK_SUM})
    e->SetText("");
  edtBondName->SetText("");
  edtInterest->SetText("");
}

// The entry is put together as code, two spaces and short name, exactly as in the pick list, or
// the bond would not be found there.
void TTradeDeclearForm::LoadPledgeRow(const AnsiString& record) {
  auto attr = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  const AnsiString code = attr("STOCK_CODE");
  BONDID->SetItemIndex(BONDID->Items.IndexOf(code + "  " + ListedSecurityField(code, 2)));
  CONVERT_RATE->SetText(attr("CONVERT_RATE"));
  edtQTY->SetText(attr("STOCK_NUM"));
  // Mind the names: the record's STOCK_SUM is the face total, while the editor called STOCK_SUM
  // shows the settlement amount, which the record keeps as D_SUM.
  edtQMAmount->SetText(attr("STOCK_SUM"));
  edtFirstAmount->SetText(attr("STOCK_FIRST_SUM"));
  STOCK_SUM->SetText(attr("D_SUM"));
  edtInterest->SetText(attr("INTEREST"));
}

void TTradeDeclearForm::XMLGrid1DataChange() {
  ShowPledgeTotals(XMLGrid1, DEAL_SUM, edtInterestHJ, edtSettleAmount, HGQM_SUM);  // an empty grid empties them
}

// Renews interest and settlement of the rows in the grid after a new rate or term; the other cells
// are copied unchanged. An empty rate or day count is taken as 0. All rows are collected first and
// handed to the grid in one update.
void TTradeDeclearForm::RecalcPledgeRows() {
  const XmlNodeList records = XMLGrid1->DataNode().ChildElements();
  if (records.empty()) return;
  const AnsiString r = Trim(RATIO->Text()), d = Trim(TAKE_DATE->Text());
  const long double rate = r.empty() ? 0 : StrToFloat(r);
  const int days = d.empty() ? 0 : StrToInt(d);
  AnsiString rows = "<Root>";
  for (const XmlNode& n : records) {
    const long double a = StrToFloat(n.GetAttribute("STOCK_FIRST_SUM"));
    const AnsiString interest = InterestText(a, rate, days);
    rows += XMLGrid1->FieldsToRecord(n.GetAttribute("STOCK_CODE") + "~" + n.GetAttribute("STOCK_NUM") + "~" +
                                     n.GetAttribute("CONVERT_RATE") + "~" + n.GetAttribute("STOCK_FIRST_SUM") + "~" +
                                     interest + "~" + SettlementText(a, interest) + "~" + n.GetAttribute("STOCK_SUM") +
                                     "~" + n.GetAttribute("NO"));
  }
  XMLGrid1->UpdateRecords(rows + "</Root>", "*", "");
}

// The field checks come first and raise. The date rules then form one chain in which the first
// broken rule gives the message. Each comparison leaves out a missing date, and an end date equal
// to the settlement date is accepted.
bool TTradeDeclearForm::CheckDeclaration() {
  CheckIntegerRange(DATELIMIT->Text(), 1, 365, "回购期限不正确", "回购期限不正确");
  CheckNotEmpty(Trim(ACCOUNTID->Text()), "证券账户为空！");
  CheckNotEmpty(Trim(FIRMID->Text()), "交易单元号不能为空！");
  CheckAccountId(ACCOUNTID->Text());
  CheckTradingUnit(FIRMID->Text());
  CheckTraderCode(TRADERID->Text());
  CheckNumber(RATIO->Text(), RateRule());
  CheckNotEmpty(Trim(edtHGEndDate->Text()), "回购到期日不能为空！");
  CheckInput(!XMLGrid1->IsEmpty(), "最少要选择一条回购品种信息");
  const QDate first = FIRST_DATE->Date(), end = edtHGEndDate->Date(), limit = LIMIT_DATE->Date();
  AnsiString refusal;
  if (RepoDay(end) == today_ || RepoDay(limit) == today_)
    refusal = "回购到期日或者到期结算日不能等于当前交易日！";
  else if (first >= end && end != kNoDate)
    refusal = "首次结算日不能大于或等于回购到期日！";
  else if (first >= limit && limit != kNoDate)
    refusal = "首次结算日不能大于或等于到期结算日！";
  else if (end > limit && end != kNoDate && limit != kNoDate)
    refusal = "回购到期日不能大于到期结算日！";
  else if (GbkByteLength(memo->Text()) > 170)
    refusal = "输入的补充条款不能超过170个字节！";
  if (refusal.empty()) return true;
  ShowInfoOwned(this, refusal);
  return false;
}

// Closes the last field too, and empty fields still get their mark, so positions hold: "a", "" and
// "b" become "a~~b~".
AnsiString TTradeDeclearForm::DeclarationText() {
  AnsiString text;
  for (const AnsiString& f : DeclarationFields()) text += f + "~";
  return text;
}

std::vector<AnsiString> TTradeDeclearForm::DeclarationFields() {
  const std::vector<std::vector<AnsiString>> rows = PledgeCells(XMLGrid1);
  AnsiString pledges;
  // Cells are joined by a backquote and each row is closed by an asterisk, so two rows of two
  // cells read a`b*c`d*.
  for (const auto& cells : rows) {
    for (size_t i = 0; i < cells.size(); ++i) pledges += (i ? "`" : "") + cells[i];
    pledges += "*";
  }
  AnsiString terms = Trim(memo->Text());
  // Line breaks are removed from the terms. The search goes on at the same position, since the
  // text behind the erased pair has moved there.
  for (size_t p = terms.find("\r\n"); p != AnsiString::npos; p = terms.find("\r\n", p)) terms.erase(p, 2);
  // Meaning goes by position, so the empty entries hold their places and must not be dropped. The
  // first field repeats the code of the first pledged bond, and the count before the pledge text
  // is the number of its rows.
  const std::vector<AnsiString> fields = {
      rows.empty() ? "" : Trim(rows[0][0]),
      rbRight->Checked() ? "B" : rbLeft->Checked() ? "S" : "",
      Trim(RATIO->Text()),
      Trim(DATELIMIT->Text()),
      Trim(TRADERID->Text()),
      Trim(ACCOUNTID->Text()),
      Trim(FIRMID->Text()),
      RepoDay(FIRST_DATE->Date()),
      RepoDay(edtHGEndDate->Date()),
      RepoDay(LIMIT_DATE->Date()),
      Trim(TAKE_DATE->Text()),
      "RTGS",
      "RTGS",
      std::to_string(rows.size()),
      pledges,
      terms,
      "",
      Trim(NAME->Text()),
      ""};
  return fields;
}

// Nothing is sent until the checks have passed and the rate question, if asked, is confirmed.
// Command and path come from the spec, so a derived window submits its own declaration through
// this same method.
void TTradeDeclearForm::btn_commitClick(QObject*) {
  if (!CheckDeclaration()) return;
  if (!CheckReservedChars(ImagePanel1)) return;
  const AnsiString text = DeclarationText();
  CheckBeforeQuestion();
  // The question comes only above 10: a rate of 10 goes straight on, 10.01 asks first.
  if (static_cast<float>(StrToFloat(Trim(RATIO->Text()))) > 10 &&
      CurrentMessageService().Show(this, "回购利率大于10%, 您确定要申报吗？", "提示！", MessageKind::OkCancel) != MessageOk)
    return;
  http->SetParameter("msg", text);
  http->SetParameter("cmd", std::to_string(Spec().command));
  http->SetWaitForm("系统正在提交数据", "请稍侯...");
  http->SendForm(Spec().path, text);
  Succeeded(http->GetResult());
}

// The list is reloaded only when the reply is empty. The object is still used after close(), so
// closing must not destroy it at once.
void TTradeDeclearForm::Succeeded(const AnsiString& reply) {
  ShowInfoOwned(this, Spec().success);
  close();
  if (!reply.empty()) return;
  if (TListForm* list = OpenList()) list->Refresh();
}

// The cast gives null if the window found under the key is of another class, and the caller then
// skips the reload.
TListForm* TTradeDeclearForm::OpenList() {
  return qobject_cast<TTradeManage_HGForm*>(OpenOrActivateWindow(
      TTradeManage_HGForm::Key, [] { return static_cast<QWidget*>(new TTradeManage_HGForm()); }, true, false));
}
