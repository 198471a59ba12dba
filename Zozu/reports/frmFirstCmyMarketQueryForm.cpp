#include "frmFirstCmyMarketQueryForm.h"

#include "KitCommon.h"

#include "XmlGrid.h"

namespace {

const char kMeta[] =
    "<Meta><BONDID Align=\"center\">证券代码</BONDID><BOND_ABBR Align=\"center\">证券简称</BOND_ABBR>"
    "<FISTCOMPANYNAME Align=\"center\" Width=\"100\">一级债券交易参与人名称</FISTCOMPANYNAME>"
    "<PRICE_BUY Type=\"number\" Align=\"right\" Width=\"90\">买入报价</PRICE_BUY>"
    "<PRICE_BUY_QTY Type=\"number\" Align=\"right\" Width=\"90\">买入报价数量</PRICE_BUY_QTY>"
    "<PRICE_BUY_DEAL Type=\"number\" Align=\"right\" Width=\"90\">买入成交数量</PRICE_BUY_DEAL>"
    "<PRICE_SELL Type=\"number\" Align=\"right\" Width=\"90\">卖出报价</PRICE_SELL>"
    "<PRICE_SELL_QTY Type=\"number\" Align=\"right\" Width=\"90\">卖出报价数量</PRICE_SELL_QTY>"
    "<PRICE_SELL_DEAL Type=\"number\" Align=\"right\" Width=\"90\">卖出成交数量</PRICE_SELL_DEAL>"
    "<SEQUENCENO PK=\"SEQUENCENO\" Type=\"number\" Visible=\"false\">序号</SEQUENCENO></Meta>";

}  // namespace

StatementSpec TFirstCmyMarketQueryForm::Spec() {
  StatementSpec s;
  s.caption = "一级交易商做市报价明细表";
  s.command = 3067;
  s.fields = {"BONDID",     "BOND_ABBR",      "FISTCOMPANYNAME", "PRICE_BUY",      "PRICE_BUY_QTY",
              "PRICE_BUY_DEAL", "PRICE_SELL", "PRICE_SELL_QTY",  "PRICE_SELL_DEAL"};
  s.meta = kMeta;
  s.direction = StatementSpec::NoDirection;
  s.conditions = {SecurityCodeCondition({"05"}, "BONDID"), DateToCondition("TeDateTimePicker1", "日  期：")};
  s.codeCondition = s.codeField = "BONDID";
  s.typedCode = true;
  s.countPrefix = "共查询到";
  s.infoColumns = {"BONDID", "BOND_ABBR"};
  s.print = PrintFormKind::Rfq;
  // Each price column in one form, whatever the quote was typed with.
  s.adjust = [](const XmlNode& r) {
    for (const char* f : {"PRICE_BUY", "PRICE_SELL"}) r.SetAttribute(f, PriceText(r.GetAttribute(f)));
  };
  return s;
}

TFirstCmyMarketQueryForm::TFirstCmyMarketQueryForm(QWidget* owner) : TStatementForm(Spec(), owner) {
  BONDID = Conditions->Combo("BONDID");
  TeDateTimePicker1 = Conditions->Date("TeDateTimePicker1");
  BONDID->setMaxVisibleItems(8);
  // The window opens on its design date and code: the day is asked for twice and nothing is
  // shown, then the reset puts the server's day and "全部证券" in place.
  TeDateTimePicker1->SetDate(QDate(2007, 3, 3));
  BONDID->SetText("BONDID");
  RunQuery();
  BtnQueryClick();
  BtnResetClick();
}
