/*
 * Takes one negotiated quote from entry to declaration, and supplies checks and list builders that
 * are not tied to the form. Choosing a security sets its terms, settlement block and two interest
 * figures; place and speed decide which figure is in force. Leaving a price field derives the
 * other price from that interest, and the reference amount is worked out from price and quantity.
 * A record from SetQuoteRecord stays held, so later changes of security or place apply its place
 * or speed again. ValidateInput has to pass before DeclarationText is built, since the latter
 * checks nothing itself.
 */
#include "frmPrivatePlaceBondInput.h"

#include <QGridLayout>

#include "BaseData.h"
#include "BondLists.h"
#include "Bondholder.h"
#include "CodeBox.h"
#include "Controls.h"
#include "FloatFormat.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "Messages.h"
#include "NegotiatedLists.h"
#include "Numbers.h"
#include "ServletPaths.h"
#include "SettlementBlock.h"
#include "TextFields.h"
#include "Validators.h"
#include "WindowFields.h"
#include "XmlDom.h"

namespace {

// For values the form works with but does not show: the interest figures live in such edits and
// are left out of the grid.
TbsSkinEdit* HiddenEdit(QWidget* parent, const char* name) {
  TbsSkinEdit* e = FieldEdit(parent, name);
  e->hide();
  return e;
}

}  // namespace

// The length is tested first, so account[0] exists and substr(1) holds exactly nine characters.
// With place "1", "A123456789" passes while "a123456789" fails on its first letter. Since an empty
// account passes, a caller that requires one must test for it separately, as ValidateInput does.
void CheckAccountOfPlace(const AnsiString& account, const AnsiString& placeCode) {
  if (account.empty()) return;
  if (placeCode == "1") {
    CheckInput(account.size() == 10, "证券账户长度必须为10位！");
    CheckInput(account[0] >= 'A' && account[0] <= 'Z', "证券账户第一位必须是大写字母！");
    CheckInput(AsciiDigits(account.substr(1)), "证券账户后9位必须是数字！");
  } else if (placeCode == "2") {
    CheckInput(account.size() == 11, "证券账户长度必须为11位！");
  }
}

// CheckFloat comes first so that StrToFloat works on text already found to be a number. Decimals
// are counted in the text, not the value: "100.125" has 7 - 3 - 1 = 3 and passes, while "100.1250"
// has 4 and is refused although it is the same price.
void CheckQuotePrice(const AnsiString& price, const AnsiString& what) {
  CheckFloat(price, what + price + "不是正确的数值！");
  const size_t dot = price.find('.');
  if (dot != AnsiString::npos)
    CheckInput(StrToFloat(price) > 0 && price.size() - dot - 1 <= 3,
               what + "大于零,并且小数点后最多为3位小数！");
  else
    CheckInput(StrToFloat(price) > 0, what + "必须大于零！");
}

// The bounds in the message are exclusive: 0 and 1,000,000,000 are both refused.
void CheckQuoteQuantity(const AnsiString& qty, const AnsiString& what) {
  CheckInteger(qty, what + qty + "不是正确的数值！");
  CheckInput(StrToInt(qty) >= 1 && StrToInt(qty) <= 999999999, what + "必须是在0-10亿之间！");
}

// The cut keeps the point and three characters after it: "1.23456" has its point at 1, so five
// characters stay, "1.234". A shorter text such as "1.2" comes back whole.
AnsiString CutInterest(const AnsiString& interest) {
  const size_t dot = interest.find('.');
  return dot == AnsiString::npos ? interest : interest.substr(0, dot + 4);
}

EntrySpec NegotiatedEntrySpec(const char* caption, int height, int command) {
  EntrySpec s;
  s.caption = caption;
  s.width = 640;
  s.height = height;
  s.path = servlet::kQuote;
  s.command = command;
  return s;
}

// The box accepts typing, so its text need not be one of its entries; ValidateInput compares it
// with SecurityItems for that reason.
TbsSkinComboBox* QuoteSecurityList(QWidget* parent) {
  auto* list = new TbsSkinComboBox(parent, "BONDID");
  list->SetStyle(csDropDown);
  list->SetCharCase(ecUpperCase);
  list->NeedConvert = false;
  return list;
}

