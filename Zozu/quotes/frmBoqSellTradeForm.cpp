/*
 * Puts the quote's fields and the settlement block into one window and keeps the reference figures
 * in step with the input. A changed bond code is handed to the settlement block, and a changed
 * quantity recomputes the full price and the settlement amount. On OK the checks run while the
 * request text is being built, so a failed check raises before ConfirmDeal is reached, and the
 * click handler shows its message.
 */
#include "frmBoqSellTradeForm.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "FloatFormat.h"
#include "Messages.h"
#include "SettlementBlock.h"
#include "WindowFields.h"

namespace {
const AnsiString kWaiver =
    "您正在参与特定债券匿名报价的买入交易，此种交易方式下卖方无法向您告知特定债券相关权利义务事项及其他可能影响转让价格的"
    "重要事项。确认参与交易，表示您已豁免卖方的告知义务。如不能豁免的，请采取其他交易方式。";
}

TBoqSellTradeForm::TBoqSellTradeForm(QWidget* owner) : TQuoteDealWindow(owner, "成交确认", 435, 383) {
  setFixedSize(435, 383);
  btn_commit->SetCaption("确定(&N)");
  BOQ_BONDID = FieldEdit(this, "BOQ_BONDID", false, true);
  BOQ_BOND_NAME = FieldEdit(this, "BOQ_BOND_NAME", false, true);
  ACCOUNTID = FieldEdit(this, "ACCOUNTID", true, true);
  ACCOUNTID->SetMaxLength(10);
  BOQ_DIR = FieldEdit(this, "BOQ_DIR");
  BOQ_DIR->SetText("卖出");
  BOQ_SELL_PRICE = FieldEdit(this, "BOQ_SELL_PRICE");
  BOQ_SELL_FULLPRICE = FieldEdit(this, "BOQ_SELL_FULLPRICE");
  BOQ_SELL_PROFITRATIO = FieldEdit(this, "BOQ_SELL_PROFITRATIO");
  BOQ_INTEREST = FieldEdit(this, "BOQ_INTEREST");
  BOQ_SUM = FieldEdit(this, "BOQ_SUM");
  BOQ_FACE = FieldEdit(this, "BOQ_FACE");
  BOQ_FACE->hide();
  BOQ_SELL_ORDERNO = FieldEdit(this, "BOQ_SELL_ORDERNO");
  BOQ_SELL_ORDERNO->hide();
  // The quantity starts at one step of 5000 and goes up to 50000. It is set before OnChange is
  // attached, so FACEChange does not run while the price fields are still blank.
  FACE = new TbsSkinSpinEdit(this, "FACE");
  FACE->SetMaxValue(50000);
  FACE->SetIncrement(5000);
  FACE->SetValue(5000);

  QWidget* panel = ImagePanel1;
  BOQ_SELL_COMPANYID = new TbsSkinEdit(panel, "BOQ_SELL_COMPANYID");
  BOQ_SELL_COMPANYID->setEnabled(false);
  BuildSettlementPart(BOQ_BONDID, BOQ_BOND_NAME, ACCOUNTID, BOQ_SELL_COMPANYID);
  TSettlementBlock& s = *Settlement;
  auto* deal = new QGridLayout();
  Body->addLayout(deal);
  PutWindowPair(deal, CaptionLabel(panel, u"买卖方向"), BOQ_DIR, 0, 0);
  TSettlementBlock::PutPair(deal, 0, 1, s.priceLabel, s.ABSPRICE);
  PutWindowPair(deal, CaptionLabel(panel, u"价格(元)"), BOQ_SELL_PRICE, 1, 0);
  PutWindowPair(deal, CaptionLabel(panel, u"数量(千元面额/份)"), FACE, 1, 1);
  PutWindowPair(deal, CaptionLabel(panel, u"参考全价价格(元)"), BOQ_SELL_FULLPRICE, 2, 0);
  PutWindowPair(deal, CaptionLabel(panel, u"参考应计利息"), BOQ_INTEREST, 2, 1);
  PutWindowPair(deal, CaptionLabel(panel, u"参考到期收益率(%)"), BOQ_SELL_PROFITRATIO, 3, 0);
  PutWindowPair(deal, CaptionLabel(panel, u"参考结算金额(万元)"), BOQ_SUM, 3, 1);

  BOQ_BONDID->OnChange = [this](QObject*) { BOQ_BONDIDChange(); };
  FACE->OnChange = [this](QObject*) { FACEChange(); };
  FormCreate();
}

void TBoqSellTradeForm::FormCreate() { Settlement->FillPlaces(); }

void TBoqSellTradeForm::BOQ_BONDIDChange() { Settlement->ApplySecurity(Trim(BOQ_BONDID->Text())); }

// Only the first six characters of the bond field go into the product lookup. The amount is worked
// out from the full price computed here, not from the text in BOQ_SELL_FULLPRICE, so the order of
// the two SetText calls does not matter.
void TBoqSellTradeForm::FACEChange() {
  const AnsiString full =
      ReferenceFullPrice(Trim(BOQ_SELL_PRICE->Text()), Trim(BOQ_INTEREST->Text()), Settlement->ABSPRICE->Text());
  const AnsiString product = ProductCodeOf(Trim(BOQ_BONDID->Text()).substr(0, 6));
  BOQ_SUM->SetText(ReferenceAmount(full, FACE->Value(), product));
  BOQ_SELL_FULLPRICE->SetText(full);
}

// The fields are positional, and B is the user's side, against the quote's sale. Bond 123456,
// order 88, unit 12345, account A123456789 and quantity 5000 give
// "123456~88~12345~A123456789~B~5000".
AnsiString TBoqSellTradeForm::DealRequest() {
  CheckLetterAccount(ACCOUNTID->Text(), "请输入账户！");
  CheckDealUnit(FIRMID->Text());
  return Trim(BOQ_BONDID->Text()) + "~" + Trim(BOQ_SELL_ORDERNO->Text()) + "~" + Trim(FIRMID->Text()) + "~" +
         Trim(ACCOUNTID->Text()) + "~B~" + FloatToStr(FACE->Value());
}

void TBoqSellTradeForm::btn_commitClick(QObject*) {
  try {
    // The waiver is asked only when the seller is shown as 匿名 and the product code is 21.
    // Declining returns before the request is built, so nothing is declared and the window stays
    // open.
    if (Trim(BOQ_SELL_COMPANYID->Text()) == "匿名" && ProductCodeOf(Trim(BOQ_BONDID->Text())) == "21" &&
        !AskOk(this, kWaiver))
      return;
    ConfirmDeal(DealRequest());
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

QWidget* CreateBoqSellTradeForm() { return new TBoqSellTradeForm(); }
