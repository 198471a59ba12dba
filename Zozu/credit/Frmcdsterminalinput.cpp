/*
 * Declares the early termination of the chosen contract. The constructor adds the settlement rows
 * and a box for the payment direction, FormShow fills the two code boxes, and Fill copies in the
 * contract's values; Check and Message serve the base class's commit. The code boxes show
 * captions, which Message translates back through the same tables that filled them.
 */
#include "Frmcdsterminalinput.h"

#include <QGridLayout>

#include "CreditShapes.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "Frmcdsterminationmanage.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "Validators.h"

namespace {

EntrySpec TerminalInputSpec() {
  EntrySpec s;
  s.caption = "CDS提前终止申报";
  s.width = 683;
  s.height = 539;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = TCDSTerminalInputForm::CommandNo;
  s.success = "提前终止申报成功！";
  s.openerKey = TCDSTerminationManage::Key;
  return s;
}

}  // namespace

TCDSTerminalInputForm::TCDSTerminalInputForm(QWidget* owner) : TCDSContractEntry(TerminalInputSpec(), owner) {
  // The helper's result is unpacked by position, so the order of the names must follow the order
  // in which it returns the fields.
  std::tie(edtPayDate, edtSettleAmount, edtPayWay, oldNO, hgDir) =
      AddSettlementRows("提前终止支付日", "提前终止结算金额(万元)", true);
  edtPoint = new TbsSkinStdComboBox(ImagePanel1, "edtPoint");
  PlaceField(declaration_, 2, declarationCell_, "支付方向", edtPoint);
}

void TCDSTerminalInputForm::FormShow(QObject* Sender) {
  TCDSContractEntry::FormShow(Sender);
  FillByCaption(edtPayWay, "CDS_FRONTPAY");
  FillByCaption(edtPoint, "CDS_DIR");
}

void TCDSTerminalInputForm::Fill() {
  FillContract(false);
  edtPayDate->SetDate(CdsDate(ServerDate));
  oldNO->SetText(Attr("EXEC_NO"));
  hgDir->SetText(Dir());
}

// Text, number, sign and digits are tested in that order: 1234.56 passes, 0 fails on the sign and
// 1.234 on its third decimal.
void TCDSTerminalInputForm::Check() {
  const AnsiString s = Trim(edtSettleAmount->Text());
  CheckNotEmpty(s, "请输入提前终止结算金额");
  CheckFloat(s, "提前终止结算金额" + s + "不是正确的数值！");
  CheckInput(StrToFloat(s) > 0, "提前终止结算金额必须大于零！");
  CheckDigitRule(s, 13, 2, "提前终止结算金额最大支持13位整数和2位小数");
}

// Two directions travel: hgDir is the one taken from the contract, edtPoint the payment direction
// the user picks.
AnsiString TCDSTerminalInputForm::Message() {
  const std::vector<AnsiString> fields = {CdsDay(oldDate->Date()),
                                          oldNO->Text(),
                                          Trim(TRADERID->Text()),
                                          Trim(hgDir->Text()),
                                          Trim(ACCOUNTID->Text()),
                                          Trim(FIRMID->Text()),
                                          CdsDay(edtPayDate->Date()),
                                          Trim(edtSettleAmount->Text()),
                                          SelectedCode(edtPayWay, "CDS_FRONTPAY"),
                                          SelectedCode(edtPoint, "CDS_DIR")};
  return JoinFields(fields) + "~~";
}

void TCDSTerminalInputForm::btn_commitClick(QObject* Sender) {
  if (!btn_commit->isEnabled() || !CheckShown()) return;
  try {
    TCDSContractEntry::btn_commitClick(Sender);
  } catch (const std::exception& e) {
    ShowException(e);
  }
}