// The order of the entries carries meaning: DeclarationText sends index 0 as "B", and
// SetQuoteRecord chooses by index. The start at -1 makes the user choose, because ValidateInput
// refuses it.
TbsSkinComboBox* QuoteDirectionList(QWidget* parent) {
  auto* list = new TbsSkinComboBox(parent, "DIR");
  list->SetStyle(csDropDownList);
  list->Items.Add("买入");
  list->Items.Add("卖出");
  list->SetItemIndex(-1);
  return list;
}

TPrivatePlaceBondInput::TPrivatePlaceBondInput(QWidget* owner)
    : TEntryForm(NegotiatedEntrySpec("协商成交报价录入", 330, 1135), owner) {
  QWidget* p = ImagePanel1;
  BONDID = QuoteSecurityList(p);
  edtNBondName = FieldEdit(p, "edtNBondName");
  edtNBondName->SetMaxLength(15);
  QTY = UpperEdit(p, "QTY", 10);
  PRICE = UpperEdit(p, "PRICE", 10);
  FullPrice = UpperEdit(p, "FullPrice", 10);
  REQUESTNO = UpperEdit(p, "REQUESTNO", 3);
  ACCOUNT = UpperEdit(p, "ACCOUNT", 11);
  FIRMID = UpperEdit(p, "FIRMID", 5);
  DIR = QuoteDirectionList(p);
  OTHERTRADER = UpperEdit(p, "OTHERTRADER", 6);
  expectAmount = FieldEdit(p, "expectAmount");
  // INTEREST0 and INTEREST1 hold the two candidates for the chosen security; INTEREST holds the
  // one in force, which the price and amount calculations read.
  INTEREST0 = HiddenEdit(p, "INTEREST0");
  INTEREST1 = HiddenEdit(p, "INTEREST1");
  INTEREST = HiddenEdit(p, "INTEREST");
  memo = NewAccountNameMemo(p, "memo");
  bsSkinButton1 = NewAccountNameButton(*this, [this] { bsSkinButton1Click(); });
  accountHttp = new THttpClient(this);
  TLabel* firmLabel = CaptionLabel(p, u"交易单元号");
  // The block is given FIRMID and its label, so both must be created before it.
  Settlement = TSettlementBlock::NewEntryBlock(p, FIRMID, firmLabel);
  PriceLabel = CaptionLabel(p, u"成交净价");
  FullPriceLabel = CaptionLabel(p, u"成交全价");
  btn_commit->SetCaption("确定(&O)");
  btn_close->SetCaption("关闭(&C)");

  TSettlementBlock& s = *Settlement;
  auto* grid = new QGridLayout();
  Body->insertLayout(0, grid);
  const std::vector<std::pair<QWidget*, QWidget*>> pairs = {
      {CaptionLabel(p, u"证券代码"), BONDID},       {CaptionLabel(p, u"证券简称"), edtNBondName},
      {CaptionLabel(p, u"成交数量"), QTY},          {PriceLabel, PRICE},
      {FullPriceLabel, FullPrice},                  {CaptionLabel(p, u"约定号"), REQUESTNO},
      {CaptionLabel(p, u"证券账户"), ACCOUNT},      {firmLabel, FIRMID},
      {CaptionLabel(p, u"买卖方向"), DIR},          {CaptionLabel(p, u"对手方交易员"), OTHERTRADER},
      {s.placeLabel, s.ABSTGPLACE},                 {s.modeLabel, s.settleMode},
      {s.bondIdLabel, s.ABSBONDID},                 {s.bondNameLabel, s.ABSBONDNAME},
      {s.speedLabel, s.SpeedCell()},                {s.dateLabel, s.ABSSETTLEDATE},
      {s.priceLabel, s.ABSPRICE},                   {CaptionLabel(p, u"参考结算金额(万元)"), expectAmount},
      {bsSkinButton1, memo}};
  // Two pairs share a grid row: index 3, the clean price, goes to row 1, column 1, and index 18,
  // the account name, to row 9, column 0. Inserting a pair shifts those after it.
  for (size_t i = 0; i < pairs.size(); ++i)
    TSettlementBlock::PutPair(grid, static_cast<int>(i / 2), static_cast<int>(i % 2), pairs[i].first, pairs[i].second);

  BONDID->OnChange = [this](QObject*) { BONDIDChange(); };
  // Another place can bring another interest, so prices derived from the former one are dropped.
  // The speed of a held record is selected before InterestBySpeed reads the speed.
  Settlement->OnPlaceSwitched = [this] {
    EmptyPrices();
    if (!quoteRecord_.empty()) Settlement->SelectSpeed(GetRootAttribute(quoteRecord_, "ABSSPEED", ""));
    InterestBySpeed();
    CalcSettleAmount();
  };
  Settlement->OnSpeedChanged = [this] {
    EmptyPrices();
    InterestBySpeed();
    CalcSettleAmount();
  };
  QTY->OnExit = [this](QObject*) { QTYExit(); };
  PRICE->OnExit = [this](QObject*) { PRICEExit(); };
  FullPrice->OnExit = [this](QObject*) { FullPriceExit(); };
  FillSecurityList();
}

