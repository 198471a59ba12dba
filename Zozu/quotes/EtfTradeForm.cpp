/*
 * Confirms a deal against one side of a quote for instruments counted in units. The constructor
 * names the controls after the quote's side, places the visible ones and attaches the handlers,
 * then FormCreate loads accounts and seats. From there the account decides the seat and the
 * quantity decides the amount. On commit DealRequest joins the fields into one text and
 * ConfirmDeal takes it; the hidden fields still matter, since the order number is read from one of
 * them.
 */
#include "EtfTradeForm.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "FloatFormat.h"
#include "HttpParameter.h"
#include "StockString.h"
#include "Messages.h"
#include "TextFields.h"
#include "Validators.h"
#include "WindowFields.h"

TEtfTradeForm::TEtfTradeForm(const AnsiString& side, std::map<AnsiString, AnsiString>& seats, QWidget* owner)
    : TQuoteDealWindow(owner, "成交确认", 435, 260), direction_(side == "SELL" ? "B" : "S"), seats_(seats) {
  btn_commit->SetCaption("确定(&N)");
  const AnsiString p = "BOQ_" + side + "_";
  BOQ_BONDID = FieldEdit(this, "BOQ_BONDID");
  BOQ_BOND_NAME = FieldEdit(this, "BOQ_BOND_NAME");
  FIRMID = FieldEdit(this, "FIRMID");
  ACCOUNTID = new TbsSkinComboBox(this, "ACCOUNTID");
  ACCOUNTID->SetStyle(csDropDownList);
  ACCOUNTID->SetSorted(true);
  ACCOUNTID->Items.Add("A000000001");
  BOQ_DIR = FieldEdit(this, "BOQ_DIR");
  BOQ_DIR->SetText("卖出");
  PRICE = FieldEdit(this, p + "PRICE");
  BOQ_SUM = FieldEdit(this, "BOQ_SUM");
  FULLPRICE = FieldEdit(this, p + "FULLPRICE");
  PROFITRATIO = FieldEdit(this, p + "PROFITRATIO");
  BOQ_INTEREST = FieldEdit(this, "BOQ_INTEREST");
  BOQ_FACE = FieldEdit(this, "BOQ_FACE");
  ORDERNO = FieldEdit(this, p + "ORDERNO");
  for (QWidget* hidden : {static_cast<QWidget*>(FULLPRICE), static_cast<QWidget*>(PROFITRATIO),
                          static_cast<QWidget*>(BOQ_INTEREST), static_cast<QWidget*>(BOQ_FACE),
                          static_cast<QWidget*>(ORDERNO)})
    hidden->hide();
  FACE = new TbsSkinSpinEdit(this, "FACE");
  FACE->SetMaxValue(50000);
  FACE->SetIncrement(5000);
  // The quantity cannot be edited by the user, yet a value set by code still reaches FACEChange
  // through OnChange.
  FACE->setEnabled(false);

  QWidget* panel = ImagePanel1;
  auto* grid = new QGridLayout();
  Body->addLayout(grid);
  PutWindowPair(grid, CaptionLabel(panel, u"证券代码"), BOQ_BONDID, 0, 0);
  PutWindowPair(grid, CaptionLabel(panel, u"证券名称"), BOQ_BOND_NAME, 0, 1);
  PutWindowPair(grid, CaptionLabel(panel, u"账户"), ACCOUNTID, 1, 0);
  PutWindowPair(grid, CaptionLabel(panel, u"席位"), FIRMID, 1, 1);
  PutWindowPair(grid, CaptionLabel(panel, u"买卖方向"), BOQ_DIR, 2, 0);
  PutWindowPair(grid, CaptionLabel(panel, u"价格(元)"), PRICE, 2, 1);
  PutWindowPair(grid, CaptionLabel(panel, u"数量(份)"), FACE, 3, 0);
  PutWindowPair(grid, CaptionLabel(panel, u"结算金额(万元)"), BOQ_SUM, 3, 1);

  ACCOUNTID->OnChange = [this](QObject*) { ACCOUNTIDChange(); };
  FACE->OnChange = [this](QObject*) { FACEChange(); };
  // This comes last because FormCreate ends in ACCOUNTIDChange, which needs both the account box
  // and FIRMID.
  FormCreate();
}

void TEtfTradeForm::FormCreate() {
  // List and seat map are emptied together, so no entry or seat from before survives the reload.
  ACCOUNTID->Items.Clear();
  seats_.clear();
  const AnsiString& accounts = InitData.AccountList();
  if (!accounts.empty()) {
    mox::ForEachRecord(accounts, TInitData::kAccountListWidth, [this](mox::StockString& r) {
      const AnsiString id = r.Item(1);
      ACCOUNTID->Items.Add(id);
      // An account that occurs twice keeps the seat of its last record.
      seats_[id] = r.Item(2);
    });
    const AnsiString preset = Trim(InitData.DefaultAccount());
    // Without a preset the first entry is chosen, which in a sorted box is the first by order and
    // not by record. A preset missing from the list gives -1, so nothing is selected and
    // DealRequest asks for an account.
    ACCOUNTID->SetItemIndex(preset.empty() ? 0 : ACCOUNTID->Items.IndexOf(preset));
  }
  // Called directly so that the seat is also brought up to date when the account list is empty and
  // no index was set.
  ACCOUNTIDChange();
}

void TEtfTradeForm::ACCOUNTIDChange() {
  const int i = ACCOUNTID->ItemIndex();
  // The index is tested before the map is searched. No selection and an account without a seat
  // both end in an empty seat field, so the previous account's seat does not linger.
  const auto seat = i < 0 ? seats_.end() : seats_.find(ACCOUNTID->Text());
  FIRMID->SetText(seat == seats_.end() ? AnsiString() : seat->second);
}

void TEtfTradeForm::FACEChange() {
  // Price times quantity, in units of ten thousand yuan as the label says: 1.25 × 50000 × 0.0001 =
  // 6.25.
  BOQ_SUM->SetText(FloatToStr(StrToFloat(Trim(PRICE->Text())) * FACE->Value() * 0.0001L));
}

AnsiString TEtfTradeForm::DealRequest() {
  CheckInput(ACCOUNTID->ItemIndex() >= 0, "请选择账户！");
  // The parts are told apart only by their position between the "~" signs: security, order number,
  // seat, account, direction, quantity. An empty field therefore still keeps its place.
  return Trim(BOQ_BONDID->Text()) + "~" + Trim(ORDERNO->Text()) + "~" + Trim(FIRMID->Text()) + "~" +
         Trim(ACCOUNTID->Text()) + "~" + direction_ + "~" + FloatToStr(FACE->Value());
}

void TEtfTradeForm::btn_commitClick(QObject*) {
  // The request is built inside the try block, so a failed input check is shown to the user in the
  // same way as an error from ConfirmDeal.
  try {
    ConfirmDeal(DealRequest());
  } catch (const std::exception& e) {
    ShowException(e);
  }
}
