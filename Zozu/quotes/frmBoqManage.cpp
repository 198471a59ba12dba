/*
 * Runs the window that enters a new quote or modifies an existing one, with a firm and a pending
 * area that each take a buy and a sell price and volume. ModifyRow is the shared switch: nonzero
 * means modification. For that case PrepareModify, LoadCounterparties and LockForModify adapt the
 * lists and lock the fixed terms. Changes of security or speed refresh the settlement block or the
 * yields, which PriceYield asks the server for. On confirm, ValidateInput checks the entry,
 * QuoteRequest joins it with "~" and btn_commitClick sends it.
 */
#include "frmBoqManage.h"

#include <QFrame>
#include <QGridLayout>
#include <QListWidget>

#include "BaseData.h"
#include "CodeBox.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "StockString.h"
#include "ListReload.h"
#include "Messages.h"
#include "Numbers.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "SettlementBlock.h"
#include "TextFields.h"
#include "Validators.h"
#include "WindowFields.h"
#include "XmlGrid.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
// A list that accepts no free text and keeps the items in the given order. The order matters:
// QuoteRequest picks from NICKED by index, so "Y" must stay first and "N" second.
TbsSkinComboBox* FixedList(QWidget* parent, const char* name, std::initializer_list<const char*> items) {
  auto* box = new TbsSkinComboBox(parent, name);
  box->SetStyle(csDropDownList);
  box->NeedConvert = false;
  for (const char* i : items) box->Items.Add(i);
  return box;
}

// The messages of one quote side.
struct SideMessages {
  // A null integerPart switches off the six-digit rule in PriceRule, as the two pending sides do.
  const char *range, *priceMissing, *integerPart, *decimals, *notPositive, *volumeMissing;
};
const SideMessages kFirmBuy{"确定报价买入数量必须在0-10亿之间", "请输入确定报价买入价格！", "买入价格最大支持6位整数和3位小数",
                            "确定报价买入价格必须大于零,并且小数点后最多为3位", "确定报价买入价格必须大于零!",
                            "请输入确定报价买入数量！"};
const SideMessages kFirmSell{"确定报价卖出数量必须在0-10亿之间", "请输入确定报价卖出价格！", "卖出价格最大支持6位整数和3位小数",
                             "确定报价卖出价格必须大于零,并且小数点后最多为3位", "确定报价卖出价格必须大于零!",
                             "请输入确定报价卖出数量！"};
const SideMessages kPendingBuy{"待定报价买入数量必须在0-10亿之间", "请输入待定报价买入价格！", nullptr,
                               "待定报价买入价格必须大于零,并且小数点后最多为3位", "待定报价买入价格必须大于零!",
                               "请输入待定报价买入数量！"};
const SideMessages kPendingSell{"待定报价卖出数量必须在0-10亿之间", "请输入待定报价卖出价格！", nullptr,
                                "待定报价卖出价格必须大于零,并且小数点后最多为3位", "待定报价卖出价格必须大于零!",
                                "请输入待定报价卖出数量！"};

// Runs only for a volume that was filled in. It demands a price, just as PriceRule demands a
// volume, so a side is either complete or blank: volume "100" without a price stops at
// priceMissing.
void VolumeRule(const AnsiString& volume, const AnsiString& price, const SideMessages& m) {
  int value = 0;
  CheckInput(TryStrToInt(volume, value), volume + "不是正确的数值！");
  CheckInput(value >= 1 && value <= 999999999, m.range);
  CheckInput(!price.empty(), m.priceMissing);
}

// The decimals of a price: the characters after its first ".".
size_t Decimals(const AnsiString& price) {
  // For "12.345" the point is at index 2, so 6 - 2 - 1 = 3 decimals; "12." gives 0.
  const size_t dot = price.find('.');
  return dot == AnsiString::npos ? 0 : price.size() - dot - 1;
}