// An entry is the code, two spaces and the name. Other methods take its first six characters as
// the code, and ValidateInput compares the whole text, so both lists must receive the same string.
void TPrivatePlaceBondInput::FillSecurityList() {
  BONDID->Items.Clear();
  SecurityItems.clear();
  for (const QuotableSecurity& q : QuotableSecurities()) {
    const AnsiString item = q.code + "  " + q.name;
    BONDID->Items.Add(item);
    SecurityItems.push_back(item);
  }
}

void TPrivatePlaceBondInput::FormShow(QObject* Sender) {
  TEntryForm::FormShow(Sender);
  FillSecurityList();
  Settlement->FillPlaces();
  Settlement->FillModes();
}

// Translates the displayed caption into the code that the checks, the interest choice and the
// declaration compare with "1" and "2".
AnsiString TPrivatePlaceBondInput::PlaceCode() const {
  return BaseData().GetCodeOfCaption("ABS_PLACE", Trim(Settlement->ABSTGPLACE->Text()), "");
}

AnsiString TPrivatePlaceBondInput::Product() const { return ProductCodeOf(Trim(BONDID->Text()).substr(0, 6)); }

void TPrivatePlaceBondInput::EmptyPrices() {
  PRICE->SetText("");
  FullPrice->SetText("");
}

// The interest in force: speed 1 at place "2" takes the one of speed 1.
void TPrivatePlaceBondInput::InterestBySpeed() {
  // Place "1", or place "2" with another speed or none, falls to INTEREST0.
  const bool speedOne = PlaceCode() == "2" && Trim(Settlement->ABSSPEED->Text()) == "1";
  INTEREST->SetText(speedOne ? INTEREST1->Text() : INTEREST0->Text());
}

void TPrivatePlaceBondInput::BONDIDChange() {
  if (TakeTypedCode(BONDID)) return;  // the entry's own change did the rest
  // The prices belonged to the security chosen before, whose interest no longer applies.
  EmptyPrices();
  const AnsiString text = Trim(BONDID->Text());
  // A text shorter than six characters is still an incomplete code, so the list opens to help; a
  // window not yet visible opens none.
  if (text.size() < 6 && isVisible()) DropDownCodeList(BONDID);
  const AnsiString code = text.substr(0, 6);
  const SecurityTerms t = SecurityTermsOf(code);
  edtNBondName->SetText(t.shortName);
  const bool units = IsUnitProduct(t.product);
  PriceLabel->SetCaption(units ? "成交价" : "成交净价");
  // Unit products have a single price, so the full price and its label disappear and the remaining
  // label loses the word for "clean".
  FullPrice->setVisible(!units);
  FullPriceLabel->setVisible(!units);
  INTEREST0->SetText(ListedSecurityField(code, 18));
  INTEREST1->SetText(ListedSecurityField(code, 19));
  Settlement->ApplySecurity(code);
  // A held record's place is selected after ApplySecurity has set the block up for this security,
  // and before the interest is chosen, which depends on the place.
  if (!quoteRecord_.empty()) Settlement->SelectPlaceCode(GetRootAttribute(quoteRecord_, "ABSTGPLACE", ""));
  InterestBySpeed();
  CalcSettleAmount();
}

