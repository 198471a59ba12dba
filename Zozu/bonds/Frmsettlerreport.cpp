/*
 * Describes the custody-transfer report as data: Spec names the command, reply fields, columns and
 * print form, and the TStatementForm base receives it to run the report. The constructor then only
 * widens the grid's columns.
 */
#include "Frmsettlerreport.h"

#include "ListForm.h"
#include "XmlGrid.h"

StatementSpec TSettlerReportForm::Spec() {
  StatementSpec s;
  s.caption = "转托管明细表";
  s.command = 3078;
  s.fields = {"DATE", "BOND_ID", "BOND_NAME", "ACCOUNT", "ACCOUNT_BANK", "VOL", "TRADER", "BOND_TYPE", "PRODUCT"};
  // BOND_TYPE is read from the reply but kept hidden, and SEQUENCENO, the key column, appears only
  // in this definition and not among the fields.
  s.meta =
      "<Meta><DATE Type=\"date\" Align=\"center\">申报日期</DATE><BOND_ID Align=\"center\">证券代码</BOND_ID>"
      "<BOND_NAME Align=\"center\">证券简称</BOND_NAME><ACCOUNT Align=\"center\">证券账户</ACCOUNT>"
      "<ACCOUNT_BANK Align=\"center\">银行间托管账户</ACCOUNT_BANK>"
      "<VOL Type=\"number\" Align=\"right\">托管数量</VOL><TRADER Align=\"center\">交易员</TRADER>"
      "<PRODUCT Align=\"center\">产品</PRODUCT><BOND_TYPE Visible=\"false\">债券类别</BOND_TYPE>"
      "<SEQUENCENO PK=\"SEQUENCENO\" Type=\"number\" Align=\"right\" Visible=\"false\">序号</SEQUENCENO></Meta>";
  s.accountOnly = true;
  s.accountLabel = "申报证券账户：";
  s.guarded = true;
  s.infoColumns = {"BOND_ID", "BOND_NAME"};
  s.print = PrintFormKind::Settler;
  s.printDateOfQuery = true;
  return s;
}

// Spec is static, so it can be called here before the base object exists. The widths are set in
// the body, once the base has been constructed and its grid can be used.
TSettlerReportForm::TSettlerReportForm(QWidget* owner) : TStatementForm(Spec(), owner) {
  // The columns hold their longest values in the room the window has.
  WidenToValues(XMLGridReport, {{"DATE", "2026-12-16"}, {"BOND_ID", "122001"}, {"BOND_NAME", "24电力集团MTN01"},
                                {"ACCOUNT", "A101000001"}, {"ACCOUNT_BANK", "A0000000101"},
                                {"VOL", "999999999"}, {"TRADER", "T10101"}, {"PRODUCT", "产品名称产品名称"}});
}
