/*
 * Enters a bid on a single-party auction and sends it as declaration 1258, while a timer keeps the
 * auction's live state up to date. LoadRecord fills the window from the selected auction, whose
 * number and day then identify it both in the polls and in the bid. Each poll replaces the bid
 * count, the best price and the list of bids, and leaves the entered fields alone. ValidateInput
 * checks the bid against the price range taken from the record.
 */
#include "frmAuctionManageAdd.h"

#include <QGridLayout>
#include <QTimer>

#include "AuctionBidDesk.h"
#include "BaseData.h"
#include "BondLists.h"
#include "Bondholder.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "TextFields.h"
#include "HttpClient.h"
#include "Messages.h"
#include "Numbers.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "Validators.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmAuctionQuoteManage.h"

// The time between polls, 5000 ms or five seconds. It is read when a window is made, so a change
// affects only windows made later.
int TAuctionManageAddForm::IntervalMs = 5000;

namespace {

EntrySpec AddSpec() {
  EntrySpec s;
  s.caption = "竞买应价申报-单主体";
  s.width = 520;
  s.height = 420;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1258;
  s.success = "新增成功！";
  return s;
}

}  // namespace

TAuctionManageAddForm::TAuctionManageAddForm(QWidget* owner) : TEntryForm(AddSpec(), owner) {
  // The name lookup and the polls have a client each, so the "cmd" set for one does not replace
  // the other's.
  accountHttp = new THttpClient(this);
  numsHttp = new THttpClient(this);
  BONDID = AddField("证券代码", UpperEdit(ImagePanel1, "BONDID", 0, false));
  BONDID->OnChange = [this](QObject* s) { BONDIDChange(s); };
  edtNBondName = AddField("证券简称", UpperEdit(ImagePanel1, "edtNBondName", 15, false));
  ACCOUNT = AddField("证券账户", UpperEdit(ImagePanel1, "ACCOUNT", 10));
  ACCOUNT->OnChange = [this](QObject* s) { BONDIDChange(s); };
  FIRMID = AddField("交易单元号", UpperEdit(ImagePanel1, "FIRMID", 5));
  PRICE = AddField("价    格    ", UpperEdit(ImagePanel1, "PRICE", 10));
  PRICE->OnExit = [this](QObject* s) { PRICEExit(s); };
  QTY = AddField("数    量    ", UpperEdit(ImagePanel1, "QTY", 0, false));
  TYPE = AddField("竞买方式", UpperEdit(ImagePanel1, "TYPE", 0, false));
  settleMode = AddField("结算方式", UpperEdit(ImagePanel1, "settleMode", 0, false));
  ORDERNO = AddField("竞买编号", UpperEdit(ImagePanel1, "ORDERNO", 10, false));
  IsNicked = AddField("", new TbsSkinCheckRadioBox(ImagePanel1, "IsNicked"));
  IsNicked->SetCaption("是否匿名");
  bsSkinButton1 = AddField("", new TbsSkinButton(ImagePanel1, "bsSkinButton1"));
  bsSkinButton1->SetCaption("账户名称");
  bsSkinButton1->OnClick = [this](QObject* s) { Guard(this, [&] { bsSkinButton1Click(s); }); };
  NAME = AddField("", new TbsSkinMemo(ImagePanel1, "NAME"));
  NAME->SetReadOnly(true);
  NAME->setMaximumHeight(48);
  auto* heading = new TLabel(ImagePanel1, "bsSkinStdLabel1");
  heading->SetCaption("竞买行情  单一主体中标");
  Body->insertWidget(Body->count() - 1, heading);
  QGridLayout* live = FieldGrid(Body);
  int cell = 0;
  num = UpperEdit(ImagePanel1, "num", 0, false);
  endPrice = UpperEdit(ImagePanel1, "endPrice", 0, false);
  BESTPRICE = UpperEdit(ImagePanel1, "BESTPRICE", 0, false);
  PlaceField(live, 3, cell, "应价申报：(笔)", num);
  PlaceField(live, 3, cell, "价格区间：", endPrice);
  PlaceField(live, 3, cell, "最优价：", BESTPRICE);
  XMLGrid2 = new TXMLGrid(ImagePanel1);
  XMLGrid2->setObjectName(QStringLiteral("XMLGrid2"));
  XMLGrid2->SetSort(true);
  XMLGrid2->SetFixedRows(1);
  XMLGrid2->SetSelectsOnAnyButton(false);
  XMLGrid2->LoadDefinition(
      "<Meta><NUM Type=\"number\" Visible=\"false\">标位申报笔数</NUM><COMPANY Type=\"number\">参与人</COMPANY>"
      "<PRICE Type=\"number\">净价</PRICE><SB_DATE>时间</SB_DATE></Meta>");
  PlaceField(live, 1, cell, "竞买记录：", XMLGrid2, true);
  // Hidden; holds the auction's day for PollCmd and DeclarationText.
  DATE = new TbsSkinDateEdit(ImagePanel1, "DATE");
  DATE->hide();
  btn_commit->SetCaption("确定(&O)");
  btn_close->SetCaption("关闭(&C)");
  // The window owns the timer, so the polls end when the window is destroyed. It starts before a
  // record is loaded; until then timeTimer finds no order number and returns.
  time = new QTimer(this);
  time->setInterval(IntervalMs);
  connect(time, &QTimer::timeout, this, [this] { timeTimer(); });
  time->start();
}