// Nothing is calculated until quantity, price, interest and place are all present. The price
// counts as full when the interest is "0" or the security is quoted at full price; otherwise the
// interest is added, uncut.
void TPrivatePlaceBondInput::CalcSettleAmount() {
  const AnsiString qty = Trim(QTY->Text()), price = Trim(PRICE->Text()), interest = Trim(INTEREST->Text());
  if (qty.empty() || price.empty() || interest.empty() || Trim(Settlement->ABSTGPLACE->Text()).empty()) return;
  long double full = 0;
  if (interest == "0")
    full = StrToFloat(price);
  else if (Settlement->ABSPRICE->Text() == "全价")
    full = StrToFloat(price);
  else
    full = StrToFloat(price) + StrToFloat(interest);
  // With price 100.5, interest 1.25 and quantity 200, a product not counted in units gives 101.75
  // * 200 * 0.001 = 20.35. A unit product at price 100 and quantity 5000, with interest "0", gives
  // 50.
  const long double factor = IsUnitProduct(Product()) ? 0.0001L : 0.001L;
  expectAmount->SetText(FloatToStr(RoundHalfAway(full * StrToFloat(qty) * factor, 4)));
}

// An empty quantity passes without a message. Any exception, from the check or from the
// calculation, is shown and empties the field, so the rejected text does not reach a later
// calculation.
void TPrivatePlaceBondInput::QTYExit() {
  const AnsiString qty = Trim(QTY->Text());
  try {
    if (!qty.empty()) CheckInteger(qty, "成交数量" + qty + "不是正确的数值");
    CalcSettleAmount();
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
    QTY->SetText("");
  }
}

// A price as written: "0" interest copies the text, a full-price security takes the value.
static AnsiString OtherPrice(const AnsiString& price, const AnsiString& interest, const AnsiString& priceType,
                             int sign) {
  // The interest is cut to three decimals before use. Price "100.5" with interest "1.23456" and
  // sign 1 gives 100.5 + 1.234 = 101.734; sign -1 takes 101.734 back to 100.5. Both directions
  // must use the same cut, or the two prices would drift apart.
  const AnsiString i = CutInterest(interest);
  if (i == "0") return price;
  if (priceType == "全价") return FloatToStr(StrToFloat(price));
  return FloatToStr(StrToFloat(price) + sign * StrToFloat(i));
}

// Derives the full price by adding the interest. This handler and FullPriceExit hang on leaving a
// field, not on a change of text, so writing the other price does not start a loop.
void TPrivatePlaceBondInput::PRICEExit() {
  const AnsiString price = Trim(PRICE->Text());
  try {
    if (!price.empty()) CheckFloat(price, "成交净价" + price + "不是正确的数值");
    CalcSettleAmount();
    const AnsiString interest = Trim(INTEREST->Text());
    if (!price.empty() && !interest.empty())
      FullPrice->SetText(OtherPrice(price, interest, Settlement->ABSPRICE->Text(), 1));
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
    PRICE->SetText("");
  }
}

void TPrivatePlaceBondInput::FullPriceExit() {
  const AnsiString full = Trim(FullPrice->Text());
  try {
    if (!full.empty()) CheckFloat(full, "成交全价" + full + "不是正确的数值");
    const AnsiString interest = Trim(INTEREST->Text());
    // The clean price is written before the amount is calculated, because CalcSettleAmount reads
    // PRICE and not FullPrice.
    if (!full.empty() && !interest.empty()) PRICE->SetText(OtherPrice(full, interest, Settlement->ABSPRICE->Text(), -1));
    CalcSettleAmount();
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
    FullPrice->SetText("");
  }
}

void TPrivatePlaceBondInput::SetQuoteRecord(const AnsiString& record) {
  // Stored before the security is selected, so that BONDIDChange, if the selection sets it off,
  // finds the record's place. The price is written after the selection because BONDIDChange
  // empties it.
  quoteRecord_ = record;
  auto attr = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  const AnsiString code = attr("STOCK_CODE");
  // Stops at the first entry whose six-character code matches; without a match the index stays -1
  // and no security is chosen.
  int found = -1;
  for (int i = 0; i < BONDID->Items.Count() && found < 0; ++i)
    if (BONDID->Items[i].substr(0, 6) == code) found = i;
  BONDID->SetItemIndex(found);
  QTY->SetText(attr("VOLUME"));
  PRICE->SetText(attr("PRICE"));
  // The user answers the record from the other side: a record with "B" selects index 1, sell, and
  // any other value selects index 0, buy.
  DIR->SetItemIndex(attr("DIR") == "B" ? 1 : 0);
  OTHERTRADER->SetText(attr("IFQ_BUY_TRADERID"));
}

