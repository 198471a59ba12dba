/*
 * Builds, fills and reads the window in which collateral of an open tri-party contract is
 * exchanged or topped up. The constructor makes the shared edits, a derived window adds its own,
 * and LayOut then places both. On showing, Prepare refills the bond lists and the server date,
 * which Fill needs when it loads the contract. A chosen bond passes through ShowBond, which
 * remembers its basket for the later basket test. CommonMessage finally gathers the declaration's
 * leading fields from the edits and from what Fill kept.
 */
#include "SFCollateralEntry.h"

#include <QGridLayout>

#include <algorithm>

#include "CloseRows.h"
#include "CodeBox.h"
#include "CommitFocus.h"
#include "SFPostTrade.h"
#include "Numbers.h"
#include "Controls.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpParameter.h"
#include "PostTradeManage.h"
#include "TextFields.h"
#include "InitLists.h"
#include "Validators.h"
#include "gbk.h"

TSFCollateralEntry::TSFCollateralEntry(const EntrySpec& spec, std::vector<AnsiString> excludedProducts,
                                       QWidget* owner)
    : TRecordEntryForm(spec, owner), excluded_(std::move(excludedProducts)) {
  CommitLeavesField(this);
  QWidget* p = ImagePanel1;
  auto shown = [&](const char* name) { return Shown(new TbsSkinEdit(p, name)); };
  auto shownAmount = [&](const char* name, const char* format) {
    auto* e = Shown(new TbsSkinCurrencyEdit(p, name));
    e->SetDisplayFormat(format);
    return e;
  };
  BONDID = AddBondList("BONDID");
  edtNBondName = shown("edtNBondName");
  NewQTY = new TbsSkinEdit(p, "NewQTY");
  NewQTY->SetMaxLength(10);
  NewQTY->SetCharCase(ecUpperCase);
  edtBasket = shown("edtBasket");
  NCONVERT = shown("NCONVERT");
  NFULLVALUE = shownAmount("NFULLVALUE", ",0.000");
  NVALUE = shownAmount("NVALUE", ",0.00");
  OALLVALUE = shownAmount("OALLVALUE", ",0.00");
  NALLVALUE = shownAmount("NALLVALUE", ",0.00");
  edtSCompanyName = shown("edtSCompanyName");
  edtOppTrader = new TbsSkinEdit(p, "edtOppTrader");
  edtOppTrader->SetMaxLength(6);
  edtOppTrader->SetCharCase(ecUpperCase);
  edtOppTradeName = shown("edtOppTradeName");
  addMemo = new TbsSkinMemo(p, "addMemo");
  addMemo->hide();
  Baskets = std::make_unique<TSFBasketBoxes>(p, SFBaskets());
  // The boxes only display the contract's baskets: Fill ticks them, and the trader cannot change
  // them.
  Baskets->SetEnabled(false);
  edtBCompanyName = shown("edtBCompanyName");
  edtBTraderID = shown("edtBTraderID");
  edtBTraderName = shown("edtBTraderName");
  edtBAccountID = shown("edtBAccountID");
  NAME = new TbsSkinEdit(p, "NAME");
  NAME->SetReadOnly(true);
  edtFirmID = shown("edtFirmID");
  edtHgTerm = shown("edtHgTerm");
  edtRate = shown("edtRate");
  edtODealAmount = shownAmount("edtODealAmount", ",0.00");
  edtInterest = shown("edtInterest");
  edtMaturityAmount = shownAmount("edtMaturityAmount", ",0.00");
  edtODealNum = shown("edtODealNum");
  edtODealDate = Shown(new TbsSkinDateEdit(p, "edtODealDate"));
  dtMaturateDate = Shown(new TbsSkinDateEdit(p, "dtMaturateDate"));
  edtNDeclareDate = Shown(new TbsSkinDateEdit(p, "edtNDeclareDate"));
  edtTakeDate = shown("edtTakeDate");
  edtOppTrader->OnChange = [this](QObject*) { edtOppTradeName->SetText(ListedTraderName(edtOppTrader->Text())); };
  edtBTraderID->OnChange = [this](QObject*) { edtBTraderName->SetText(ListedTraderName(edtBTraderID->Text())); };
  NAME->OnChange = [this](QObject*) {
    const AnsiString t = Trim(NAME->Text());
    // The text is written back only when trimming changes it, so a change event raised by this
    // very call finds nothing left to do and the handler cannot loop.
    if (t != NAME->Text()) NAME->SetText(t);
    NAME->setToolTip(FromGbk(t));
  };
}

