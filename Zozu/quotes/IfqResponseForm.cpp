/*
 * Runs one offer on a pending quote through its states: editable, sent with a countdown, then
 * withdrawn, answered or timed out. A sent offer leaves its reply number in FReplyNo, which the
 * withdrawal needs, and starts Timer1. FormClose decides between hiding and freeing from STATUS,
 * FKeepOnClose and the close-for-good mark, so a waiting offer keeps counting down in a hidden
 * window. The side passed to the constructor sets the field names, the direction sent and the
 * empty-account message.
 */
#include "IfqResponseForm.h"

#include <QGridLayout>

#include "FloatFormat.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "Numbers.h"
#include "ServletPaths.h"
#include "SettlementBlock.h"
#include "TextFields.h"
#include "WindowFields.h"
#include "frmBoqBuyTradeForm.h"

TIfqResponseForm::TIfqResponseForm(const TSide& side, QWidget* owner)
    : TKitForm(owner, "待定报价", 496, 296), side_(side) {
  setFixedSize(496, 296);
  btn_commit->SetCaption("确定(&N)");
  btn_close->SetCaption("撤销(&C)");
  // Withdrawal stays off until btn_commitClick has received a reply number.
  btn_close->setEnabled(false);
  // Gives the side-specific field names, for example "IFQ_SELL_PRICE" for the side "SELL".
  const AnsiString p = "IFQ_" + side.name;
  IFQ_BONDID = FieldEdit(this, "IFQ_BONDID", false, true);
  IFQ_BOND_NAME = FieldEdit(this, "IFQ_BOND_NAME", false, true);
  FIRMID = FieldEdit(this, "FIRMID", true, true);
  FIRMID->SetMaxLength(5);
  IFQ_DIR = FieldEdit(this, "IFQ_DIR");
  PRICE = FieldEdit(this, p + "_PRICE");
  FULLPRICE = FieldEdit(this, p + "_FULLPRICE");
  PROFITRATIO = FieldEdit(this, p + "_PROFITRATIO");
  IFQ_INTEREST = FieldEdit(this, "IFQ_INTEREST");
  FACE = new TbsSkinSpinEdit(this, "FACE");
  FACE->SetMaxValue(50000);
  FACE->SetIncrement(5000);
  IFQ_FACE = FieldEdit(this, "IFQ_FACE");
  IFQ_FACE->hide();
  IFQ_SUM = FieldEdit(this, "IFQ_SUM");
  ORDERNO = FieldEdit(this, p + "_ORDERNO");
  ORDERNO->hide();

  QWidget* panel = ImagePanel1;
  ACCOUNTID = FieldEdit(panel, "ACCOUNTID", true, true);
  ACCOUNTID->SetMaxLength(10);
  settleMode = FieldEdit(panel, "settleMode");
  settleMode->SetMaxLength(30);
  STATUS = new TLabel(panel, "STATUS");
  STATUS->SetCaption("待确认");
  Label1 = new TLabel(panel, "Label1");
  Label1->SetCaption("剩余时间：");
  Label1->hide();
  Label2 = new TLabel(panel, "Label2");
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(1000);

  auto* g = new QGridLayout();
  Body->addLayout(g);
  PutWindowPair(g, CaptionLabel(panel, u"证券代码"), IFQ_BONDID, 0, 0);
  PutWindowPair(g, CaptionLabel(panel, u"交易单元号"), FIRMID, 0, 1);
  PutWindowPair(g, CaptionLabel(panel, u"证券名称"), IFQ_BOND_NAME, 1, 0);
  g->addWidget(CaptionLabel(panel, u"账户"), 1, 2);
  g->addWidget(ACCOUNTID, 1, 3);
  PutWindowPair(g, CaptionLabel(panel, u"买卖方向"), IFQ_DIR, 2, 0);
  g->addWidget(Label1, 2, 2);
  g->addWidget(Label2, 2, 3);
  PutWindowPair(g, CaptionLabel(panel, u"净价价格(元)"), PRICE, 3, 0);
  PutWindowPair(g, CaptionLabel(panel, u"数量(千元面额)"), FACE, 3, 1);
  PutWindowPair(g, CaptionLabel(panel, u"参考全价价格(元)"), FULLPRICE, 4, 0);
  PutWindowPair(g, CaptionLabel(panel, u"参考应计利息"), IFQ_INTEREST, 4, 1);
  PutWindowPair(g, CaptionLabel(panel, u"参考到期收益率(%)"), PROFITRATIO, 5, 0);
  PutWindowPair(g, CaptionLabel(panel, u"参考结算金额(万元)"), IFQ_SUM, 5, 1);
  g->addWidget(CaptionLabel(panel, u"结算方式"), 6, 0);
  g->addWidget(settleMode, 6, 1);
  g->addWidget(CaptionLabel(panel, u"报价状态："), 7, 0);
  g->addWidget(STATUS, 7, 1);

  // The answering time in whole minutes comes from the third status item; text that is not a
  // number gives 0, and the first tick then closes the window.
  FMinutesLeft = StrToIntDef(Trim(InitData.StatusItem(2)), 0);
  FACE->OnChange = [this](QObject*) { FACEChange(); };
  connect(Timer1, &QTimer::timeout, this, [this] { Guard(this, [this] { Timer1Timer(); }); });
}