// Uses accountHttp, a client separate from the one that sends the declaration.
void TPrivatePlaceBondInput::bsSkinButton1Click() { LookUpAccountName(*this, accountHttp, ACCOUNT->Text(), memo); }

// Missing fields are reported before malformed ones, so the later checks work on text that is not
// empty. The trading unit is required for place "1", while place "2" needs a settlement speed
// instead.
void TPrivatePlaceBondInput::ValidateInput() {
  const AnsiString bond = Trim(BONDID->Text()), qty = Trim(QTY->Text()), price = Trim(PRICE->Text());
  const AnsiString promise = Trim(REQUESTNO->Text()), account = Trim(ACCOUNT->Text()), place = PlaceCode();
  CheckInput(!bond.empty(), "请选择证券代码！");
  CheckInput(!qty.empty(), "请输入成交数量！");
  CheckInput(!price.empty(), "请输入成交价格！");
  CheckInput(!promise.empty(), "请输入约定号！");
  CheckInput(Settlement->PlaceChosen(), "请选择结算场所！");
  CheckInput(!account.empty(), "请输入证券账户！");
  if (place == "1") CheckInput(!Trim(FIRMID->Text()).empty(), "请输入交易单元号！");
  CheckInput(!Trim(OTHERTRADER->Text()).empty(), "请输入对手方交易员！");
  CheckInput(DIR->ItemIndex() >= 0, "请选择买卖方向！");
  // The text must equal a whole list entry, code and name; a bare code that has not been turned
  // into its entry is refused.
  CheckInput(std::find(SecurityItems.begin(), SecurityItems.end(), bond) != SecurityItems.end(),
             "证券代码输入错误,请重新选择！");
  CheckQuoteQuantity(qty, "成交数量");
  CheckQuotePrice(price, "成交价格");
  CheckInput(promise.size() == 3, "约定号长度必须为3位！");
  CheckInput(AsciiDigits(promise), "约定号" + promise + "不是正确的数值！");
  CheckAccountOfPlace(account, place);
  if (place == "2") CheckInput(Settlement->SpeedChosen(), "请选择结算速度！");
}

// Fields are told apart by position, so their order must stay. Place "2" sends kDepositoryUnit in
// place of the typed unit and its requested speed; other places send the typed unit and "0". A
// direction not chosen would go out as "S", which is why ValidateInput must come first.
AnsiString TPrivatePlaceBondInput::DeclarationText() const {
  const AnsiString place = PlaceCode();
  const std::vector<AnsiString> fields = {Trim(BONDID->Text()).substr(0, 6),
                                          DIR->ItemIndex() == 0 ? "B" : "S",
                                          place == "2" ? kDepositoryUnit : Trim(FIRMID->Text()),
                                          Trim(ACCOUNT->Text()),
                                          Trim(PRICE->Text()),
                                          Trim(QTY->Text()),
                                          Trim(OTHERTRADER->Text()),
                                          Trim(REQUESTNO->Text()),
                                          place,
                                          place == "2" ? Settlement->RequestSpeed() : AnsiString("0"),
                                          Settlement->ModeCode()};
  return JoinFields(fields);
}

// The record argument is not used: the text is built afresh from the fields and kept in
// FResultXml, so what is kept is what was sent.
AnsiString TPrivatePlaceBondInput::Submit(const AnsiString&) {
  FResultXml = DeclarationText();
  return SendDeclaration(http, 1135, FResultXml);
}

// The message comes before close() because this window owns it. The list is reloaded last, from
// its own Spec(), and needs nothing from the closed form.
void TPrivatePlaceBondInput::Succeeded(const AnsiString& reply) {
  ShowInfoOwned(this, reply == "OK" ? "匹配成功！" : "录入成功！");
  close();
  ReloadNegotiatedList(TPrivatePlaceBondManage::Spec());
}
