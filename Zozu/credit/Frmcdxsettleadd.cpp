/*
 * Enters the close-out of one contract on the shared contract panel. Fill keeps the server date
 * and the contract's direction, which Check and Message then use, so both need a fill first.
 */
#include "Frmcdxsettleadd.h"

#include "CDXTerms.h"
#include "CreditShapes.h"
#include "Frmcdxlifecyclemanage.h"
#include "HttpParameter.h"
#include "ServletPaths.h"
#include "Validators.h"

namespace {

EntrySpec SettleAddSpec() {
  EntrySpec s;
  s.caption = "CDX合约了结申报";
  s.width = 693;
  s.height = 549;
  s.path = servlet::kQuote;
  s.command = TCDXSettleAddForm::CommandNo;
  s.success = "合约了结申报成功！";
  s.openerKey = TCDXSettleManage::Key;
  return s;
}

}  // namespace

TCDXSettleAddForm::TCDXSettleAddForm(QWidget* owner) : TCDXContractEntry(SettleAddSpec(), CDXSettleAddPanel(), owner) {}

void TCDXSettleAddForm::Fill() {
  TCDXContractEntry::Fill();
  today_ = CdsDate(ServerDate);
  OwnDir = Dir();
}

// The current day itself passes; an earlier date is refused.
void TCDXSettleAddForm::Check() { CheckInput(Panel->edtPayDate->Date() >= today_, "了结日输入不正确！"); }

AnsiString TCDXSettleAddForm::Message() {
  const CDXContractPanel& p = *Panel;
  // Eight fields in a fixed order, the last one empty.
  return CDXClosedFields({CdsDay(p.oldDate->Date()), p.OldNo(), Trim(p.TRADERID->Text()), OwnDir,
                          Trim(p.ACCOUNTID->Text()), Trim(p.FIRMID->Text()), CdsDay(p.edtPayDate->Date()), ""});
}
