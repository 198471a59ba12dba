/*
 * Sets up the shared bid desk for multi-winner auctions and adds the withdrawal of an own bid. The
 * base class receives the two lists' settings, OpenBid hands an auction's record to the bid
 * window, and TeButton3Click turns the bid selected in the lower list into a withdrawal.
 */
#include "frmAuctionQuoteManageMany.h"

#include <QHBoxLayout>

#include "BaseData.h"
#include "BondLists.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmAuctionManageManyAdd.h"

namespace {

// ITEMNO is hidden from the user but has to stay among the columns: WithdrawText sends it.
const char kBidMeta[] =
    "<Meta><DATE Type=\"number\" Align=\"center\">竞买预约日</DATE>"
    "<ORDERNO Type=\"number\" Align=\"center\">竞买编号</ORDERNO>"
    "<SB_TIME Align=\"center\" Width=\"90\">申报时间</SB_TIME><BONDID Align=\"center\" Width=\"90\">证券代码</BONDID>"
    "<BONDNAME Align=\"center\" Width=\"90\">证券名称</BONDNAME>"
    "<PRICE Type=\"number\" Align=\"center\" Width=\"90\">价格</PRICE>"
    "<QTY Type=\"number\" Align=\"center\" Width=\"90\">数量</QTY><ACCOUNTID Width=\"90\">账户</ACCOUNTID>"
    "<FIRMID Align=\"center\" Width=\"90\">席位</FIRMID>"
    "<ITEMNO Align=\"center\" Width=\"90\" Visible=\"false\">竞买索引编号</ITEMNO>"
    "<SB_NO PK=\"SB_NO\" Type=\"number\" Align=\"center\" Width=\"90\">申报编号</SB_NO></Meta>";

}  // namespace

TAuctionQuoteManageMany::TAuctionQuoteManageMany(QWidget* owner)
    : TAuctionBidDesk({"竞买应价申报管理-多主体中标", "2", AuctionColumns("交易商", "BEST_PRICE"), 3211, kBidMeta}, owner) {
  TeButton3 = new TbsSkinButton(ImagePanel1, "TeButton3");
  TeButton3->SetCaption("撤销(&D)");
  TeButton3->OnClick = [this](QObject* s) { Guard(this, [&] { TeButton3Click(s); }); };
  // Inserting at count minus one puts the button before the bar's last item: with three items it
  // goes in at index 2.
  LowerBar->insertWidget(LowerBar->count() - 1, TeButton3);
  // The first load comes last, when the added button is already in place.
  TeButton1Click(nullptr);
}

void TAuctionQuoteManageMany::OpenBid(const AnsiString& record) {
  auto* bid = qobject_cast<TAuctionManageManyAddForm*>(OpenOrActivateWindow(
      TAuctionManageManyAddForm::Key, [] { return static_cast<QWidget*>(new TAuctionManageManyAddForm()); }, true,
      false));
  if (bid) bid->LoadRecord(record);
}

AnsiString TAuctionQuoteManageMany::WithdrawText(const AnsiString& record) {
  // The index stands second, before the auction number: security 123456, index 2 and auction 7
  // give "123456~2~7~" and then the day.
  return GetRootAttribute(record, "BONDID", "") + "~" + GetRootAttribute(record, "ITEMNO", "") + "~" +
         GetRootAttribute(record, "ORDERNO", "") + "~" + CompactDay(GetRootAttribute(record, "DATE", ""));
}

// Withdraws the own bid selected in the lower list; its row goes, then both lists reload.
void TAuctionQuoteManageMany::TeButton3Click(QObject*) {
  const AnsiString record = CurrentRecordOf(XMLGrid2);
  if (record.empty()) {
    ShowInfoOwned(this, "请选择一条申报数据！");
    return;
  }
  // The lists are loaded again when the withdrawal returns true; otherwise they are left alone.
  if (WithdrawRecord(*this, XMLGrid2, record, 1260, WithdrawText(record), "是否要撤销该条申报数据？")) RefreshData();
}
