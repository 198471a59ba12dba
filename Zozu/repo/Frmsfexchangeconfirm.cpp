/*
 * Shows one incoming collateral exchange and turns the trader's answer into the request text. The
 * constructor lays out the fields; LoadRecord fills them from a record, looks up a discount and a
 * valuation for both bonds, then derives the two guarantee values and the new contract total.
 * LookUp must run before UpdateValue, and UpdateValue before UpdateTotal, because each step reads
 * the text the previous one left in the controls.
 */
#include "Frmsfexchangeconfirm.h"

#include "BaseData.h"
#include "Controls.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "PostTradeManage.h"
#include "SFShapes.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "TextFields.h"
#include "TradeDeclearPledges.h"
#include "Validators.h"
#include "XmlDom.h"
#include "gbk.h"

namespace {

AnswerSpec ConfirmSpec() {
  AnswerSpec s;
  s.form.caption = "三方回购换券申报确认";
  s.form.width = 760;
  s.form.height = 600;
  s.form.columns = 2;
  s.form.path = servlet::kQuote;
  s.accept = 1191;
  s.refuse = 1192;
  s.okCaption = "三方回购换券申报确认";
  s.rejectCaption = "三方回购换券申报拒绝";
  return s;
}

// Blank text and "0" count as zero without a conversion; other text goes to StrToFloat, whose
// failure UpdateTotal catches.
long double AmountOf(const AnsiString& text) {
  const AnsiString t = Trim(text);
  return t.empty() || t == "0" ? 0 : StrToFloat(t);
}

}  // namespace

TSFExchangeConfirm::TSFExchangeConfirm(QWidget* owner) : TAnswerForm(ConfirmSpec(), owner) {
  QWidget* p = ImagePanel1;
  // The exchange in the form's own grid (outgoing left, incoming right), the traders and the
  // trade in the groups "交易员信息" and "交易信息".
  TSFSection* at = nullptr;
  // The lambda captures at by reference, so assigning at later sends the following fields to
  // another section; while it is null they go to the form's own grid.
  auto place = [&](const char* label, auto* w) { return at ? at->Add(label, w) : AddField(label, w); };
  auto edit = [&](const char* label, const char* name) { return place(label, Shown(new TbsSkinEdit(p, name))); };
  auto amount = [&](const char* label, const char* name, const char* format) {
    auto* e = Shown(new TbsSkinCurrencyEdit(p, name));
    e->SetDisplayFormat(format);
    place(label, e);
    return e;
  };
  auto date = [&](const char* label, const char* name) { return place(label, Shown(new TbsSkinDateEdit(p, name))); };
  edtOBondID = edit("换出质押券代码", "edtOBondID");
  edtNBondID = edit("换入质押券代码", "edtNBondID");
  edtQty = edit("换出质押券数量(千元面额)", "edtQty");
  NewQTY = edit("换入质押券数量(千元面额)", "NewQTY");
  OCONVERT = edit("换出折扣率(%)", "OCONVERT");
  NCONVERT = edit("换入折扣率(%)", "NCONVERT");
  OFULLVALUE = amount("换出全价估值(元)", "OFULLVALUE", ",0.000");
  NFULLVALUE = amount("换入全价估值(元)", "NFULLVALUE", ",0.000");
  OVALUE = amount("换出债券担保价值(元)", "OVALUE", ",0.00");
  NVALUE = amount("换入担保价值(元)", "NVALUE", ",0.00");
  OALLVALUE = amount("换出担保价值合计(元)", "OALLVALUE", ",0.00");
  NALLVALUE = amount("换入担保价值合计(元)", "NALLVALUE", ",0.00");
  Baskets = std::make_unique<TSFBasketBoxes>(p, SFBaskets());
  // The boxes show the contract's baskets and cannot be changed here; LookUp also reads their
  // haircuts.
  Baskets->SetEnabled(false);
  AddField("", Baskets->Group, true);
  TSFSection traders(p, Body, "bsSkinGroupBox3", "交易员信息", 2);
  at = &traders;
  Company = edit("债券交易参与人", "Company");
  edtTradeID = edit("交易员代码", "edtTradeID");
  edtTradeName = edit("交易员名称", "edtTradeName");
  edtOppCompany = edit("对手方债券交易参与人", "edtOppCompany");
  edtOppTrader = edit("对手方交易员代码", "edtOppTrader");
  edtOppTraderName = edit("对手方交易员名称", "edtOppTraderName");
  edtAccountID = edit("证券账户", "edtAccountID");
  NAME = edit("账户名称", "NAME");
  edtFirmID = edit("交易单元", "edtFirmID");
  TSFSection trade(p, Body, "bsSkinGroupBox2", "交易信息", 2);
  at = &trade;
  edtODealAmount = amount("回购金额(元)", "edtODealAmount", ",0.00");
  edtOrderNo = edit("成交编号", "edtOrderNo");
  DEAL_DATE = date("成交日期", "DEAL_DATE");
  edtHGTerm = edit("回购期限(天)", "edtHGTerm");
  dtFirstDate = date("首次结算日", "dtFirstDate");
  dtMaturityDate = date("回购到期日", "dtMaturityDate");
  dtEndDate = date("到期结算日", "dtEndDate");
  edtTakeDate = edit("实际占款天数(天)", "edtTakeDate");
  // LoadRecord fills these three controls too, but they get no label or place in the layout and
  // stay hidden.
  edtDir = new TbsSkinEdit(p, "edtDir");
  edtDir->hide();
  edtSettle = new TbsSkinEdit(p, "edtSettle");
  edtSettle->hide();
  addMemo = new TbsSkinMemo(p, "addMemo");
  addMemo->hide();
  Company->SetText(Trim(mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(2)));
}