void TSFCollateralEntry::LayOut(const SFFields& outgoing, const SFFields& more) {
  QWidget* p = ImagePanel1;
  // The outgoing fields alone decide the form of the window: given, it is laid out as an exchange,
  // with "换入" before the incoming bond's labels; empty, it is a top-up with plain labels.
  const bool exchange = !outgoing.empty();
  // The upper panel: the bonds, their values and the counterparty trader. An exchange puts the
  // outgoing bond in the left column and the incoming one in the right.
  TSFSection upper(p, Body, "PanelNew", "新券申报信息", 2);
  const AnsiString in = exchange ? "换入" : "";
  const SFFields incoming = {
      {in + "质押券代码*", BONDID},
      {in + "质押券简称", edtNBondName},
      {exchange ? AnsiString("换入质押券数量(手)*") : AnsiString("质押券数量(千元面额)*"), NewQTY},
      {in + "质押券所属篮子", edtBasket},
      {in + "折扣率(%)", NCONVERT},
      {in + "全价估值(元)", NFULLVALUE},
      {exchange ? AnsiString("换入债券担保价值(元)") : AnsiString("担保价值(元)"), NVALUE}};
  const SFFields counterparty = {{"对手方债券交易参与人", edtSCompanyName},
                                 {"对手方交易员代码*", edtOppTrader},
                                 {"对手方交易员名称", edtOppTradeName}};
  auto place = [](TSFSection& s, const SFFields& fields) {
    for (const auto& [label, field] : fields) s.Add(label, field);
  };
  if (exchange) {
    // Each side is built as a section of its own with one column, because the two sides hold
    // different numbers of fields. Filling one two-column section in turn would mix outgoing and
    // incoming fields in a row. The finished columns are then joined into the upper panel.
    TSFSection left(p, nullptr, "", "", 1), right(p, nullptr, "", "", 1);
    place(left, outgoing);
    left.Add("换出担保价值合计(元)", OALLVALUE);
    place(left, counterparty);
    place(right, incoming);
    right.Add("换入担保价值合计(元)", NALLVALUE);
    place(right, more);
    for (QGridLayout* g : {left.Grid(), right.Grid()}) CloseRows(g);
    upper.AddColumns(left, right);
  } else {
    place(upper, incoming);
    upper.Add("原合计担保值(元)", OALLVALUE);
    upper.Add("新合计担保值(元)", NALLVALUE);
    place(upper, more);
    place(upper, counterparty);
    upper.Add("补券申报日期", edtNDeclareDate);
  }
  upper.AddRow(Baskets->Group);
  // The lower panel: the contract, read-only.
  TSFSection lower(p, Body, "PanelOld", "原券申报信息", 2);
  place(lower, {{"债券交易参与人", edtBCompanyName},
                {"交易员代码", edtBTraderID},
                {"交易员名称", edtBTraderName},
                {"证券账户", edtBAccountID},
                {"账户名称", NAME},
                {"交易单元", edtFirmID},
                {"回购期限(天)", edtHgTerm},
                {"回购利率(%)", edtRate},
                {"回购金额(元)", edtODealAmount},
                {"回购利息(元)", edtInterest},
                {"到期结算金额(元)", edtMaturityAmount},
                {"原成交编号", edtODealNum},
                {"原成交日期", edtODealDate},
                {"回购到期日", dtMaturateDate}});
  // The declaration date is one widget and can stand in one place only: the top-up has already put
  // it in the upper panel, the exchange puts it here.
  if (exchange) lower.Add("换券申报日期", edtNDeclareDate);
  lower.Add("实际占款天数(天)", edtTakeDate);
  // Both panels and the baskets stand whole at the window's size in the terminal's font.
  for (QGridLayout* g : {upper.Grid(), lower.Grid()}) CloseRows(g);
  CloseRows(qobject_cast<QGridLayout*>(Baskets->Group->layout()), 0);
  // The inputs in the order the trader fills them.
  QWidget* order[] = {BONDID, NewQTY, edtOppTrader};
  // Each step sets the next input behind the one before it, so the pairs must be chained in this
  // order.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
  // The first entry of outgoing has to be the input the trader goes to next, since the focus moves
  // there from the counterparty trader.
  if (exchange) setTabOrder(edtOppTrader, outgoing.front().second);
}

