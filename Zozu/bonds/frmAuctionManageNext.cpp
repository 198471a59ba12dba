/*
 * Describes the reservation list as data for the base list form and adds its three actions.
 * ReservationSpec sets the columns, the query and the buttons, and RequestText supplies the
 * variable part of the query. The buttons lead back into the window's own methods, and a
 * successful cancel ends in the same load as the refresh button.
 */
#include "frmAuctionManageNext.h"

#include "BondLists.h"
#include "KitCommon.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "XmlDom.h"
#include "frmAuctionInput.h"

namespace {

// Exactly "Y" reads as yes; an empty value, "N" or a small "y" reads as no.
AnsiString YesNo(const ReplyRow& row, const char* field) { return row.Value(field) == "Y" ? "是" : "否"; }

ListSpec ReservationSpec() {
  ListSpec s;
  s.caption = "预约竞买";
  s.width = 900;
  s.height = 400;
  s.meta =
      "<Meta><NO PK=\"NO\" Visible=\"false\">记录编号</NO><DATE Type=\"date\" Align=\"center\">竞买预约日</DATE>"
      "<ORDERNO Type=\"number\" Align=\"center\" Width=\"90\">竞买编号</ORDERNO>"
      "<WAY Align=\"center\" Width=\"100\">竞买方式</WAY><BONDID Align=\"center\" Width=\"90\">证券代码</BONDID>"
      "<VOLUMN Type=\"number\" Align=\"center\" Width=\"90\">数量</VOLUMN>"
      "<PRICE Type=\"number\" Align=\"center\" Width=\"90\">价格</PRICE>"
      "<ABSSETTLEDATE Type=\"date\" Align=\"center\" Width=\"90\">竞买申报日</ABSSETTLEDATE>"
      "<ACCOUNTID Width=\"90\">账户</ACCOUNTID><FIRMID Align=\"center\" Width=\"90\">交易单元号</FIRMID>"
      "<STATUS Align=\"center\">状态</STATUS><ISAUTO Align=\"center\">是否自动</ISAUTO>"
      "<NICKED Align=\"center\">是否匿名</NICKED><MODE Align=\"center\">结算方式</MODE>"
      "<MINQTY Align=\"center\">最低成交量</MINQTY></Meta>";
  s.query.request = {3200, "", servlet::kQuery, false};
  // The layout names the same fields as the meta text above, in the same order; keep the two in
  // step. CancelText reads BONDID, ORDERNO and DATE by these names.
  s.query.layout = {Kept("NO"), Kept("DATE"), Kept("ORDERNO"), Translated("WAY", "AUCTION_WAY"), Kept("BONDID"),
                    Kept("VOLUMN"), Kept("PRICE"), Kept("ABSSETTLEDATE"), Kept("ACCOUNTID"), Kept("FIRMID"),
                    Translated("STATUS", "AUCTION_STATUS"),
                    Computed("ISAUTO", [](const ReplyRow& r) { return YesNo(r, "ISAUTO"); }),
                    Computed("NICKED", [](const ReplyRow& r) { return YesNo(r, "NICKED"); }),
                    Translated("MODE", "PAIR_SETTLEMODE"), Kept("MINQTY")};
  s.showOnLoad = false;
  s.buttonsOnTop = true;
  // The casts from TListForm hold because this spec is handed to TAuctionManageNext alone.
  s.buttons = {
      {"btnNew", "新增(&N)", "", false, "",
       [](TListForm& f, const AnsiString&) { static_cast<TAuctionManageNext&>(f).btnNewClick(nullptr); }},
      {"btDel", "撤销(&D)", "", true, "请选择一条报价数据！",
       [](TListForm& f, const AnsiString&) { static_cast<TAuctionManageNext&>(f).btDelClick(nullptr); }},
      {"btQuery", "刷新&R)", "", false, "",
       [](TListForm& f, const AnsiString&) { static_cast<TAuctionManageNext&>(f).btQueryClick(nullptr); }},
  };
  return s;
}

}  // namespace

TAuctionManageNext::TAuctionManageNext(QWidget* owner) : TListForm(ReservationSpec(), owner) {
  // The list is loaded as soon as the window is built, by the same path as the refresh button.
  Guard(this, [this] { btQueryClick(nullptr); });
}

// The leading digit and the participant's number are joined without a separator: participant 12345
// gives "112345".
AnsiString TAuctionManageNext::RequestText() { return "1" + GetParticipantIdOfUser(); }

void TAuctionManageNext::btQueryClick(QObject*) { Refresh(); }

// Opens the reservation entry (or brings it forward).
void TAuctionManageNext::btnNewClick(QObject*) {
  OpenOrActivateWindow(TAuctionInputForm::Key, [] { return static_cast<QWidget*>(new TAuctionInputForm()); }, true,
                       false);
}

AnsiString TAuctionManageNext::CancelText(const AnsiString& record) {
  // Security 123456 with auction number 7 gives "123456~7~" and then the day. A missing security
  // or number leaves its field empty, so the fields after it keep their places.
  return GetRootAttribute(record, "BONDID", "") + "~" + GetRootAttribute(record, "ORDERNO", "") + "~" +
         CompactDay(GetRootAttribute(record, "DATE", ""));
}

// Cancels the selected reservation: its row goes, then the list is loaded again.
void TAuctionManageNext::btDelClick(QObject*) {
  // The cancel text is built before WithdrawSelected is entered, whatever the selection. The list
  // is loaded again when that call returns true; otherwise it stays as it is.
  if (WithdrawSelected(*this, 1255, CancelText(SelectedRecord()))) RefreshData();
}