void TAuctionManageAddForm::BONDIDChange(QObject*) {
  // Only the first six characters are looked up as the code; shorter text is used as it is.
  edtNBondName->SetText(ListedSecurityField(Trim(BONDID->Text()).substr(0, 6), 2));
}

void TAuctionManageAddForm::LoadRecord(const AnsiString& recordXml) {
  btn_commit->setEnabled(false);
  auto value = [&](const char* name) { return Trim(GetRootAttribute(recordXml, name, "")); };
  ORDERNO->SetText(value("ORDERNO"));
  const QDate day = QDate::fromString(QString::fromLatin1(value("DATE").c_str()), u"yyyy-MM-dd");
  // Leaves with the commit still disabled, so an auction without a proper day cannot be bid on.
  if (!day.isValid()) throw AppException("竞买预约日不正确");
  DATE->SetDate(day);
  TYPE->SetText(BaseData().GetCaption("AUCTION_WAY", value("AUCTIONWAY"), ""));
  settleMode->SetText(BaseData().GetCaption("PAIR_SETTLEMODE", value("MODE"), ""));
  BONDID->SetText(value("BONDID"));
  QTY->SetText(value("QTY"));
  PRICE->SetText(value("PRICE"));
  // The record's price goes to two places: PRICE, where the user changes it into a bid, and the
  // read-only endPrice, which keeps the original for the check.
  endPrice->SetText(value("PRICE"));
  BESTPRICE->SetText(value("BESTPRICE"));
  // Written after the bond code, so the record's name replaces the one BONDIDChange looked up.
  edtNBondName->SetText(value("BOND_NAME"));
  btn_commit->setEnabled(true);
  // Polls at once, so the live state does not wait for the first interval. This needs the number
  // and day set above.
  timeTimer();
  // Checks the loaded price as if the user had just left the field, so a problem is shown right
  // away.
  PRICEExit(PRICE);
}

AnsiString TAuctionManageAddForm::PollCmd() const {
  // For order 15 on 2024-03-05 the text is 320315~20240305~, with a separator at the end as well.
  return "3203" + Trim(ORDERNO->Text()) + "~" + DATE->Date().toString(u"yyyyMMdd").toStdString() + "~";
}