// The value of a price, with its checks; messages as the window's yield step or a side gives
// them.
long double CheckedPrice(const AnsiString& price, const char* decimals, const char* notPositive) {
  long double value = 0;
  CheckInput(TryStrToFloat(price, value), price + "不是正确的数值！");
  // With a point, one message covers both faults: "0.000" and "1.2345" both fail with decimals.
  // Without a point only the sign can be wrong, so "0" fails with notPositive.
  if (price.find('.') != AnsiString::npos)
    CheckInput(value > 0 && Decimals(price) <= 3, decimals);
  else
    CheckInput(value > 0, notPositive);
  return value;
}

void PriceRule(const AnsiString& price, const AnsiString& volume, const SideMessages& m) {
  if (m.integerPart) {
    const size_t dot = price.find('.');
    // Counts characters before the point, not digits of the value: "123456.789" passes with 6,
    // "1234567" fails with 7, and leading zeros count too. It runs before the text is known to be
    // a number.
    CheckInput((dot == AnsiString::npos ? price.size() : dot) <= 6, m.integerPart);
  }
  CheckedPrice(price, m.decimals, m.notPositive);
  CheckInput(!volume.empty(), m.volumeMissing);
}

// btn_commitClick shows these two texts for anonymous quotes in product "21", each alone or both
// joined, depending on which firm prices are filled.
const char* const kSpecialBuy =
    "您正在参与特定债券匿名报价的买入交易，此种交易方式下卖方无法向您告知特定债券相关权利义务事项及其他可能影响转让价格的重要事项。确认参与交易，表示您已豁免卖方的告知义务。如不能豁免的，请采取其他交易方式。";
const char* const kSpecialSell =
    "您正在参与特定债券匿名报价的卖出交易。请确认拟转让债券份额与该只债券的其他份额不存在权利义务差异事项。如不能确认的，请采取其他交易方式。";
}  // namespace