// Defined here because the header merely forward-declares TSFBasketBoxes, and deleting through
// unique_ptr needs the complete type.
TSFExchangeConfirm::~TSFExchangeConfirm() = default;

// Field 20 of the listed security names its basket and field 21 its valuation. The discount is the
// haircut of the basket with that code; a bond without a basket, or with one not in the list, gets
// an empty discount.
void TSFExchangeConfirm::LookUp(TbsSkinEdit* code, TbsSkinEdit* discount, TbsSkinCurrencyEdit* valuation) {
  const AnsiString c = Trim(code->Text()), basket = Trim(ListedSecurityField(c, 20));
  AnsiString rate;
  for (const SFBasket& b : Baskets->Baskets())
    if (!basket.empty() && b.code == basket) rate = b.haircut;
  discount->SetText(Trim(rate));
  valuation->SetText(Trim(ListedSecurityField(c, 21)));
}

// Without a valuation the value becomes "0.00"; without a quantity it is left as it was, which is
// why LoadRecord empties it first. Failures are shown here and not passed on, so the caller goes
// on to the other side.
void TSFExchangeConfirm::UpdateValue(TbsSkinEdit* discount, TbsSkinCurrencyEdit* valuation, TbsSkinEdit* quantity,
                                     TbsSkinCurrencyEdit* value) {
  const AnsiString v = Trim(valuation->Text()), q = Trim(quantity->Text());
  if (v.empty() || v == "0") {
    value->SetText("0.00");
    return;
  }
  if (q.empty()) return;
  try {
    // d and n serve the checks alone; GuaranteeValueText gets the texts.
    long double d = 0, n = 0;
    if (!TryStrToFloat(Trim(discount->Text()), d) || d < 0) throw AppException("折扣率不正确");
    if (!TryStrToFloat(q, n)) throw AppException("成交金额" + q + "不是正确的数值！");
    value->SetText(GuaranteeValueText(Trim(discount->Text()), v, q));
  } catch (const std::exception& e) {
    value->SetText("0.00");
    ShowException(e);
  }
}

// New total = incoming value - outgoing value + old total: 350 in, 300 out and an old total of
// 1000 give 1050.00. If either value is blank or "0" the field is not touched and stays empty, as
// LoadRecord left it.
void TSFExchangeConfirm::UpdateTotal() {
  const AnsiString o = Trim(OVALUE->Text()), n = Trim(NVALUE->Text());
  if (o.empty() || o == "0" || n.empty() || n == "0") return;
  try {
    NALLVALUE->SetText(Trim(FormatFloat("0.00", AmountOf(n) - AmountOf(o) + AmountOf(OALLVALUE->Text()))));
  } catch (const std::exception& e) {
    NALLVALUE->SetText("0.00");
    ShowException(e);
  }
}

