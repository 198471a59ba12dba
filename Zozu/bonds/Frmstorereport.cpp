/*
 * Turns one flag into the full description of a pledge storage statement, own or client, as plain
 * data plus a per-row callback. The caption, command, field list, column meta and print form are
 * chosen here, and the form class hands the result to its base constructor, so both statements
 * share one code path. The field list and the column meta are kept by hand and must agree on
 * names.
 */
#include "Frmstorereport.h"

#include "TextFields.h"
#include "XmlString.h"

StatementSpec PledgeStatementSpec(bool client) {
  StatementSpec s;
  s.caption = client ? "客户质押券出入库明细表" : "质押券出入库明细表";
  s.command = client ? 3080 : 3064;
  s.fields = {"BONDID", "BOND_NAME", "DIR", "FIRMID", "ACCOUNTID", "QTY", "ORDERNO", "BOND_TYPE"};
  if (client) s.fields.push_back("DEAL_TYPE");
  s.meta = AnsiString(
               "<Meta><BONDID Align=\"center\" Width=\"100\">证券代码</BONDID>"
               "<BOND_NAME Align=\"center\" Width=\"100\">证券名称</BOND_NAME>"
               "<DIR Align=\"center\" Width=\"100\">出入库</DIR><FIRMID Align=\"center\" Width=\"100\">席位</FIRMID>"
               "<ACCOUNTID Align=\"center\" Width=\"100\">账户</ACCOUNTID>"
               "<QTY Type=\"number\" Align=\"right\" Width=\"100\">数量</QTY>") +
           (client ? "<DEAL_TYPE Align=\"center\" Width=\"100\">申报类型</DEAL_TYPE>" : "") +
           "<ORDERNO Visible=\"false\">订单号</ORDERNO>"
           "<SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\"></SEQUENCENO></Meta>";
  s.direction = StatementSpec::NoDirection;  // the direction condition is hidden and keeps every record
  s.codeField = "BONDID";
  s.infoColumns = {"BONDID", "BOND_NAME"};
  if (client) s.leftOutProducts = {"05"};
  // The callback outlives this call, so it holds its own copy of the flag. A row with DIR "B"
  // shows 出库 and "S" shows 入库; another code stays as sent.
  s.adjust = [client](const XmlNode& r) {
    const AnsiString dir = r.GetAttribute("DIR");
    if (dir == "B" || dir == "S") r.SetAttribute("DIR", dir == "B" ? "出库" : "入库");
    if (client) r.SetAttribute("DEAL_TYPE", CaptionOfCode("DEAL_TYPE", r.GetAttribute("DEAL_TYPE")));
  };
  s.print = client ? PrintFormKind::ClientStore : PrintFormKind::Store;
  s.printDateOfQuery = true;
  return s;
}
