/*
 * Lets the user sell into another party's buy quote. The constructor creates the fields, has the
 * settlement block built, lays everything out and only then connects the change handlers. A change
 * of BOQ_BONDID passes the security to the block, and a change of FACE recomputes the reference
 * price and amount. On confirm, DealRequest checks the input and joins it with "~", and
 * ConfirmDeal gets the text. FocusQuoteBoard stands apart and works through the QuoteBoardWindow
 * hook.
 */
#include "frmBoqBuyTradeForm.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "FloatFormat.h"
#include "Messages.h"
#include "SettlementBlock.h"
#include "WindowFields.h"

// Empty until it is set, so FocusQuoteBoard tests the function before calling it and then tests
// the pointer it returns.
std::function<QWidget*()> QuoteBoardWindow;

void FocusQuoteBoard() {
  QWidget* board = QuoteBoardWindow ? QuoteBoardWindow() : nullptr;
  if (board && board->isVisible()) board->setFocus();
}

TBoqBuyTradeForm::TBoqBuyTradeForm(QWidget* owner) : TQuoteDealWindow(owner, "成交确认", 435, 383) {
  setFixedSize(435, 383);
  btn_commit->SetCaption("确定(&N)");
  BOQ_BONDID = FieldEdit(this, "BOQ_BONDID", false, true);
  BOQ_BOND_NAME = FieldEdit(this, "BOQ_BOND_NAME", false, true);
  ACCOUNTID = FieldEdit(this, "ACCOUNTID", true, true);
  ACCOUNTID->SetMaxLength(11);
  BOQ_DIR = FieldEdit(this, "BOQ_DIR");
  BOQ_BUY_PRICE = FieldEdit(this, "BOQ_BUY_PRICE");
  BOQ_BUY_FULLPRICE = FieldEdit(this, "BOQ_BUY_FULLPRICE");
  BOQ_BUY_PROFITRATIO = FieldEdit(this, "BOQ_BUY_PROFITRATIO");
  BOQ_INTEREST = FieldEdit(this, "BOQ_INTEREST");
  BOQ_SUM = FieldEdit(this, "BOQ_SUM");
  BOQ_FACE = FieldEdit(this, "BOQ_FACE");
  BOQ_FACE->SetReadOnly(true);
  BOQ_FACE->hide();
  BOQ_BUY_ORDERNO = FieldEdit(this, "BOQ_BUY_ORDERNO");
  BOQ_BUY_ORDERNO->hide();
  FACE = new TbsSkinSpinEdit(this, "FACE");
  // The maximum is 399999 steps of 5000, which still fits a 32-bit int.
  FACE->SetMaxValue(1999995000);
  FACE->SetIncrement(5000);
  FACE->SetValue(5000);

  QWidget* panel = ImagePanel1;
  BOQ_BUY_COMPANYID = new TbsSkinEdit(panel, "BOQ_BUY_COMPANYID");
  BOQ_BUY_COMPANYID->SetCharCase(ecUpperCase);
  BOQ_BUY_COMPANYID->setEnabled(false);
  // Must come before the layout below, which dereferences Settlement.
  BuildSettlementPart(BOQ_BONDID, BOQ_BOND_NAME, ACCOUNTID, BOQ_BUY_COMPANYID);
  TSettlementBlock& s = *Settlement;
  auto* deal = new QGridLayout();
  Body->addLayout(deal);
  PutWindowPair(deal, CaptionLabel(panel, u"买卖方向"), BOQ_DIR, 0, 0);
  TSettlementBlock::PutPair(deal, 0, 1, s.priceLabel, s.ABSPRICE);
  PutWindowPair(deal, CaptionLabel(panel, u"价格(元)"), BOQ_BUY_PRICE, 1, 0);
  PutWindowPair(deal, CaptionLabel(panel, u"数量(千元面额/份)"), FACE, 1, 1);
  PutWindowPair(deal, CaptionLabel(panel, u"参考全价价格(元)"), BOQ_BUY_FULLPRICE, 2, 0);
  PutWindowPair(deal, CaptionLabel(panel, u"参考应计利息"), BOQ_INTEREST, 2, 1);
  PutWindowPair(deal, CaptionLabel(panel, u"参考到期收益率(%)"), BOQ_BUY_PROFITRATIO, 3, 0);
  PutWindowPair(deal, CaptionLabel(panel, u"参考结算金额(万元)"), BOQ_SUM, 3, 1);

  BOQ_BONDID->OnChange = [this](QObject*) { BOQ_BONDIDChange(); };
  FACE->OnChange = [this](QObject*) { FACEChange(); };
  FormCreate();
}

void TBoqBuyTradeForm::FormCreate() { Settlement->FillPlaces(); }

void TBoqBuyTradeForm::BOQ_BONDIDChange() { Settlement->ApplySecurity(Trim(BOQ_BONDID->Text())); }

// The full price is worked out first because the amount is derived from it. Both are reference
// values for the screen; DealRequest sends neither.
void TBoqBuyTradeForm::FACEChange() {
  const AnsiString full =
      ReferenceFullPrice(Trim(BOQ_BUY_PRICE->Text()), Trim(BOQ_INTEREST->Text()), Settlement->ABSPRICE->Text());
  const AnsiString product = ProductCodeOf(Trim(BOQ_BONDID->Text()).substr(0, 6));
  BOQ_SUM->SetText(ReferenceAmount(full, FACE->Value(), product));
  BOQ_BUY_FULLPRICE->SetText(full);
}

// A failed check throws before the text is built and btn_commitClick shows the message, so nothing
// is sent. The fixed "S" states the user's side, a sale.
AnsiString TBoqBuyTradeForm::DealRequest() {
  CheckLetterAccount(ACCOUNTID->Text(), "证券账户长度必须为10位！");
  CheckDealUnit(FIRMID->Text());
  return Trim(BOQ_BONDID->Text()) + "~" + Trim(BOQ_BUY_ORDERNO->Text()) + "~" + Trim(FIRMID->Text()) + "~" +
         Trim(ACCOUNTID->Text()) + "~S~" + FloatToStr(FACE->Value());
}

void TBoqBuyTradeForm::btn_commitClick(QObject*) {
  try {
    // An anonymous quote in product "21" needs the user's consent; refusing returns before
    // DealRequest runs.
    const AnsiString product = ProductCodeOf(Trim(BOQ_BONDID->Text()));
    if (Trim(BOQ_BUY_COMPANYID->Text()) == "匿名" && product == "21" &&
        !AskOk(this, "您正在参与特定债券匿名报价的卖出交易。请确认拟转让债券份额与该只债券的其他份额不存在权利义务差异事项。如不能确认的，请采取其他交易方式。"))
      return;
    ConfirmDeal(DealRequest());
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

QWidget* CreateBoqBuyTradeForm() { return new TBoqBuyTradeForm(); }