// The mark is a dynamic property, so code that knows the window only as a QObject can set it by
// name. While unset it reads as false.
bool TIfqResponseForm::FCloseForGood() const { return property("ClosedBySystem").toBool(); }
void TIfqResponseForm::SetCloseForGood() { setProperty("ClosedBySystem", true); }

AnsiString TIfqResponseForm::OfferRequest() {
  // Both checks raise before any text is built, so btn_commitClick asks and sends nothing on bad
  // input. A result looks like "123456~88~12345~A123456789~B~5000".
  CheckLetterAccount(ACCOUNTID->Text(), side_.emptyAccount);
  CheckDealUnit(FIRMID->Text());
  return Trim(IFQ_BONDID->Text()) + "~" + Trim(ORDERNO->Text()) + "~" + Trim(FIRMID->Text()) + "~" +
         Trim(ACCOUNTID->Text()) + "~" + side_.direction + "~" + FloatToStr(FACE->Value());
}

void TIfqResponseForm::btn_commitClick(QObject*) {
  try {
    const AnsiString text = OfferRequest();
    if (!AskOk(this, "是否要发送该条报价信息？")) return;
    http->SetParameter("msg", text);
    http->SetParameter("cmd", "1004");
    http->SendQuiet(servlet::kQuote, text);
    // The reply number identifies this offer and is the second field of the withdrawal.
    FReplyNo = Trim(http->GetResult());
    // From here the offer stands: it cannot be sent twice, it can be withdrawn, and the account
    // and quantity are locked at what was sent.
    btn_commit->setEnabled(false);
    btn_close->setEnabled(true);
    Label1->show();
    Timer1->start();
    ACCOUNTID->setEnabled(false);
    FACE->setEnabled(false);
    ShowInfoOwned(nullptr, "发送成功！");
  } catch (const std::exception& e) {
    // After a failed check or send there is no waiting offer to keep, so closing frees the window
    // instead of hiding it.
    FKeepOnClose = false;
    ShowException(e);
  }
}

void TIfqResponseForm::btn_closeClick(QObject*) {
  try {
    // Without a reply number there is no offer to withdraw.
    if (FReplyNo.empty()) return;
    const AnsiString text = Trim(IFQ_BONDID->Text()) + "~" + FReplyNo;
    if (!AskOk(this, "是否要撤销该条报价？")) return;
    http->SetParameter("msg", text);
    http->SetParameter("cmd", "1005");
    http->SendQuiet(servlet::kQuote, text);
    (void)http->GetResult();
    // FReplyNo keeps its value, so the disabled button is what prevents a second withdrawal. The
    // countdown runs on.
    btn_close->setEnabled(false);
    ShowInfoOwned(nullptr, "撤销成功！");
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

void TIfqResponseForm::Timer1Timer() {
  // Each tick takes one second and borrows a minute when the seconds are used up. From 2 minutes
  // the first tick gives 1 and 60, then 59, and shows "1:59". The tick after "0:00" ends the
  // window.
  if (FSecondsLeft == 0) {
    if (FMinutesLeft == 0) {
      Timer1->stop();
      // Must come before close(), or FormClose could merely hide the window while the offer still
      // waits.
      SetCloseForGood();
      // A hidden window gets no close event: it is freed directly.
      if (isVisible())
        close();
      else
        deleteLater();
      return;
    }
    --FMinutesLeft;
    FSecondsLeft = 60;
  }
  --FSecondsLeft;
  Label2->SetCaption(std::to_string(FMinutesLeft) + (FSecondsLeft < 10 ? ":0" : ":") + std::to_string(FSecondsLeft));
}

void TIfqResponseForm::FACEChange() {
  const AnsiString price = Trim(PRICE->Text());
  const AnsiString interest = Trim(IFQ_INTEREST->Text());
  // The full price is worked out first because the settlement amount is based on it and not on the
  // net price. Both reference fields are renewed together.
  const AnsiString full = ReferenceFullPrice(price, interest, "");
  IFQ_SUM->SetText(ReferenceAmount(full, FACE->Value(), ProductCodeOf(Trim(IFQ_BONDID->Text()).substr(0, 6))));
  FULLPRICE->SetText(full);
}

void TIfqResponseForm::FormClose(QObject* Sender, TCloseAction& Action) {
  FocusQuoteBoard();
  if (!FCloseForGood()) {
    // Once the status has changed from "待确认" the offer is no longer waiting, so the window may go.
    if (Trim(STATUS->Caption()) != "待确认") FKeepOnClose = false;
    if (FKeepOnClose) {
      // Returns before Timer1 is stopped, so the countdown continues while hidden and Timer1Timer
      // can still free the window.
      Action = caHide;
      return;
    }
  }
  Timer1->stop();
  TKitForm::FormClose(Sender, Action);
}
