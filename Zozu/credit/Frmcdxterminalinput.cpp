/*
 * Enters the early termination of one contract: the shared contract panel gets three more rows,
 * two of them lists that are filled when the form is shown. Check tests the settlement amount
 * alone, and Message joins the contract's fields with the new ones.
 */
#include "Frmcdxterminalinput.h"

#include "CDXTerms.h"
#include "CreditShapes.h"
#include "EntryChecks.h"
#include "FloatFormat.h"
#include "Frmcdxlifecyclemanage.h"
#include "ServletPaths.h"
#include "Validators.h"

namespace {

EntrySpec TerminalInputSpec() {
  EntrySpec s;
  s.caption = "CDX提前终止申报";
  s.width = 681;
  s.height = 538;
  s.path = servlet::kQuote;
  s.command = TCDXTerminalInputForm::CommandNo;
  s.success = "提前终止申报成功！";
  s.openerKey = TCDXTerminationManage::Key;
  return s;
}

}  // namespace

TCDXTerminalInputForm::TCDXTerminalInputForm(QWidget* owner)
    : TCDXContractEntry(TerminalInputSpec(), CDXTerminalInputPanel(), owner) {
  QWidget* p = Panel;
  edtPayWay = AddRow("支付途径", new TbsSkinStdComboBox(p, "edtPayWay"));
  edtSettleAmount = AddRow("提前终止结算金额(万元)", new TbsSkinEdit(p, "edtSettleAmount"));
  // 13 integer digits, the point and 2 decimals make 16 characters, in line with the digit rule in
  // Check.
  edtSettleAmount->SetMaxLength(16);
  edtPoint = AddRow("支付方向", new TbsSkinStdComboBox(p, "edtPoint"));
}

void TCDXTerminalInputForm::FormShow(QObject* Sender) {
  TCDXContractEntry::FormShow(Sender);
  FillByCaption(edtPayWay, "CDX_FRONTPAY");
  FillByCaption(edtPoint, "CDX_DIR");
}

void TCDXTerminalInputForm::Check() {
  const AnsiString s = Trim(edtSettleAmount->Text());
  CheckNotEmpty(s, "请输入提前终止结算金额");
  // Comes before StrToFloat, so that text that is no number gets this message instead of a
  // conversion error.
  CheckFloat(s, "提前终止结算金额" + s + "不是正确的数值！");
  CheckInput(StrToFloat(s) > 0, "提前终止结算金额必须大于零！");
  CheckDigitRule(s, 13, 2, "提前终止结算金额最大支持13位整数和2位小数");
}

AnsiString TCDXTerminalInputForm::Message() {
  const CDXContractPanel& p = *Panel;
  // The two lists go out as codes, not captions; the eleventh and last field is empty.
  return CDXClosedFields({CdsDay(p.oldDate->Date()), p.OldNo(), Trim(p.TRADERID->Text()), Trim(p.hgDir->Text()),
                          Trim(p.ACCOUNTID->Text()), Trim(p.FIRMID->Text()), CdsDay(p.edtPayDate->Date()),
                          Trim(edtSettleAmount->Text()), SelectedCode(edtPayWay, "CDX_FRONTPAY"),
                          SelectedCode(edtPoint, "CDX_DIR"), ""});
}
