/*
 * Adapts the negotiated declaration form to REITs pledges and adds the choice between restricted
 * and unrestricted units with a lock-up period. The radio pair enables or clears TIMELIMIT,
 * CheckBeforeQuestion demands a period for restricted units, and DeclarationFields writes both
 * into the field list of TTradeDeclearForm. The rest of the entry is left to that base class.
 */
#include "Frmtradedeclearreits.h"

#include <QHBoxLayout>

#include "Controls.h"
#include "Exceptions.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "Validators.h"
#include "Frmtrademanage_reits.h"

namespace {

EntrySpec REITsSpec() {
  EntrySpec s;
  s.caption = "新增REITs协议回购成交申报";
  s.width = 504;
  s.height = 760;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = 1246;
  s.success = "新增成功！";
  s.openerKey = TTradeManage_REITsForm::Key;
  return s;
}

}  // namespace

TTradeDeclearREITsForm::TTradeDeclearREITsForm(QWidget* owner)
    : TTradeDeclearForm(REITsSpec(), "质押数量(份)", owner) {
  BONDID->SetSorted(false);  // the REITs securities in the order of the security list
  // The account and the counterparty's code keep the case they are typed in: a lower-case first
  // letter is refused by the declaration's checks.
  for (TbsSkinEdit* typed : {ACCOUNTID, TRADERID}) typed->SetCharCase(ecNormal);
  auto* lockup = new QWidget(ImagePanel1);
  auto* row = new QHBoxLayout(lockup);
  row->setContentsMargins(0, 0, 0, 0);
  IsSale = new TbsSkinCheckRadioBox(lockup, "IsSale");
  IsSale->SetCaption(" 限       售");
  NoSale = new TbsSkinCheckRadioBox(lockup, "NoSale");
  NoSale->SetCaption("非  限  售");
  for (TbsSkinCheckRadioBox* b : {IsSale, NoSale}) {
    b->SetRadio(true);
    row->addWidget(b);
  }
  // Ticked before the OnClick handlers below are attached, so none of them runs for it; that is
  // why TIMELIMIT is disabled by hand further down.
  NoSale->SetChecked(true);
  // The choice across the row, the two buttons side by side as they read; the period below.
  AddField("", lockup, true);
  TIMELIMIT = AddField("限售期(月)", new TbsSkinComboBox(ImagePanel1, "TIMELIMIT"));
  TIMELIMIT->setEnabled(false);
  IsSale->OnClick = [this](QObject*) {
    if (IsSale->Checked()) TIMELIMIT->setEnabled(true);
  };
  // Dropping the selection keeps a period chosen earlier from coming back when the user returns to
  // restricted units.
  NoSale->OnClick = [this](QObject*) {
    if (!NoSale->Checked()) return;
    TIMELIMIT->SetItemIndex(-1);
    TIMELIMIT->setEnabled(false);
  };
}

// The list is emptied before it is filled, or a second showing would double the periods. No period
// is preselected, so the user has to choose one for restricted units.
void TTradeDeclearREITsForm::FormShow(QObject* Sender) {
  TTradeDeclearForm::FormShow(Sender);
  TIMELIMIT->Items.Clear();
  for (const char* months : {"6", "12", "18"}) TIMELIMIT->Items.Add(months);
  TIMELIMIT->SetItemIndex(-1);
}

// Positions 16 and 18 count from 0, so the base list must hold at least 19 fields. Restricted
// units with 12 months give "Y" and "12", unrestricted ones "N" and an empty text. The empty field
// added last makes the message one field longer than the base's.
std::vector<AnsiString> TTradeDeclearREITsForm::DeclarationFields() {
  std::vector<AnsiString> f = TTradeDeclearForm::DeclarationFields();
  f[16] = IsSale->Checked() ? "Y" : "N";
  f[18] = IsSale->Checked() ? Trim(TIMELIMIT->Text()) : AnsiString();
  f.push_back("");
  return f;
}

void TTradeDeclearREITsForm::CheckBeforeQuestion() {
  // Reads as "unrestricted, or a period is selected"; an index of -1 means none is.
  CheckInput(!IsSale->Checked() || TIMELIMIT->ItemIndex() >= 0, "限售期不能为空!");
}

// Exceptions stop here, because Qt doesn't support letting them pass through its event loop.
void TTradeDeclearREITsForm::btn_commitClick(QObject* Sender) {
  try {
    TTradeDeclearForm::btn_commitClick(Sender);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

TListForm* TTradeDeclearREITsForm::OpenList() {
  return qobject_cast<TTradeManage_REITsForm*>(OpenOrActivateWindow(
      TTradeManage_REITsForm::Key, [] { return static_cast<QWidget*>(new TTradeManage_REITsForm()); }, true, false));
}
