/*
 * Sets up the shared bid desk for single-winner auctions and leads a chosen auction into its bid
 * window. The base class receives the title, the auction kind, the columns and the query of own
 * bids; OpenBid supplies the step that differs.
 */
#include "frmAuctionQuoteManage.h"

#include "OpenWindow.h"
#include "frmAuctionManageAdd.h"

namespace {

const char kOwnBidMeta[] =
    "<Meta><DATE Type=\"number\" Align=\"center\" Width=\"100\">竞买预约日</DATE>"
    "<ORDERNO Type=\"number\" Align=\"center\">竞买编号</ORDERNO>"
    "<SB_TIME Align=\"center\" Width=\"90\">申报时间</SB_TIME><BONDID Align=\"center\" Width=\"90\">证券代码</BONDID>"
    "<BONDNAME Align=\"center\" Width=\"90\">证券名称</BONDNAME>"
    "<PRICE Type=\"number\" Align=\"center\" Width=\"90\">价格</PRICE>"
    "<QTY Type=\"number\" Align=\"center\" Width=\"90\">数量</QTY>"
    "<ACCOUNTID Align=\"left\" Width=\"90\">账户</ACCOUNTID><FIRMID Align=\"center\" Width=\"90\">交易单元号</FIRMID>"
    "<SB_NO PK=\"SB_NO\" Type=\"number\" Align=\"center\" Width=\"90\">申报编号</SB_NO></Meta>";

}  // namespace

TAuctionQuoteManage::TAuctionQuoteManage(QWidget* owner)
    : TAuctionBidDesk({"竞买应价申报-单主体中标", "1", AuctionColumns("债券交易参与人", "BESTPRICE"), 3202, kOwnBidMeta},
                      owner) {
  // The button belongs to the base desk, so it can be hidden once the base constructor has run.
  TeButton2->hide();
}

void TAuctionQuoteManage::OpenBid(const AnsiString& record) {
  auto* bid = qobject_cast<TAuctionManageAddForm*>(OpenOrActivateWindow(
      TAuctionManageAddForm::Key, [] { return static_cast<QWidget*>(new TAuctionManageAddForm()); }, true, false));
  // LoadRecord runs for a new window and for one already open, whose earlier auction is then
  // replaced.
  if (bid) bid->LoadRecord(record);
}