TbsSkinComboBox* TSFCollateralEntry::AddBondList(const char* name) {
  auto* list = new TbsSkinComboBox(ImagePanel1, name);
  list->SetStyle(csDropDown);
  list->SetSorted(true);
  // Being in lists_ is what makes Prepare fill the list and carry its text over, so a derived
  // window should create its bond lists here and before the window is shown.
  lists_.push_back(list);
  return list;
}

void TSFCollateralEntry::FormShow(QObject* Sender) {
  // Prepare goes first so that the lists are filled and ServerDate is set before the base class
  // goes on with showing the window; Fill converts that date.
  Prepare();
  TRecordEntryForm::FormShow(Sender);
}

void TSFCollateralEntry::Prepare() {
  // The server date is the first "~" field of the first "^" record: "D~T^X~Y" gives "D".
  ServerDate = GetNthField(GetNthField(InitData.InitPart14(), "^", 1), "~", 1);
  bondItems_.clear();
  std::vector<AnsiString> texts;
  for (TbsSkinComboBox* list : lists_) {
    // The texts are saved before clearing, in the order of lists_, so that index i below restores
    // each to its own list.
    texts.push_back(list->Text());
    list->Items.Clear();
  }
  for (const AnsiString& item : ListedSecurityEntries(excluded_)) {
    for (TbsSkinComboBox* list : lists_) list->Items.Add(item);
    // The same entries are kept beside the lists, since IsBondItem tests against them and not
    // against a widget.
    bondItems_.push_back(item);
  }
  // The typed or chosen texts stay; a refilled list chooses nothing by itself.
  for (size_t i = 0; i < lists_.size(); ++i) {
    // The position is looked up again because the refilled, sorted list may hold the item
    // elsewhere. A text that is no longer an item gets no index and is put back as plain text on
    // the next line.
    lists_[i]->SetItemIndex(lists_[i]->Items.IndexOf(texts[i]));
    if (lists_[i]->ItemIndex() < 0) lists_[i]->SetText(texts[i]);
  }
}

// "123456  NAME" gives "123456"; a shorter text comes back whole and an empty one stays empty.
AnsiString TSFCollateralEntry::ItemCode(const AnsiString& text) { return Trim(text).substr(0, 6); }

bool TSFCollateralEntry::IsBondItem(const AnsiString& text) const {
  // The whole item must match, code and name together: a typed "123456" is not accepted for
  // "123456  NAME".
  return std::find(bondItems_.begin(), bondItems_.end(), Trim(text)) != bondItems_.end();
}

AnsiString TSFCollateralEntry::ShowBond(TbsSkinComboBox* list, TbsSkinEdit* name, TbsSkinEdit* basket,
                                        TbsSkinEdit* discount, TbsSkinCurrencyEdit* valuation) {
  const AnsiString t = Trim(list->Text());
  // Fewer than six characters cannot be a full code, so the list opens to offer the choices. The
  // method still goes on, and the edits show what the lookup gives for the short text. A hidden
  // list is not opened.
  if (t.size() < 6 && list->isVisible()) DropDownCodeList(list);
  const AnsiString code = t.substr(0, 6);
  name->SetText(ListedSecurityField(code, 2));
  const AnsiString b = Trim(ListedSecurityField(code, 20));
  // InSelectedBasket reads the basket from here, so a bond has to be shown before it is tested.
  bondBaskets_[code] = b;
  basket->SetText(b);
  AnsiString rate;
  // The discount comes from the basket and not from the bond's own record. A bond without a
  // basket, or with one not among the boxes, gets a blank discount.
  for (const SFBasket& k : Baskets->Baskets())
    if (k.code == b && !b.empty()) rate = k.haircut;
  discount->SetText(rate);
  valuation->SetText(Trim(ListedSecurityField(code, 21)));
  return code;
}

bool TSFCollateralEntry::InSelectedBasket(const AnsiString& code) const {
  auto b = bondBaskets_.find(code);
  const AnsiString basket = b == bondBaskets_.end() ? AnsiString() : b->second;
  for (int n = 1; n <= 8; ++n) {
    auto s = selectedBaskets_.find(n);
    if ((s == selectedBaskets_.end() ? AnsiString() : s->second) == basket) return true;
  }
  return false;
}

