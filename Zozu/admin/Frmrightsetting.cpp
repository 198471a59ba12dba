/*
 * Turns two stored right masks into check boxes and back into masks. The first FormShow joins
 * Rights and PcRights into one number, creates the boxes through AddBox, places the visible ones
 * with LayOut and ticks them from that number. Combined rebuilds the number from the ticks, and
 * btn_commitClick splits it and passes both halves to the trader registration window. The opener
 * must set Rights and PcRights before the first show, because later shows reuse the boxes as they
 * stand.
 */
#include "Frmrightsetting.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "BaseData.h"
#include "Frmtraderregist.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "Numbers.h"
#include "OpenWindow.h"
#include "TextFields.h"

namespace {

// The combined value has this many usable bit positions.
constexpr int kBits = 19;
// AddBox writes this property and BitOf reads it. A box without it would read as bit 0, since an
// unset QVariant converts to 0.
const char* const kBitProperty = "rightBit";

// The marker is the second "~" field of the caption: "abc~false" is hidden, while "abc" and
// "abc~true" are shown.
bool CaptionHidden(const AnsiString& caption) {
  return caption.find('~') != AnsiString::npos && Trim(GetNthField(caption, "~", 2)) == "false";
}

// Position of the highest set bit, counted from 1: 5 (binary 101) gives 3. Zero and negative
// values give 0, so the product loop then does not run.
int BitLength(long long value) {
  int length = 0;
  for (; value > 0; value >>= 1) ++length;
  return length;
}

// Product codes have at least two digits: 7 becomes "07", 12 stays "12".
AnsiString ProductCode(int number) { return number < 10 ? "0" + std::to_string(number) : std::to_string(number); }

}  // namespace

std::function<void(TRightSettingForm&)> TRightSettingForm::RunModal = [](TRightSettingForm& f) { f.ShowModal(); };

TRightSettingForm::TRightSettingForm(QWidget* owner) : TKitForm(owner, "权限管理", 355, 101) {
  setObjectName("TRightSettingForm");
  Rightrcount = new TbsSkinComboBox(ImagePanel1, "Rightrcount");
  Rightrcount->hide();
  const int dflt = BaseData().InitCtrl(Rightrcount, "RIGHT_CODE");
  if (Rightrcount->Items.Count() > 0) Rightrcount->SetItemIndex(dflt);
  // N is the split point of the combined value. Loading shifts by it and committing shifts back by
  // it, so it must not change between the two.
  n_ = Rightrcount->Items.Count();
  grid_ = FieldGrid(Body);
}

int TRightSettingForm::BitOf(const TbsSkinCheckRadioBox* box) { return box->property(kBitProperty).toInt(); }

std::pair<int, int> TRightSettingForm::CellOf(const TbsSkinCheckRadioBox* box) const {
  const int at = grid_->indexOf(box);
  if (at < 0) return {-1, -1};
  int row = 0, column = 0, rows = 0, columns = 0;
  grid_->getItemPosition(at, &row, &column, &rows, &columns);
  return {row, column};
}

TbsSkinCheckRadioBox* TRightSettingForm::AddBox(const AnsiString& name, const AnsiString& caption, int bit) {
  auto* box = new TbsSkinCheckRadioBox(ImagePanel1, name);
  box->SetCaption(caption);
  box->setProperty(kBitProperty, bit);
  box->setFixedSize(130, 25);
  boxes_.push_back(box);
  return box;
}

// Two boxes a row; each row after the first makes the dialog 40 higher.
void TRightSettingForm::LayOut(TbsSkinCheckRadioBox* box) {
  const int row = laidOut_ / 2;
  grid_->addWidget(box, row, laidOut_ % 2);
  if (laidOut_ % 2 == 0 && row > 0) resize(width(), height() + 40);
  ++laidOut_;
}

void TRightSettingForm::FormShow(QObject* Sender) {
  if (built_) return TKitForm::FormShow(Sender);
  built_ = true;
  const long long products = StrToInt(InitData.ParticipantItem(4));
  const int length = BitLength(products);
  // With N = 6, Rights = 5 and PcRights = 3 this gives 3 * 64 + 5 = 197.
  const long long combined = (PcRights << n_) | Rights;
  keptRights_ = 0;
  for (int i = 1; i <= n_ && i <= kBits; ++i) {
    const AnsiString caption = BaseData().GetCaption("JYRIGHT_CODE", std::to_string(i), "");
    if (caption.empty()) {
      // No box: the right keeps the bit it came with.
      keptRights_ |= combined & (1LL << (i - 1));
      continue;
    }
    TbsSkinCheckRadioBox* box = AddBox("Chenkbox" + std::to_string(i), caption, i - 1);
    // Hidden boxes still enter boxes_, so their loaded bit is ticked below and comes back
    // unchanged from Combined.
    if (CaptionHidden(caption)) {
      box->hide();
      box->setEnabled(false);
    } else if (i == 5 || i == 6) {
      box->hide();
    } else {
      LayOut(box);
    }
  }
  for (int j = 1; j <= length; ++j) {
    if (!((products >> (j - 1)) & 1)) continue;
    const AnsiString caption = BaseData().GetCaption("PRODUCT_CODE_E", ProductCode(j), "");
    // A skipped product does not advance listed_, so bits follow the place in the shown list and
    // not the product number.
    if (caption.empty() || CaptionHidden(caption)) continue;
    // The third and fourth listed products exchange their bits.
    const int position = listed_ == 2 ? 3 : listed_ == 3 ? 2 : listed_;
    // Counted before the range check, so ListedProducts also includes products whose bit lies
    // beyond the limit and that get no box.
    ++listed_;
    if (n_ + position >= kBits) continue;
    LayOut(AddBox("Chenk" + std::to_string(j), caption, n_ + position));
  }
  for (TbsSkinCheckRadioBox* box : boxes_) box->SetChecked((combined >> BitOf(box)) & 1);
  TKitForm::FormShow(Sender);
}

long long TRightSettingForm::Combined() const {
  long long value = keptRights_;
  for (const TbsSkinCheckRadioBox* box : boxes_)
    if (box->Checked()) value |= 1LL << BitOf(box);
  return value;
}

void TRightSettingForm::btn_commitClick(QObject*) {
  const long long value = Combined();
  // N low bits set: for N = 6 the mask is 63, and 197 splits into RIGHTS 5 and PCRIGHTS 3.
  const long long mask = (1LL << n_) - 1;
  auto* regist = qobject_cast<TTraderRegistForm*>(
      OpenOrActivateWindow(TTraderRegistForm::Key, CreateTraderRegistForm, false));
  if (regist) {
    regist->SetCarried("RIGHTS", std::to_string(value & mask));
    regist->SetCarried("PCRIGHTS", std::to_string(value >> n_));
  }
  close();
}

void TRightSettingForm::FormClose(QObject* Sender, TCloseAction& Action) {
  TKitForm::FormClose(Sender, Action);
  // Set after the base call so that hiding wins over whatever action the base class chose.
  Action = caHide;
}
