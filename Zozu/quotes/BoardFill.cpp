/*
 * Fills trade windows from a quote record without knowing their classes, by looking up controls
 * under names put together from a prefix and a side. FillDealWindow uses the prefix BOQ_ and
 * FillResponseWindow IFQ_; both leave the common part to FillQuote, which loads the record first
 * and then works out prices and quantity from it. A control that a window lacks is skipped, so
 * windows with different sets of fields can share this code, but renaming a control silently takes
 * it out of the filling.
 */
#include "BoardFill.h"

#include <QWidget>

#include <climits>
#include <cstdint>

#include "BaseData.h"
#include "FloatFormat.h"
#include "Numbers.h"
#include "SpinEdit.h"
#include "XmlDom.h"
#include "baseForm.h"
#include "gbk.h"

TWindowCreator BoqSellTradeCreator;

namespace {

template <class T>
T* Child(QWidget* window, const char* name) {
  return window->findChild<T*>(QString::fromLatin1(name));
}

void SetEditText(QWidget* window, const AnsiString& name, const AnsiString& text) {
  if (auto* e = Child<TCustomEdit>(window, name.c_str())) e->SetText(text);
}
AnsiString EditText(QWidget* window, const AnsiString& name) {
  auto* e = Child<TCustomEdit>(window, name.c_str());
  return e ? e->Text() : AnsiString();
}

// Selects the entry showing text, or none (without a change step) when no entry shows it.
void SelectOrClear(TCustomComboBox* box, const AnsiString& text) {
  if (!box) return;
  const int i = box->Items.IndexOf(text);
  if (i >= 0) {
    box->SetItemIndex(i);
    return;
  }
  // The earlier blocking state is kept and put back, so a caller that had already blocked the
  // signals still has them blocked afterwards.
  const bool blocked = box->blockSignals(true);
  box->SetItemIndex(-1);
  box->blockSignals(blocked);
}

// The shared steps: record, direction, preliminary full price and amount, mode, quantity.
void FillQuote(QWidget* window, const AnsiString& record, const AnsiString& prefix, const AnsiString& sideName,
               bool sell, const AnsiString& settlementRecord, bool withMode) {
  if (auto* form = qobject_cast<TbaseForm*>(window)) form->SetRecordXml(record, true);
  // The direction is the user's and so opposite to the quote's: answering a sell quote means
  // buying.
  SetEditText(window, prefix + "DIR", sell ? "买入" : "卖出");
  // Price and interest are read back from the controls, which is why the record has to be loaded
  // into the window before this point.
  const AnsiString price = Trim(EditText(window, prefix + sideName + "_PRICE"));
  const AnsiString interest = Trim(EditText(window, prefix + "INTEREST"));
  // Without interest the price text is taken over unchanged. With price 100 and interest 1.5 the
  // full price is 101.5, and for a unit of 1000 the amount below is 1000 × 101.5 × 0.001 = 101.5.
  const AnsiString full = interest.empty() ? price : FloatToStr(StrToFloat(price) + StrToFloat(interest));
  const AnsiString unitText = GetRootAttribute(record, prefix + "FACE", "");
  SetEditText(window, prefix + "SUM", FloatToStr(StrToFloat(unitText) * StrToFloat(full) * 0.001L));
  SetEditText(window, prefix + sideName + "_FULLPRICE", full);
  if (withMode)
    SetEditText(window, "settleMode",
                QuoteModeText(GetRootAttribute(settlementRecord, prefix + sideName + "SETTLEMODE", "")));
  // The unit comes from the record, not from a control. The price fields, amount and mode are
  // already written when this conversion runs.
  const int unit = StrToInt(unitText);
  if (auto* face = Child<TbsSkinSpinEdit>(window, "FACE")) {
    // The maximum is set before the value, so that the value meets the new range and not the one
    // left from before.
    face->SetMaxValue(QuantityMaximum(unit));
    face->SetValue(unit);
    face->SetIncrement(unit);
  }
}

}  // namespace

int QuantityMaximum(int unit) {
  // The cast comes before the multiplication, which would otherwise overflow in int. A unit of
  // 10000 gives 1,999,990,000 and fits; 20000 gives 3,999,980,000 and is cut to INT_MAX. A
  // negative unit is held at INT_MIN in the same way.
  const int64_t max = static_cast<int64_t>(unit) * 199999;
  if (max > INT_MAX) return INT_MAX;
  if (max < INT_MIN) return INT_MIN;
  return static_cast<int>(max);
}

AnsiString QuoteModeText(const AnsiString& code) { return code == "2" ? "RTGS" : "净额结算"; }

void FillDealWindow(QWidget* window, const AnsiString& record, QuoteSide side, const AnsiString& settlementRecord,
                    bool withMode) {
  const bool sell = side == QuoteSide::Sell;
  const AnsiString s = sell ? "SELL" : "BUY";
  FillQuote(window, record, "BOQ_", s, sell, settlementRecord, withMode);
  SetEditText(window, "BOQ_" + s + "_COMPANYID", GetRootAttribute(record, "BOQ_" + s + "_COMPANYID", ""));
  const AnsiString speed = GetRootAttribute(record, "BOQ_" + s + "_ABSSPEED", "");
  // A blank speed leaves the box as it is, whereas a speed that no entry shows clears the
  // selection. The speed is looked up as it stands; the place below is first translated from its
  // code.
  if (!Trim(speed).empty()) SelectOrClear(Child<TCustomComboBox>(window, "BOQ_ABSSPEED"), speed);
  // A quote without a place code gets the table's default place.
  const AnsiString place = BaseData().GetCaption("ABS_PLACE", GetRootAttribute(record, "BOQ_" + s + "_ABSTGPLACE", ""), "");
  if (!Trim(place).empty()) SelectOrClear(Child<TCustomComboBox>(window, "ABSTGPLACE"), place);
}

void FillResponseWindow(QWidget* window, const AnsiString& record, QuoteSide side, const AnsiString& settlementRecord,
                        bool withTitle) {
  const bool sell = side == QuoteSide::Sell;
  const AnsiString s = sell ? "SELL" : "BUY";
  if (withTitle) {
    const AnsiString title = "待定报价(报价编号-" + GetRootAttribute(record, "IFQ_" + s + "_ORDERNO", "") + " " +
                             "对手方-" + GetRootAttribute(record, "IFQ_" + s + "_COMPANYID", "") + ")";
    // The title is put together in GBK bytes and converted once as a whole for Qt.
    window->setWindowTitle(FromGbk(title));
  }
  FillQuote(window, record, "IFQ_", s, sell, settlementRecord, true);
}