AnsiString TSFCollateralEntry::GuaranteeValue(const AnsiString& discount, const AnsiString& valuation,
                                              const AnsiString& quantity, long long low,
                                              const AnsiString& nonInteger, const AnsiString& range) {
  const AnsiString d = Trim(discount), v = Trim(valuation), q = Trim(quantity);
  long double rate = 0;
  // The discount is checked before the quantity, so with both wrong the trader sees the message
  // about the discount. By the formula, discount 5, valuation 100 and quantity 20 give 0.95 x
  // 20,000 = "19000.00".
  if (!TryStrToFloat(d, rate) || rate < 0) throw AppException("折扣率不正确");
  // This check comes before the conversion so that a bad quantity is reported in the caller's
  // words with the typed text inside.
  CheckInteger(q, nonInteger + q + "不是正确的数值！");
  const long long n = StrToInt(q);
  if (n < low || n > 999999999) throw AppException(range);
  return GuaranteeValueText(d, v, q);
}

long double TSFCollateralEntry::Amount(TbsSkinCurrencyEdit* edit) {
  const AnsiString t = Trim(edit->Text());
  // A blank edit is answered here and never reaches the conversion, so totals can be added up
  // before anything has been entered.
  return t.empty() || t == "0" ? 0 : StrToFloat(t);
}

void TSFCollateralEntry::Fill() {
  // The dates first: a record whose dates do not convert changes nothing.
  const QDate deal = ContractDate(Attr("EXEC_DATE")), maturity = ContractDate(Attr("MATURITY_DATE")),
              today = ContractDate(ServerDate);
  execDate_ = Attr("EXEC_DATE");
  basket_ = SFBasketList(Attr("BASKET"));
  // The boxes ticked are the baskets counted and tested: one reading of the codes.
  Baskets->Tick(basket_);
  selectedBaskets_ = Baskets->TickedCodes();
  basketCount_ = static_cast<int>(selectedBaskets_.size());
  // This account goes by the contract's direction and is the one CommonMessage sends; the account
  // shown in edtBAccountID is read separately through OwnSide.
  if (Dir() == "B" || Dir() == "S") ownAccount_ = Own("ACCOUNTID");
  OALLVALUE->SetText(Attr("ALLVALUE"));
  edtInterest->SetText(Attr("INTEREST"));
  NAME->SetText(OwnSide(*this, "NAME"));
  edtOppTrader->SetText(Counterparty("TRADER"));
  edtRate->SetText(Attr("HG_RATE"));
  edtHgTerm->SetText(Attr("HG_TERM"));
  edtTakeDate->SetText(Attr("TAKE_DATE"));
  edtMaturityAmount->SetText(Attr("SETTLE_AMOUNT"));
  edtBAccountID->SetText(OwnSide(*this, "ACCOUNTID"));
  edtFirmID->SetText(OwnSide(*this, "FIRMID"));
  edtBCompanyName->SetText(OwnSide(*this, "COMPANY"));
  edtBTraderID->SetText(OwnSide(*this, "TRADER"));
  edtSCompanyName->SetText(OtherSide(*this, "COMPANY"));
  edtODealNum->SetText(Attr("EXEC_NO"));
  edtODealAmount->SetText(Attr("HG_CHENGJIAO"));
  edtODealDate->SetDate(deal);
  dtMaturateDate->SetDate(maturity);
  edtNDeclareDate->SetDate(today);
  // The cursor starts on the counterparty trader, which is already filled from the contract but
  // can still be edited.
  edtOppTrader->setFocus();
}

std::vector<AnsiString> TSFCollateralEntry::CommonMessage(const AnsiString& bond) {
  // The fields are told apart by position, so their order must stay, and a derived window can only
  // add its own after them. Fill must have run: the trade date, baskets, count and account come
  // from what it kept. The settlement amount is taken from the record and not from the formatted
  // edit, and the memo is reduced to one line.
  return {bond,
          CompactDate(execDate_),
          Trim(edtODealNum->Text()),
          Attr("SETTLE_AMOUNT"),
          Trim(edtOppTrader->Text()),
          "B",
          ownAccount_,
          Trim(edtFirmID->Text()),
          std::to_string(basketCount_),
          basket_,
          OneLine(addMemo->Text()),
          Trim(NewQTY->Text()),
          Trim(edtODealAmount->Text())};
}