void TSFExchangeConfirm::LoadRecord(const AnsiString& r) {
  auto at = [&](const char* name) { return GetRootAttribute(r, name, ""); };
  // The dates convert, all of them, before anything of the new row is shown.
  const QDate first = ContractDate(at("HG_FIRSTDATE")), maturity = ContractDate(at("HG_MATUREDATE")),
              end = ContractDate(at("HG_ENDDATE")), deal = ContractDate(at("ODEAL_DATE"));
  Baskets->Tick(at("BASKET"));
  const AnsiString dir = Trim(at("DIR"));
  edtQty->SetText(at("OHG_CHENGJIAO"));
  OALLVALUE->SetText(at("OALLVALUE"));
  edtODealAmount->SetText(at("NHG_CHENGJIAO"));
  edtSettle->SetText(BaseData().GetCaption("IS_BASE_STOCK", Trim(at("ZHGSETTLE")), ""));
  NewQTY->SetText(at("NBOND_NUM"));
  edtTakeDate->SetText(at("HG_ACTUAL_DATE"));
  dtFirstDate->SetDate(first);
  dtMaturityDate->SetDate(maturity);
  dtEndDate->SetDate(end);
  DEAL_DATE->SetDate(deal);
  edtOrderNo->SetText(at("OEXEC_NO"));
  // The own side's trader comes from InitData, the other side's from the record.
  const AnsiString me = GetNthField(InitData.TraderInfo(), "~", 1);
  edtTradeName->SetText(ListedTraderName(me));
  edtOppTraderName->SetText(ListedTraderName(at("YHG_TRADERNAME")));
  edtHGTerm->SetText(at("DATELIMIT"));
  edtOBondID->SetText(at("OBOND_ID"));
  edtOppTrader->SetText(at("YHG_TRADERNAME"));
  edtOppCompany->SetText(at("YHG_SUPPNAME"));
  edtDir->SetText(dir == "B" || dir == "S" ? BaseData().GetCaption("BOND_DIR_HG", dir, "") : AnsiString());
  edtFirmID->SetText(at("SEAT"));
  addMemo->SetText(at("CLAUSE"));
  edtNBondID->SetText(at("NBOND_ID"));
  edtTradeID->SetText(me);
  edtAccountID->SetText(at("ACCOUNT"));
  const auto accounts = SFOwnAccounts();
  // An account missing from the own accounts leaves the name blank.
  auto a = accounts.find(Trim(at("ACCOUNT")));
  NAME->SetText(a == accounts.end() ? AnsiString() : Trim(a->second.name));
  NAME->setToolTip(FromGbk(NAME->Text()));
  // The looked-up discounts and valuations, the guarantee values and the total after them.
  LookUp(edtOBondID, OCONVERT, OFULLVALUE);
  LookUp(edtNBondID, NCONVERT, NFULLVALUE);
  // Cleared because UpdateValue and UpdateTotal can return without writing; otherwise figures of
  // the row shown before would remain.
  NALLVALUE->SetText("");
  OVALUE->SetText("");
  NVALUE->SetText("");
  UpdateValue(OCONVERT, OFULLVALUE, edtQty, OVALUE);
  UpdateValue(NCONVERT, NFULLVALUE, NewQTY, NVALUE);
  UpdateTotal();
}

// RequestText takes these two parts of an acceptance from the controls, which LoadRecord fills
// from ACCOUNT and SEAT.
void TSFExchangeConfirm::Check() {
  CheckNotEmpty(Trim(edtAccountID->Text()), "证券账户为空！");
  CheckNotEmpty(Trim(edtFirmID->Text()), "本方交易单元号为空");
}

// Request 77 is refused with "77~". For unit U, account A, request 77, direction B, date D and
// deal 5 an acceptance reads "U~A~77~B~~D~5~~"; the empty parts must stay, since the fields are
// told apart by position.
AnsiString TSFExchangeConfirm::RequestText(bool accept) {
  auto at = [&](const char* name) { return GetRootAttribute(Record(), name, ""); };
  if (!accept) return at("REQUESTNO") + "~";
  return Trim(edtFirmID->Text()) + "~" + Trim(edtAccountID->Text()) + "~" + at("REQUESTNO") + "~" + Trim(at("DIR")) +
         "~~" + CompactDate(at("ODEAL_DATE")) + "~" + at("OEXEC_NO") + "~~";
}

// A reply with text suppresses the success message; the window closes in both cases.
void TSFExchangeConfirm::Succeeded(const AnsiString& reply) {
  if (reply.empty()) ShowInfoOwned(this, Answers().accepted);
  close();
}
