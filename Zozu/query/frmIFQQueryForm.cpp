/*
 * Queries pending quotes and shows the buy and the sell side of a quote in one row. Spec gives the
 * conditions, request order, checks and reply fields to TPagedQueryForm, and the only behaviour
 * added on top is a key handler that moves the focus. The two net prices pass through PriceText
 * and the status through the ORDER_STATUS table, while volumes, full prices and yields are kept.
 */
#include "frmIFQQueryForm.h"

#include "KitCommon.h"

#include <QKeyEvent>

namespace {

const char kMeta[] =
    "<Meta><NO_BUY Align=\"right\" Type=\"number\">买入订单号</NO_BUY>"
    "<NO_SELL Align=\"right\" Type=\"number\">卖出订单号</NO_SELL>"
    "<IFQ_DATE Type=\"date\" Align=\"center\">报价日期</IFQ_DATE><IFQ_TIME Align=\"center\">报价时间</IFQ_TIME>"
    "<BOND_ID Align=\"center\">证券代码</BOND_ID><BOND_NAME Align=\"center\">证券简称</BOND_NAME>"
    "<BUY_COMPANYID Align=\"center\" Width=\"90\">买入报价方</BUY_COMPANYID>"
    "<BUY_PRICE Type=\"number\" Align=\"right\" Width=\"90\">买入价（净价）</BUY_PRICE>"
    "<BUY_VOL Type=\"number\" Align=\"right\" Width=\"90\">买入数量（千元面额）</BUY_VOL>"
    "<BUY_FULLPRICE Type=\"number\" Align=\"right\" Width=\"90\">买入全价</BUY_FULLPRICE>"
    "<BUY_PROFITRATIO Type=\"number\" Align=\"right\" Width=\"90\">买入到期收益率</BUY_PROFITRATIO>"
    "<SELL_COMPANYID Align=\"center\" Width=\"90\">卖出报价方</SELL_COMPANYID>"
    "<SELL_PRICE Type=\"number\" Align=\"right\" Width=\"90\">卖出价（净价）</SELL_PRICE>"
    "<SELL_VOL Type=\"number\" Align=\"right\" Width=\"90\">卖出数量（千元面额）</SELL_VOL>"
    "<SELL_FULLPRICE Type=\"number\" Align=\"right\" Width=\"90\">卖出全价</SELL_FULLPRICE>"
    "<SELL_PROFITRATIO Type=\"number\" Align=\"right\" Width=\"90\">卖出到期收益率</SELL_PROFITRATIO>"
    "<INTEREST Type=\"number\" Align=\"right\">应计利息</INTEREST>"
    "<STATUS Align=\"center\" Width=\"90\">报价处理状态</STATUS>"
    "<PRODUCT_TYPE Visible=\"false\" Align=\"center\">产品类型</PRODUCT_TYPE>"
    "<BOND_TYPE Visible=\"false\">证券类别</BOND_TYPE>"
    "<SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\"></SEQUENCENO></Meta>";

}  // namespace

// Spec is static and returns a value, so the constructor can build it as an argument for the base
// class before any member of the window exists.
QuerySpec TIFQQueryForm::Spec() {
  QuerySpec s;
  s.caption = "待定报价查询";
  s.command = 3002;
  s.conditions = {SecurityCodeCondition({"05", "10"}, "BOND_ID", "证券代码  ："),
                  SecurityCategoryCondition("BOND_TYPE", "证券类别  ："),
                  ParticipantTypeCondition(),
                  ParticipantCondition("ID_COMPANY"),
                  DateFromCondition(),
                  DateToCondition(),
                  TraderCondition()};
  // The request order is not the order on the window: the participant's type and ID go first,
  // although the security code and category are listed first above. The names have to be those
  // given to the conditions, which is why ID_COMPANY appears in both places.
  s.requestOrder = {"TYPE_COMPANY", "ID_COMPANY", "BOND_TYPE", "BOND_ID", "TRADER", "DATE_START", "DATE_END"};
  // The throttle stands first, so an attempt that the trader, date or page check then refuses has
  // already gone through it.
  s.steps = {kThrottleStep, "TRADER", "DATE_START", kPageCheck};
  // NO_BUY and NO_SELL come near the end here though kMeta shows them as the first two columns. A
  // new column needs an entry in both lists.
  s.reply = {Kept("IFQ_DATE"),       Kept("IFQ_TIME"),      Kept("BOND_ID"),         Kept("BOND_NAME"),
             Kept("BUY_COMPANYID"),  Computed("BUY_PRICE", [](const ReplyRow& r) { return PriceText(r.Value("BUY_PRICE")); }),     Kept("BUY_VOL"),         Kept("BUY_FULLPRICE"),
             Kept("BUY_PROFITRATIO"), Kept("SELL_COMPANYID"), Computed("SELL_PRICE", [](const ReplyRow& r) { return PriceText(r.Value("SELL_PRICE")); }),     Kept("SELL_VOL"),
             Kept("SELL_FULLPRICE"), Kept("SELL_PROFITRATIO"), Kept("INTEREST"),
             Translated("STATUS", "ORDER_STATUS"), Kept("PRODUCT_TYPE"), Kept("BOND_TYPE"), Kept("NO_BUY"),
             Kept("NO_SELL"),        SequenceNo()};
  s.gridName = "XMLGridIfq";
  s.meta = kMeta;
  s.queryButton = {"btnQueryMarket", "查    询(&Q)"};
  s.resetButton = {"btnReset", "重    置(&R)"};
  return s;
}

TIFQQueryForm::TIFQQueryForm(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  Conditions->Combo("ID_COMPANY")->OnKeyDown = [this](QObject* Sender, QKeyEvent* Key, bool& Handled) {
    ID_COMPANYKeyDown(Sender, Key, Handled);
  };
}

void TIFQQueryForm::ID_COMPANYKeyDown(QObject*, QKeyEvent* Key, bool&) {
  // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so both are tested.
  if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter) Conditions->Date("DATE_START")->setFocus();
}