// Fields made with this as parent belong to the window and go into the grids through
// PutWindowField; those made with panel are added to the grids directly. The handlers are
// connected near the end because they use the labels, the carriers and Settlement, which must
// exist by then.
TBoqManageForm::TBoqManageForm(QWidget* owner) : TKitForm(owner, "新增报价", 805, 283) {
  setFixedSize(805, 283);
  btn_commit->SetCaption("确定(&N)");
  BONDID = new TbsSkinComboBox(this, "BONDID");
  BONDID->SetStyle(csDropDown);
  BONDID->SetCharCase(ecUpperCase);
  BONDID->NeedConvert = false;
  // Ten bytes are just enough for the longest price the firm rules accept, six digits, a point and
  // three decimals, as in "123456.789".
  BOQ_BUY_VOL = UpperEdit(this, "BOQ_BUY_VOL", 10);
  BOQ_BUY_PRICE = UpperEdit(this, "BOQ_BUY_PRICE", 10);
  BOQ_SELL_PRICE = UpperEdit(this, "BOQ_SELL_PRICE", 10);
  BOQ_SELL_VOL = UpperEdit(this, "BOQ_SELL_VOL", 10);
  IFQ_BUY_VOL = UpperEdit(this, "IFQ_BUY_VOL", 10);
  IFQ_BUY_PRICE = UpperEdit(this, "IFQ_BUY_PRICE", 10);
  IFQ_SELL_PRICE = UpperEdit(this, "IFQ_SELL_PRICE", 10);
  IFQ_SELL_VOL = UpperEdit(this, "IFQ_SELL_VOL", 10);
  FIRMID = UpperEdit(this, "FIRMID", 5);
  IsNicked = new TbsSkinCheckRadioBox(this, "IsNicked");
  IsNicked->SetCaption("是否匿名");
  ICE = UpperEdit(this, "ICE", 10);
  OBJECT = FixedList(this, "OBJECT", {"00"});
  OBJECT->hide();
  ACCOUNTID = UpperEdit(this, "ACCOUNTID", 11);
  NICKED = FixedList(this, "NICKED", {"Y", "N"});
  NICKED->hide();
  ORDERNO = UpperEdit(this, "ORDERNO", 20);
  ORDERNO->setEnabled(false);
  ORDERNO->hide();
  IsMarket = new TbsSkinCheckRadioBox(this, "IsMarket");
  IsMarket->SetCaption("做市报价");
  IsMarket->hide();
  OBJECTNAME = FixedList(this, "OBJECTNAME", {"全市场", "部分对象"});

  QWidget* panel = ImagePanel1;
  FIRMIDLabel = CaptionLabel(panel, u"交易单元号");
  ICELabel = CaptionLabel(panel, u"冰山订单");
  ICEUnitLabel = CaptionLabel(panel, u"千元面额");
  edtNBondName = FieldEdit(panel, "edtNBondName");
  edtNBondName->SetMaxLength(15);
  Settlement = TSettlementBlock::NewEntryBlock(panel, FIRMID, FIRMIDLabel);
  // These are second pointers to the block's own boxes, not new widgets, so a change made through
  // either name is seen by both the block and the window.
  ABSTGPLACE = Settlement->ABSTGPLACE;
  ABSSPEED = Settlement->ABSSPEED;
  Isallin = new TbsSkinCheckRadioBox(panel, "Isallin");
  Isallin->SetCaption("全额成交");
  LabelOption1 = FixedList(panel, "LabelOption1", {});
  TeButton1 = new TbsSkinButton(panel, "TeButton1");
  TeButton1->SetCaption("添加");
  TeButton2 = new TbsSkinButton(panel, "TeButton2");
  TeButton2->SetCaption("删除");
  TeSListBox1 = new QListWidget(panel);
  TeSListBox1->setObjectName(u"TeSListBox1"_s);
  // Sorting means the rows do not keep the order of adding, and QuoteRequest writes the
  // participants in the sorted order.
  TeSListBox1->setSortingEnabled(true);
  bsSkinButton1 = new TbsSkinButton(panel, "bsSkinButton1");
  bsSkinButton1->SetCaption("收益率：");
  auto yieldLabel = [panel](const char* name) {
    auto* l = new TLabel(panel);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  BoqBuyYield = yieldLabel("BoqBuyYield");
  BoqSellYield = yieldLabel("BoqSellYield");
  IfqBuyYield = yieldLabel("IfqBuyYield");
  IfqSellYield = yieldLabel("IfqSellYield");
  // Hidden edits that only carry values: LockForModify reads selfBondid and SELFACCOUNTID, and the
  // OnPlaceSwitched handler reads selfSpeed and selfSpace.
  auto carrier = [panel](const char* name) {
    TbsSkinEdit* e = FieldEdit(panel, name);
    e->hide();
    return e;
  };
  selfBondid = carrier("selfBondid");
  SELFACCOUNTID = carrier("SELFACCOUNTID");
  selfSpeed = carrier("selfSpeed");
  selfSpace = carrier("selfSpace");
  // The list refresh and the yield requests have clients of their own, so their parameters do not
  // mix with those of the declaration, which goes out through http.
  HttpQuery = new THttpClient(this);
  HttpYield = new THttpClient(this);

  // Layout: the security and terms, the two quote areas, the publication object.
  TSettlementBlock& s = *Settlement;
  auto* top = new QGridLayout();
  Body->addLayout(top);
  PutWindowPair(top, CaptionLabel(panel, u"证券代码"), BONDID, 0, 0);
  TSettlementBlock::PutPair(top, 0, 1, CaptionLabel(panel, u"证券简称"), edtNBondName);
  TSettlementBlock::PutPair(top, 0, 2, s.placeLabel, s.ABSTGPLACE);
  TSettlementBlock::PutPair(top, 0, 3, s.speedLabel, s.SpeedCell());
  PutWindowPair(top, CaptionLabel(panel, u"证券账户"), ACCOUNTID, 1, 0);
  PutWindowPair(top, FIRMIDLabel, FIRMID, 1, 1);
  TSettlementBlock::PutPair(top, 1, 2, s.modeLabel, s.settleMode);
  TSettlementBlock::PutPair(top, 1, 3, s.dateLabel, s.ABSSETTLEDATE);
  TSettlementBlock::PutPair(top, 2, 0, s.bondIdLabel, s.ABSBONDID);
  TSettlementBlock::PutPair(top, 2, 1, s.bondNameLabel, s.ABSBONDNAME);
  TSettlementBlock::PutPair(top, 2, 2, s.priceLabel, s.ABSPRICE);
  // Row 2 has three pairs, which fill columns 0 to 5, so the two check boxes take the free columns
  // 6 and 7.
  PutWindowField(top, IsNicked, 2, 6);
  PutWindowField(top, IsMarket, 2, 7);
  auto* quotes = new QGridLayout();
  Body->addLayout(quotes);
  const char16_t* heads[] = {u"", u"买入数量", u"买入价", u"卖出价", u"卖出数量"};
  for (int c = 0; c < 5; ++c) quotes->addWidget(CaptionLabel(panel, heads[c]), 0, c);
  quotes->addWidget(CaptionLabel(panel, u"确定报价区"), 1, 0);
  quotes->addWidget(CaptionLabel(panel, u"待定报价区"), 2, 0);
  // The columns must follow the order of heads: buy volume, buy price, sell price, sell volume.
  // Adding 1 to both indexes skips the heading row and the caption column.
  TbsSkinEdit* cells[2][4] = {{BOQ_BUY_VOL, BOQ_BUY_PRICE, BOQ_SELL_PRICE, BOQ_SELL_VOL},
                              {IFQ_BUY_VOL, IFQ_BUY_PRICE, IFQ_SELL_PRICE, IFQ_SELL_VOL}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) PutWindowField(quotes, cells[r][c], r + 1, c + 1);
  quotes->addWidget(bsSkinButton1, 3, 0);
  // This row has its own order, firm buy, firm sell, pending buy, pending sell, and does not
  // follow the headings of row 0.
  TLabel* yields[] = {BoqBuyYield, BoqSellYield, IfqBuyYield, IfqSellYield};
  for (int c = 0; c < 4; ++c) quotes->addWidget(yields[c], 3, c + 1);
  quotes->addWidget(ICELabel, 1, 5);
  PutWindowField(quotes, ICE, 1, 6);
  quotes->addWidget(ICEUnitLabel, 1, 7);
  quotes->addWidget(Isallin, 2, 5);
  auto* object = new QGridLayout();
  Body->addLayout(object);
  object->addWidget(CaptionLabel(panel, u"发布对象"), 0, 0);
  PutWindowField(object, OBJECTNAME, 0, 1);
  object->addWidget(CaptionLabel(panel, u"债券交易参与人"), 0, 2);
  object->addWidget(LabelOption1, 0, 3);
  object->addWidget(TeButton1, 0, 4);
  object->addWidget(TeButton2, 0, 5);
  object->addWidget(TeSListBox1, 0, 6);

  BONDID->OnChange = [this](QObject*) { BONDIDChange(); };
  // After the place switches, the carried speed and place are selected again. Blank carriers leave
  // the block's own choice alone.
  Settlement->OnPlaceSwitched = [this] {
    if (!Trim(selfSpeed->Text()).empty()) Settlement->SelectSpeed(Trim(selfSpeed->Text()));
    if (!Trim(selfSpace->Text()).empty()) Settlement->SelectPlaceCaption(Trim(selfSpace->Text()));
  };
  Settlement->OnSpeedChanged = [this] { ABSSPEEDChange(); };
  Isallin->OnClick = [this](QObject*) { IsallinClick(); };
  OBJECTNAME->OnChange = [this](QObject*) { OBJECTNAMEChange(); };
  TeButton1->OnClick = [this](QObject*) { TeButton1Click(); };
  TeButton2->OnClick = [this](QObject*) { TeButton2Click(); };
  bsSkinButton1->OnClick = [this](QObject*) { bsSkinButton1Click(); };
  FormCreate();
}

const AnsiString& TBoqManageForm::PlaceCode() const { return Settlement->PlaceCode; }

// With bareCodes the box lists codes alone, otherwise "code  name". SecurityItems is touched only
// in the second case, so it keeps the full items for the check in ValidateInput even after
// PrepareModify refills the box. Clearing first is needed because the constructor and FormShow
// both fill it.
void TBoqManageForm::FillSecurities(bool bareCodes) {
  BONDID->Items.Clear();
  if (!bareCodes) SecurityItems.clear();
  for (const QuotableSecurity& q : QuotableSecurities()) {
    const AnsiString item = bareCodes ? q.code : q.code + "  " + q.name;
    BONDID->Items.Add(item);
    if (!bareCodes) SecurityItems.push_back(item);
  }
}

void TBoqManageForm::FormCreate() { FillSecurities(false); }

// FormCreate puts the "code  name" items back into BONDID, so PrepareModify has to run after this
// for its bare codes to remain. OBJECTNAMEChange is called directly to bring the participant
// controls in line with the whole-market default.
void TBoqManageForm::FormShow(QObject*) {
  OBJECTNAME->SetItemIndex(0);
  OBJECTNAMEChange();
  FormCreate();
  Settlement->FillPlaces();
  Settlement->FillModes();
  RefillParticipantNames();
  mox::ForEachRecord(InitData.DealerList(), TInitData::kDealerListWidth,
                     [this](mox::StockString& dealer) { LabelOption1->Items.Add(Trim(dealer.Item(2))); });
}

// Bare codes let LockForModify find the quote's security by an exact match on selfBondid.
void TBoqManageForm::PrepareModify() {
  OBJECTNAME->SetItemIndex(0);
  FillSecurities(true);
}

// Adds one row per code, so "A1*B2*" gives two rows. A code that ParticipantNames does not know
// still gets a row, with empty text.
void TBoqManageForm::LoadCounterparties(const AnsiString& codes) {
  const int n = CountFields(codes, "*");
  AnsiString rest = codes;
  for (int i = 0; i < n; ++i) {
    const AnsiString code = CutFirstField(rest, "*");
    // Each code is closed by a "*": the empty piece after the last one names no participant.
    if (code.empty()) continue;
    auto it = ParticipantNames().find(code);
    TeSListBox1->addItem(FromGbk(it == ParticipantNames().end() ? AnsiString() : it->second));
  }
}

// Call it once the quote's values are in the fields and before the user edits them: LoadedVolumes
// keeps the volumes as they were, and QuoteRequest sends them along with the new ones. Volumes 100
// and 200 with no pending ones give "~100~200~~".
void TBoqManageForm::LockForModify() {
  LoadedVolumes = "~" + Trim(BOQ_BUY_VOL->Text()) + "~" + Trim(BOQ_SELL_VOL->Text()) + "~" +
                  Trim(IFQ_BUY_VOL->Text()) + "~" + Trim(IFQ_SELL_VOL->Text());
  Settlement->ModifyMode = ModifyRow != 0;
  const int i = BONDID->Items.IndexOf(selfBondid->Text());
  if (i >= 0) BONDID->SetItemIndex(i);
  ACCOUNTID->SetText(Trim(SELFACCOUNTID->Text()));
  // The prices, the volumes and ICE are not in this list, so a modification can change them.
  // Disabled fields still hold their text, and QuoteRequest sends it as usual.
  for (QWidget* w : std::initializer_list<QWidget*>{BONDID, OBJECTNAME, ACCOUNTID, FIRMID, IsNicked, IsMarket,
                                                    ABSTGPLACE, Settlement->ABSBONDID, Settlement->ABSBONDNAME,
                                                    ABSSPEED, Settlement->ABSSETTLEDATE, Settlement->ABSPRICE,
                                                    Isallin, TeButton1, TeButton2, TeSListBox1, LabelOption1})
    w->setEnabled(false);
  // ValidateInput accepts a blank ICE but rejects zero, so a loaded "0" would block the
  // modification.
  if (Trim(ICE->Text()) == "0") ICE->SetText("");
}

// A quote dealt only as a whole takes no ICE amount. The text is cleared as well as hidden because
// QuoteRequest reads the field whether or not it is visible.
void TBoqManageForm::IsallinClick() {
  const bool allIn = Isallin->Checked();
  if (allIn) ICE->SetText("");
  for (QWidget* w : {static_cast<QWidget*>(ICE), static_cast<QWidget*>(ICELabel), static_cast<QWidget*>(ICEUnitLabel)})
    w->setVisible(!allIn);
}

// Switching to the whole market only disables the list; its rows stay, and QuoteRequest ignores
// them and sends "ALL".
void TBoqManageForm::OBJECTNAMEChange() {
  const bool named = OBJECTNAME->Text() != "全市场";
  for (QWidget* w : {static_cast<QWidget*>(TeButton1), static_cast<QWidget*>(TeButton2),
                     static_cast<QWidget*>(TeSListBox1)})
    w->setEnabled(named);
}

void TBoqManageForm::TeButton1Click() {
  if (LabelOption1->ItemIndex() < 0) return;
  // The count is raised before the checks, so each refusal below has to lower it again. With five
  // participants added, the next attempt reaches 6, is refused and goes back to 5.
  if (++CounterpartyCount == 6) {
    --CounterpartyCount;
    ShowInfoOwned(this, "最多可以添加5家债券交易参与人!");
    return;
  }
  const QString picked = FromGbk(Trim(LabelOption1->Text()));
  for (int i = 0; i < TeSListBox1->count(); ++i)
    if (TeSListBox1->item(i)->text().trimmed() == picked) {
      --CounterpartyCount;
      ShowInfoOwned(this, "已经添加了该债券交易参与人!");
      return;
    }
  TeSListBox1->addItem(picked);
}

void TBoqManageForm::TeButton2Click() {
  QListWidgetItem* item = TeSListBox1->currentItem();
  if (TeSListBox1->count() == 0 || !item) return;
  // takeItem hands the row over to the caller, so it must be deleted here. The count goes down
  // with it to keep the limit in TeButton1Click right.
  delete TeSListBox1->takeItem(TeSListBox1->row(item));
  --CounterpartyCount;
}

void TBoqManageForm::BONDIDChange() {
  if (TakeTypedCode(BONDID)) return;  // the entry's own change did the rest
  // The shown yields belong to the previous security, so they are blanked before anything else is
  // looked up.
  for (TLabel* l : {BoqBuyYield, BoqSellYield, IfqBuyYield, IfqSellYield}) l->setText(QString());
  const AnsiString text = Trim(BONDID->Text());
  if (text.size() < 6 && isVisible()) DropDownCodeList(BONDID);
  // Cuts the code out of an item: "123456  NAME" gives "123456".
  const AnsiString code = text.substr(0, 6);
  edtNBondName->SetText(SecurityTermsOf(code).shortName);
  Settlement->ModifyMode = ModifyRow != 0;
  Settlement->ApplySecurity(code);
  // Comes after ApplySecurity because the yield request includes the settlement speed. For a new
  // quote the yields stay blank until the speed changes or the button is pressed.
  if (ModifyRow != 0) RecomputeYields({"BB", "BS", "IS", "IB"});
}

// The speed is part of each yield request, so a new one makes all four yields out of date.
void TBoqManageForm::ABSSPEEDChange() { RecomputeYields({"BB", "BS", "IS", "IB"}); }

void TBoqManageForm::bsSkinButton1Click() { RecomputeYields({"BB", "BS", "IB", "IS"}); }

// Sends the requests one after another in the given order. PriceYield handles its own exceptions,
// so a side that fails shows its message and the next one is still tried. A code other than these
// four is ignored.
void TBoqManageForm::RecomputeYields(std::initializer_list<const char*> order) {
  for (const char* side : order) {
    const AnsiString s = side;
    if (s == "BB") PriceYield(BOQ_BUY_PRICE, BoqBuyYield);
    if (s == "BS") PriceYield(BOQ_SELL_PRICE, BoqSellYield);
    if (s == "IB") PriceYield(IFQ_BUY_PRICE, IfqBuyYield);
    if (s == "IS") PriceYield(IFQ_SELL_PRICE, IfqSellYield);
  }
}

// Shows the server's yield for one price. A blank price blanks the label without a request, and
// with no listed security selected the label is left as it is.
void TBoqManageForm::PriceYield(TbsSkinEdit* priceEdit, TLabel* yield) {
  try {
    const AnsiString price = Trim(priceEdit->Text());
    if (price.empty()) {
      yield->setText(QString());
      return;
    }
    if (BONDID->ItemIndex() < 0) return;
    const AnsiString speed = ABSSPEED->ItemIndex() < 0 ? AnsiString("0") : Trim(ABSSPEED->Text());
    // The parts are joined without separators: code 123456, no speed chosen and price 101.5 give
    // "30681234560101.5".
    const AnsiString request = "3068" + BONDID->Text().substr(0, 6) + speed + price;
    // Throws on a bad price before anything is sent.
    CheckedPrice(price, "价格必须大于零,并且小数点后最多为3位", "价格必须大于零!");
    HttpYield->SetParameter("cmd", request);
    HttpYield->SendQuiet(servlet::kQuery, "");
    yield->setText(FromGbk(Trim(HttpYield->GetResult())));
  } catch (const std::exception& e) {
    // Blanked so that an old yield does not stand beside a price it was not computed for.
    yield->setText(QString());
    ShowExceptionOwned(this, e);
  }
}

// Stops at the first rule that fails, shows its message and returns false. A check that fails
// throws, so reaching the end means that all of them passed.
bool TBoqManageForm::ValidateInput() {
  try {
    const AnsiString bb = Trim(BOQ_BUY_PRICE->Text()), bs = Trim(BOQ_SELL_PRICE->Text());
    const AnsiString ib = Trim(IFQ_BUY_PRICE->Text()), is = Trim(IFQ_SELL_PRICE->Text());
    const AnsiString bbv = Trim(BOQ_BUY_VOL->Text()), bsv = Trim(BOQ_SELL_VOL->Text());
    const AnsiString ibv = Trim(IFQ_BUY_VOL->Text()), isv = Trim(IFQ_SELL_VOL->Text());
    const AnsiString& place = PlaceCode();
    CheckInput(BONDID->ItemIndex() >= 0, "请选择证券代码！");
    CheckInput(Settlement->PlaceChosen(), "请选择结算场所！");
    CheckPlaceAccount(ACCOUNTID->Text(), place);
    CheckDealUnit(FIRMID->Text());
    // A modification skips this check: its box holds bare codes, which would not equal the "code
    // name" texts in SecurityItems.
    if (Caption() != "修改报价") {
      const AnsiString typed = Trim(BONDID->Text());
      bool listed = false;
      for (const AnsiString& item : SecurityItems) listed = listed || item == typed;
      CheckInput(listed, "证券代码输入错误,请重新选择！");
    }
    if (place == "2") CheckInput(Settlement->SpeedChosen(), "请选择结算速度！");
    const AnsiString ice = Trim(ICE->Text());
    if (!ice.empty()) {
      int value = 0;
      CheckInput(TryStrToInt(ice, value), ice + "不是正确的数值！");
      CheckInput(value > 0, "冰山订单必须大于零");
    }
    // Joining the eight texts is a short test that at least one of them is filled.
    CheckInput(!(bb + bs + ib + is + bbv + bsv + ibv + isv).empty(), "请输入报价数据！");
    // Blank fields are skipped here; a half-filled side is caught by the rule of the half that is
    // present. A price without a volume, for instance, fails in PriceRule.
    if (!bbv.empty()) VolumeRule(bbv, bb, kFirmBuy);
    if (!bsv.empty()) VolumeRule(bsv, bs, kFirmSell);
    if (!bb.empty()) PriceRule(bb, bbv, kFirmBuy);
    if (!bs.empty()) PriceRule(bs, bsv, kFirmSell);
    if (!ibv.empty()) VolumeRule(ibv, ib, kPendingBuy);
    if (!isv.empty()) VolumeRule(isv, is, kPendingSell);
    if (!ib.empty()) PriceRule(ib, ibv, kPendingBuy);
    if (!is.empty()) PriceRule(is, isv, kPendingSell);
    // Place "2" takes firm quotes only, so one filled pending field is enough to refuse the entry.
    if (place == "2" && !(ib + is + ibv + isv).empty()) {
      ShowInfoOwned(this, "待定报价仅支持结算场所为中国结算！");
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
    return false;
  }
}

// Builds the declaration by position: a blank field still adds its "~", so the fields after it
// keep their places. Changing the order or dropping a separator would shift the values behind it.
// The hidden NICKED box is set from the check box first because its text is what gets sent.
AnsiString TBoqManageForm::QuoteRequest() {
  NICKED->SetItemIndex(IsNicked->Checked() ? 0 : 1);
  AnsiString participants;
  if (OBJECTNAME->Text() == "全市场") {
    participants = "ALL";
  } else {
    for (int i = 0; i < TeSListBox1->count(); ++i) {
      // The rows hold only names, so each is converted to GBK and looked up backwards in
      // ParticipantNames for its code. The codes are joined without a separator, and a name that
      // is not found adds nothing.
      const AnsiString name = ToGbk(TeSListBox1->item(i)->text());
      for (const auto& [code, shown] : ParticipantNames())
        if (shown == name) {
          participants += Trim(code);
          break;
        }
    }
  }
  AnsiString msg = BONDID->Text().substr(0, 6);
  for (TbsSkinEdit* e : {BOQ_BUY_VOL, BOQ_BUY_PRICE, BOQ_SELL_PRICE, BOQ_SELL_VOL, IFQ_BUY_VOL, IFQ_BUY_PRICE,
                         IFQ_SELL_PRICE, IFQ_SELL_VOL, FIRMID, ICE})
    msg += "~" + e->Text();
  // The double "~" leaves one empty field between ICE and the account.
  msg += "~~" + ACCOUNTID->Text() + "~" + NICKED->Text() + "~" + ORDERNO->Text();
  msg += IsMarket->Checked() ? "~Y" : "~N";
  // Both forms hold four fields with a leading "~" each; a new quote has no earlier volumes and
  // sends them empty.
  msg += LoadedVolumes.empty() ? AnsiString("~~~~") : LoadedVolumes;
  msg += "~" + PlaceCode() + "~" + Settlement->RequestSpeed() + "~" + (Isallin->Checked() ? "Y" : "N");
  msg += "~" + participants + "~" + Settlement->ModeCode();
  return msg;
}

// Checks come first, then the consent question, then the sending. If the sending throws, close()
// is not reached and the window stays open with the entry as typed.
void TBoqManageForm::btn_commitClick(QObject*) {
  if (!ValidateInput()) return;
  try {
    // Every typed field is checked before it is joined into the "~" text.
    if (!CheckReservedChars(this)) return;
    const AnsiString msg = QuoteRequest();
    const AnsiString code = msg.substr(0, 6);
    if (IsNicked->Checked() && ProductCodeOf(code) == "21") {
      // Only the firm prices decide which notice is shown, so an anonymous quote with pending
      // prices alone is sent without a question.
      const bool buy = !BOQ_BUY_PRICE->Text().empty(), sell = !BOQ_SELL_PRICE->Text().empty();
      AnsiString notice;
      if (buy && sell)
        notice = AnsiString(kSpecialBuy) + AnsiString(14, ' ') + kSpecialSell;
      else if (buy)
        notice = kSpecialBuy;
      else if (sell)
        notice = kSpecialSell;
      if (!notice.empty() && !AskOk(this, notice)) return;
    }
    const bool modify = ModifyRow != 0;
    http->SetParameter("msg", msg);
    http->SetParameter("cmd", modify ? "1002" : "1000");
    http->SendForm(servlet::kQuote, msg);
    const AnsiString reply = http->GetResult();
    ShowInfoOwned(this, modify ? "修改成功！" : "新增成功！");
    close();
    if (!reply.empty()) return;
    // The own-quote list is refreshed after a declaration the server answered with nothing.
    ReloadListWindow("SelfBoqQuery", SelfBoqQueryWindowCreator(), HttpQuery,
                     "3000" + InitData.ParticipantItem(1));
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

// The count and the list are reset together, since TeButton1Click relies on the count to match the
// rows added.
void TBoqManageForm::FormClose(QObject* Sender, TCloseAction& Action) {
  CounterpartyCount = 0;
  TeSListBox1->clear();
  TKitForm::FormClose(Sender, Action);
}

QWidget* CreateBoqManageForm() { return new TBoqManageForm(); }