void TAuctionManageAddForm::timeTimer() {
  // If the event loop runs while a reply is awaited, the timer can fire again; polling_ keeps that
  // tick from starting a second request on the same client.
  if (polling_ || Trim(ORDERNO->Text()).empty()) return;
  polling_ = true;
  try {
    numsHttp->SetParameter("cmd", PollCmd());
    numsHttp->SendQuiet(servlet::kQuery, "");
    const AnsiString reply = numsHttp->GetResult();
    // An empty reply leaves the last known state on the screen.
    if (!reply.empty()) {
      // The reply is cut into fields by the widths in kLiveStateWidth; field 1 is the bid count
      // and field 3 the best price.
      mox::StockString state(reply, kLiveStateWidth);
      num->SetText(Trim(state.Item(1)));
      BESTPRICE->SetText(Trim(state.Item(3)));
      // The reply stands for the whole list, so the rows of the poll before must go first or they
      // would pile up.
      XMLGrid2->Clear();
      XMLGrid2->AppendRecords("<Root>" + XMLGrid2->FieldsToRecord(reply) + "</Root>", false);
    }
  } catch (const std::exception& e) {
    ShowException(e);
  }
  // Reached after a caught failure too. If it stayed true, no later tick would poll again.
  polling_ = false;
}

void TAuctionManageAddForm::PRICEExit(QObject*) {
  const AnsiString price = Trim(PRICE->Text());
  // Leaving the field empty brings no message here, so the user can move on and come back.
  if (price.empty()) return;
  try {
    CheckPriceOnExit(price);
  } catch (const std::exception& e) {
    // Only reports the problem; the price stays as typed, and ValidateInput checks it again before
    // a bid is sent.
    ShowExceptionOwned(this, e);
  }
}

void TAuctionManageAddForm::bsSkinButton1Click(QObject*) {
  const AnsiString account = Trim(ACCOUNT->Text());
  // An account of any length but ten sends nothing and leaves the name shown before. Account
  // A123456789 is asked for as 3192A123456789.
  if (account.size() != 10) return;
  try {
    accountHttp->SetParameter("cmd", "3192" + account);
    accountHttp->SendQuiet(servlet::kQuery, "");
    NAME->SetText(Trim(accountHttp->GetResult()));
  } catch (const std::exception& e) {
    ShowExceptionOwned(this, e);
  }
}

void TAuctionManageAddForm::ValidateInput() {
  const AnsiString qty = Trim(QTY->Text()), price = Trim(PRICE->Text()), account = Trim(ACCOUNT->Text());
  const AnsiString unit = Trim(FIRMID->Text());
  CheckBidFields(qty, price, account, unit);
  // The quantity comes from the record and is read-only, but it is still checked: 1 to 999999999,
  // both included.
  CheckIntegerRange(qty, 1, 999999999, "数量" + qty + "不是正确的数值！", "数量必须是在0-10亿之间！");
  // The range is the one loaded with the record; the polls do not renew endPrice.
  CheckBidPrice(price, endPrice->Text());
}

AnsiString TAuctionManageAddForm::DeclarationText() const {
  // Eight fields by position. The quantity is checked but not sent; the order number and day name
  // the auction being bid on.
  return JoinFields({Trim(BONDID->Text()).substr(0, 6), "B", Trim(ACCOUNT->Text()), Trim(FIRMID->Text()),
                     IsNicked->Checked() ? "Y" : "N", Trim(PRICE->Text()), Trim(ORDERNO->Text()),
                     DATE->Date().toString(u"yyyyMMdd").toStdString()});
}

AnsiString TAuctionManageAddForm::Submit(const AnsiString&) {
  // Kept before sending, so the text of a bid that fails with an exception can still be read from
  // FResultXml.
  FResultXml = DeclarationText();
  return SendDeclaration(http, Spec().command, FResultXml);
}

// "新增成功！", closing; an empty reply refreshes both lists of the bid desk.
void TAuctionManageAddForm::Succeeded(const AnsiString& reply) {
  ShowInfoOwned(this, Spec().success);
  close();
  if (!reply.empty()) return;
  QWidget* w = OpenOrActivateWindow(TAuctionQuoteManage::Key,
                                    [] { return static_cast<QWidget*>(new TAuctionQuoteManage()); }, true, false);
  // A null window or one of another class fails the cast, and the lists are then left as they are.
  if (auto* desk = qobject_cast<TAuctionQuoteManage*>(w)) desk->TeButton1Click(nullptr);
}
