/*
 * Runs the bid window of a multi-winner auction from the auction's record to the sent declaration.
 * LoadRecord fills the boxes and sets the auction's quantity and price aside in maxQTY and
 * lowPrice, which ValidateInput later holds the bid against. PRICEExit asks the yield through the
 * window's own client, HttpQuery, while Submit sends through the base form's http. The trading
 * unit is not taken from the record: ACCOUNTChange looks it up in the table the constructor fills.
 */
#include "frmAuctionManageManyAdd.h"

#include "BaseData.h"
#include "BondLists.h"
#include "Bondholder.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "Numbers.h"
#include "OpenWindow.h"
#include "PagedQueryForm.h"
#include "RecordText.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "TextFields.h"
#include "Validators.h"
#include "XmlDom.h"
#include "AuctionBidDesk.h"
#include "frmAuctionQuoteManageMany.h"

namespace {

// Submit and Succeeded read the command and the success text back through Spec(), so both are set
// here alone.
EntrySpec ManyAddSpec() {
  EntrySpec s;
  s.caption = "竞买应价申报-多主体";
  s.width = 480;
  s.height = 280;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1259;
  s.success = "新增成功！";
  return s;
}


}  // namespace

// The table is built on the first call and outlives the windows, so accounts added by an earlier
// window stay known to later ones.
std::map<AnsiString, AnsiString>& TAuctionManageManyAddForm::AccountTable() {
  static std::map<AnsiString, AnsiString> table;
  return table;
}

TAuctionManageManyAddForm::TAuctionManageManyAddForm(QWidget* owner) : TEntryForm(ManyAddSpec(), owner) {
  HttpQuery = new THttpClient(this);
  BONDID = AddField("证券代码", UpperEdit(ImagePanel1, "BONDID", 0, false));
  BONDID->OnChange = [this](QObject* s) { BONDIDChange(s); };
  edtNBondName = AddField("证券简称", UpperEdit(ImagePanel1, "edtNBondName", 15, false));
  FIRMID = AddField("交易单元号", UpperEdit(ImagePanel1, "FIRMID", 5));
  ACCOUNT = AddField("证券账户", new TbsSkinComboBox(ImagePanel1, "ACCOUNT"));
  // Free text; what the window puts there stays as it is (the base form turns typed letters
  // into capitals).
  ACCOUNT->SetStyle(csDropDown);
  ACCOUNT->OnChange = [this](QObject* s) { ACCOUNTChange(s); };
  QTY = AddField("数    量    ", UpperEdit(ImagePanel1, "QTY", 0));
  PRICE = AddField("价    格    ", UpperEdit(ImagePanel1, "PRICE", 10));
  PRICE->OnExit = [this](QObject* s) { PRICEExit(s); };
  settleMode = AddField("结算方式", UpperEdit(ImagePanel1, "settleMode", 10, false));
  SPEED = AddField("结算速度 T +", new TbsSkinComboBox(ImagePanel1, "SPEED"));
  SPEED->SetStyle(csDropDownList);
  SPEED->Items.Add("0");
  SPEED->Items.Add("1");
  SPEED->SetItemIndex(-1);
  SPEED->OnChange = [this](QObject* s) { PRICEExit(s); };
  SETTLEDATE = AddField("结算日期", new TbsSkinDateEdit(ImagePanel1, "SETTLEDATE"));
  SETTLEDATE->setEnabled(false);
  TYPE = AddField("竞买方式", UpperEdit(ImagePanel1, "TYPE", 10, false));
  lowPrice = AddField("价格区间", UpperEdit(ImagePanel1, "lowPrice", 10, false));
  // No request carries the anonymity of a bid: the box stays hidden.
  IsNicked = new TbsSkinCheckRadioBox(ImagePanel1, "IsNicked");
  IsNicked->SetCaption("是否匿名");
  IsNicked->hide();
  ORDERNO = UpperEdit(ImagePanel1, "ORDERNO", 10);
  DATE = UpperEdit(ImagePanel1, "DATE", 10);
  maxQTY = UpperEdit(ImagePanel1, "maxQTY", 0);
  edtRate = UpperEdit(ImagePanel1, "edtRate", 0, false);
  for (QWidget* hidden : {static_cast<QWidget*>(ORDERNO), static_cast<QWidget*>(DATE), static_cast<QWidget*>(maxQTY),
                          static_cast<QWidget*>(edtRate)})
    hidden->hide();
  btn_commit->SetCaption("确定(&O)");
  btn_close->SetCaption("关闭(&C)");

  // The participant's accounts with their units; the first one chosen.
  const AnsiString& list = InitData.AccountList();
  if (!list.empty() && list != "0") {  // "0": no accounts
    rec::ForEachLine(list, TInitData::kAccountListWidth, [&](std::string_view line) {
      mox::StockString record(AnsiString(line), TInitData::kAccountListWidth);
      ACCOUNT->Items.Add(record.Item(1));
      // Item 1 of a line is the account and item 2 its trading unit. An account met again takes
      // the unit of the latest line.
      AccountTable()[record.Item(1)] = record.Item(2);
    });
    ACCOUNT->SetItemIndex(0);
    // Called directly, so the unit is shown without relying on SetItemIndex to raise OnChange.
    ACCOUNTChange(ACCOUNT);
  }
}

