/*
 * Gives the deal windows their common parts: the trading unit with its settlement block, the upper
 * field grid, the sending of a deal and the closing. A window that shows the block calls
 * BuildSettlementPart with fields it has already created. For the deal it hands a finished text to
 * ConfirmDeal, which asks, sends and closes.
 */
#include "QuoteDealWindow.h"

#include <QFrame>
#include <QGridLayout>
#include <QVBoxLayout>

#include "HttpClient.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "SettlementBlock.h"
#include "WindowFields.h"
#include "frmBoqBuyTradeForm.h"

// Dereferences Settlement, so the block must have been made before this is called.
const AnsiString& TQuoteDealWindow::PlaceCode() const { return Settlement->PlaceCode; }

// Works without a deal window object: the new controls belong to the panel and are returned
// through the reference parameters, which lets other forms use it.
void TQuoteDealWindow::MakeTradingUnit(QWidget* panel, const AnsiString& speedName, TbsSkinEdit*& firmId,
                                       TLabel*& firmIdLabel, TSettlementBlock*& settlement) {
  firmId = new TbsSkinEdit(panel, "FIRMID");
  firmId->SetCharCase(ecUpperCase);
  firmId->SetMaxLength(5);
  firmIdLabel = CaptionLabel(panel, u"交易单元号");
  TSettlementBlock::TOptions o;
  o.speedName = speedName;
  // Place "2" writes the depository unit into the hidden trading unit, so that such quotes can
  // be dealt.
  settlement = new TSettlementBlock(panel, firmId, firmIdLabel, o);
}

void TQuoteDealWindow::BuildSettlementPart(TbsSkinEdit* bondId, TbsSkinEdit* bondName, TbsSkinEdit* account,
                                           TbsSkinEdit* counterparty) {
  QWidget* panel = ImagePanel1;
  // Must come first, since the rows below place the controls it creates.
  MakeTradingUnit(panel, "BOQ_ABSSPEED", FIRMID, FIRMIDLabel, Settlement);
  TSettlementBlock& s = *Settlement;

  auto* top = new QGridLayout();
  Body->addLayout(top);
  PutWindowPair(top, CaptionLabel(panel, u"证券代码"), bondId, 0, 0);
  TSettlementBlock::PutPair(top, 0, 1, FIRMIDLabel, FIRMID);
  PutWindowPair(top, CaptionLabel(panel, u"证券名称"), bondName, 1, 0);
  PutWindowPair(top, CaptionLabel(panel, u"账户"), account, 1, 1);
  TSettlementBlock::PutPair(top, 2, 0, s.placeLabel, s.ABSTGPLACE);
  TSettlementBlock::PutPair(top, 2, 1, CaptionLabel(panel, u"对手方"), counterparty);
  TSettlementBlock::PutPair(top, 3, 0, s.modeLabel, s.settleMode);
  TSettlementBlock::PutPair(top, 3, 1, s.bondNameLabel, s.ABSBONDNAME);
  TSettlementBlock::PutPair(top, 4, 0, s.speedLabel, s.SpeedCell());
  TSettlementBlock::PutPair(top, 4, 1, s.bondIdLabel, s.ABSBONDID);
  TSettlementBlock::PutPair(top, 5, 0, s.dateLabel, s.ABSSETTLEDATE);
  auto* bevel = new QFrame(panel);
  bevel->setFrameShape(QFrame::HLine);
  Body->addWidget(bevel);
}

// Returns false only when the user declines. A failed request raises through to the caller with
// the window still open, so the caller needs its own handling; true means the deal was sent and
// close() was called.
bool TQuoteDealWindow::ConfirmDeal(const AnsiString& text) {
  if (!AskOk(this, "是否要成交该条报价信息？")) return false;
  http->SetAsync(false);
  http->SetParameter("msg", text);
  http->SetParameter("cmd", "1003");
  http->SendQuiet(servlet::kQuote, text);
  (void)http->GetResult();
  ShowInfoOwned(nullptr, "交易成功！");
  close();
  return true;
}

void TQuoteDealWindow::FormClose(QObject* Sender, TCloseAction& Action) {
  // Moves the focus to the quote board before the base class decides what happens to the window.
  FocusQuoteBoard();
  TKitForm::FormClose(Sender, Action);
}