// Looking up an account the table does not know yields an empty text, so typing an unknown account
// blanks the unit.
void TAuctionManageManyAddForm::ACCOUNTChange(QObject*) { FIRMID->SetText(AccountTable()[Trim(ACCOUNT->Text())]); }

void TAuctionManageManyAddForm::BONDIDChange(QObject*) {
  // The lookup goes by the first six characters; anything after them in BONDID is ignored.
  edtNBondName->SetText(ListedSecurityField(Trim(BONDID->Text()).substr(0, 6), 2));
}

void TAuctionManageManyAddForm::LoadRecord(const AnsiString& recordXml) {
  // The commit button is off while the boxes are filled. If a step throws, the enabling further
  // down is not reached, so a half-filled window cannot be committed.
  btn_commit->setEnabled(false);
  auto value = [&](const char* name) { return Trim(GetRootAttribute(recordXml, name, "")); };
  BONDID->SetText(value("BONDID"));
  ORDERNO->SetText(value("ORDERNO"));
  DATE->SetText(CompactDay(value("DATE")));
  QTY->SetText(value("QTY"));
  // The record's quantity goes into two boxes: QTY, which the user may change, and the hidden
  // maxQTY, which keeps the ceiling. With 5000 in the record, a bid of 5000 passes that check and
  // 5001 is refused.
  maxQTY->SetText(value("QTY"));
  PRICE->SetText(value("PRICE"));
  lowPrice->SetText(value("PRICE"));
  // The way and the settlement mode are turned from codes into captions for display; neither is
  // sent with the bid.
  TYPE->SetText(BaseData().GetCaption("AUCTION_WAY", value("AUCTIONWAY"), ""));
  settleMode->SetText(BaseData().GetCaption("PAIR_SETTLEMODE", value("MODE"), ""));
  SETTLEDATE->SetDate(ServerDay());
  btn_commit->setEnabled(true);
  // The yield at the auction's price; a failed lookup is shown and blocks nothing.
  PRICEExit(PRICE);
}

void TAuctionManageManyAddForm::PRICEExit(QObject*) {
  const AnsiString price = Trim(PRICE->Text());
  if (price.empty()) {
    edtRate->SetText("");
    return;
  }
  try {
    CheckPriceOnExit(price);
    const AnsiString speed = SPEED->ItemIndex() < 0 ? AnsiString("0") : Trim(SPEED->Text());
    // The parts follow each other without separators, and no chosen speed counts as 0. Security
    // 123456 at speed 1 and price 99.5 asks "3068123456199.5".
    HttpQuery->SetParameter("cmd", "3068" + Trim(BONDID->Text()) + speed + price);
    HttpQuery->SendQuiet(servlet::kQuery, "");
    edtRate->SetText(Trim(HttpQuery->GetResult()));
  } catch (const std::exception& e) {
    // The old yield is removed so that it does not stand beside a price it was not computed for.
    edtRate->SetText("");
    ShowExceptionOwned(this, e);
  }
}

void TAuctionManageManyAddForm::ValidateInput() {
  const AnsiString qty = Trim(QTY->Text()), price = Trim(PRICE->Text()), account = Trim(ACCOUNT->Text());
  const AnsiString unit = Trim(FIRMID->Text());
  CheckBidFields(qty, price, account, unit);
  // The whole-number check comes before StrToInt below, which needs a text it can convert.
  CheckInteger(qty, "数量" + qty + "不是正确的数值！");
  long double most = 0;
  TryStrToFloat(Trim(maxQTY->Text()), most);
  CheckInput(static_cast<long double>(StrToInt(qty)) <= most, "数量不得大于竞拍申报总量！");
  // The ceiling alone would let 0 through, since 0 is not above any auction's quantity; this range
  // refuses it. It also stops 1000000000 when the auction itself is that large.
  CheckIntegerRange(qty, 1, 999999999, "数量" + qty + "不是正确的数值！", "数量必须是在0-10亿之间！");
  CheckBidPrice(price, lowPrice->Text());
}

AnsiString TAuctionManageManyAddForm::DeclarationText() const {
  // The order of the fields is fixed: security, "B", account, unit, price, quantity, auction
  // number, day. The last two come from hidden boxes and tie the bid to the auction loaded.
  // Settlement speed, settlement date and yield are not sent.
  const std::vector<AnsiString> fields = {Trim(BONDID->Text()).substr(0, 6), "B", Trim(ACCOUNT->Text()),
                                          Trim(FIRMID->Text()), Trim(PRICE->Text()), Trim(QTY->Text()),
                                          Trim(ORDERNO->Text()), DATE->Text()};
  return JoinFields(fields);
}

AnsiString TAuctionManageManyAddForm::Submit(const AnsiString&) {
  FResultXml = DeclarationText();
  return SendDeclaration(http, Spec().command, FResultXml);
}

// "新增成功！", closing; an empty reply brings up the bid manager with both lists reloaded.
void TAuctionManageManyAddForm::Succeeded(const AnsiString& reply) {
  ShowInfoOwned(this, Spec().success);
  close();
  if (!reply.empty()) return;
  QWidget* w = OpenOrActivateWindow(TAuctionQuoteManageMany::Key,
                                    [] { return static_cast<QWidget*>(new TAuctionQuoteManageMany()); }, true, false);
  // The cast gives null when the window is missing or of another type, and then nothing is
  // reloaded.
  if (auto* manager = qobject_cast<TAuctionQuoteManageMany*>(w)) manager->TeButton1Click(nullptr);
}
