/*
 * Shows two lists side by side in one window: today's reservations above and today's declarations
 * below. The upper one is the form's own list, loaded through Refresh with the text from
 * RequestText; the lower one is added by the constructor and loaded by TeButton2Click. A
 * reservation is handed as a record to TAuctionInputModify, which declares it, and a declaration
 * is cancelled in place. Refreshing loads the upper list first, then the lower.
 */
#include "frmAuctionManage.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "BaseData.h"
#include "BondLists.h"
#include "HttpClient.h"
#include "KitCommon.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmAuctionInputModify.h"
#include "frmAuctionManageNext.h"

namespace {

const char kNoRecord[] = "请选择一条报价数据！";

// The columns both lists share (fields 1 to 14).
AnsiString SharedColumns() {
  // A column added here appears in both lists and moves the columns each of them appends after
  // these.
  return "<NO PK=\"NO\" Visible=\"false\">记录编号</NO><DATE Type=\"date\" Align=\"center\">竞买预约日</DATE>"
         "<ORDERNO Type=\"number\" Align=\"center\" Width=\"90\">竞买编号</ORDERNO>"
         "<WAY Align=\"center\" Width=\"100\">竞买方式</WAY><BONDID Align=\"center\" Width=\"90\">证券代码</BONDID>"
         "<VOLUMN Type=\"number\" Align=\"center\" Width=\"90\">数量</VOLUMN>"
         "<PRICE Type=\"number\" Align=\"center\" Width=\"90\">价格</PRICE>"
         "<SETTLEDATE Type=\"date\" Align=\"center\" Width=\"90\">竞买申报日</SETTLEDATE>"
         "<ACCOUNTID Width=\"90\">账户</ACCOUNTID><FIRMID Align=\"center\" Width=\"90\">交易单元号</FIRMID>"
         "<STATUS Align=\"center\" Visible=\"false\">预约状态</STATUS><ISAUTO Align=\"center\">是否自动</ISAUTO>"
         "<NICKED Align=\"center\">是否匿名</NICKED><MODE Align=\"center\">结算方式</MODE>";
}

// The shown value of a field: ways, settlement modes (and the reservations' status) by their
// captions, the flags as 是/否.
void ShowCaptions(const AnsiString& field, AnsiString& value, bool status) {
  const AnsiString name = Trim(field);
  if (name == "WAY") value = BaseData().GetCaption("AUCTION_WAY", Trim(value), "");
  if (name == "MODE") value = BaseData().GetCaption("PAIR_SETTLEMODE", Trim(value), "");
  // Only the upper list passes true for status; in the lower one the value stays as it came.
  if (name == "STATUS" && status) value = BaseData().GetCaption("AUCTION_STATUS", Trim(value), "");
  // Just "Y" is shown as 是; anything else, an empty value included, becomes 否.
  if (name == "ISAUTO" || name == "NICKED") value = value == "Y" ? "是" : "否";
}

// The cast holds because ManageSpec, whose buttons use it, is given only to TAuctionManage's
// constructor.
TAuctionManage& Self(TListForm& f) { return static_cast<TAuctionManage&>(f); }

ListSpec ManageSpec() {
  ListSpec s;
  s.caption = "当日竞买管理";
  s.width = 900;
  s.height = 520;
  s.meta = "<Meta>" + SharedColumns() + "<MINQTY Align=\"center\">最低成交量</MINQTY></Meta>";
  s.query.request = {3207, "", servlet::kQuery, false};
  s.query.fieldRows = true;
  // The constructor loads both lists itself, so showing the window need not ask again.
  s.showOnLoad = false;
  s.buttonsOnTop = true;
  s.buttons = {
      {"TeButton1", "刷新(&R)", "", false, "", [](TListForm& f, const AnsiString&) { Self(f).TeButton1Click(nullptr); }},
      {"TeThemeButton1", "转申报(&N)", "", false, "",
       [](TListForm& f, const AnsiString&) { Self(f).TeThemeButton1Click(nullptr); }},
  };
  return s;
}

}  // namespace

TAuctionManage::TAuctionManage(QWidget* owner) : TListForm(ManageSpec(), owner) {
  // This is for display. TAuctionInputModify::LoadRecord looks WAY and MODE up by their codes, so
  // the records themselves must keep the codes.
  Grid->OnFormat = [](TXMLGrid*, const AnsiString& field, AnsiString& value) { ShowCaptions(field, value, true); };
  Grid->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString&) {
    Guard(this, [this] { TeThemeButton1Click(nullptr); });
  };
  auto* upper = new TLabel(ImagePanel1, "bsSkinStdLabel1");
  upper->SetCaption("列表中为预约当日竞买");
  Body->insertWidget(0, upper);
  // AddSecondList hands back the lower list's bar here, and the cancel button is placed in it.
  QHBoxLayout* lowerBar = nullptr;
  XMLGrid2 = AddSecondList(*this, "XMLGrid2",
                           "<Meta>" + SharedColumns() +
                               "<AMOUNT Align=\"center\">当前笔数</AMOUNT><BESTPRICE Align=\"center\">最优价</BESTPRICE>"
                               "<MINQTY Align=\"center\">最低成交量</MINQTY></Meta>",
                           "列表中为当日竞买申报", &lowerBar);
  TeButton3 = new TbsSkinButton(ImagePanel1, "TeButton3");
  TeButton3->SetCaption("撤销(&D)");
  TeButton3->OnClick = [this](QObject* s) { Guard(this, [&] { TeButton3Click(s); }); };
  lowerBar->addWidget(TeButton3);
  XMLGrid2->OnFormat = [](TXMLGrid*, const AnsiString& field, AnsiString& value) { ShowCaptions(field, value, false); };
  // Keeps the record of the row last selected for SelectedDeclaration.
  XMLGrid2->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) { declaration_ = record; };
  XMLGrid2->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString&) {
    Guard(this, [this] { TeButton3Click(nullptr); });
  };
  // Comes last because loading needs XMLGrid2 and the format handlers in place.
  TeButton1Click(nullptr);
}

// Limits the reservations to the participant of the logged-in user.
AnsiString TAuctionManage::RequestText() { return GetParticipantIdOfUser(); }

void TAuctionManage::QueryReservations() { Refresh(); }

void TAuctionManage::TeButton1Click(QObject*) {
  QueryReservations();
  TeButton2Click(nullptr);
}

void TAuctionManage::TeButton2Click(QObject*) {
  try {
    // The command, "0" and the participant's ID are joined without separators: for ID A01 the text
    // is 32000A01.
    LoadRows(http, XMLGrid2, "3200" + AnsiString("0") + GetParticipantIdOfUser());
  } catch (const std::exception& e) {
    // A failure ends here as a message, so it neither leaves the constructor nor breaks off a
    // refresh.
    ShowException(e);
  }
}

void TAuctionManage::TeThemeButton1Click(QObject*) {
  const AnsiString record = CurrentRecordOf(Grid);
  if (record.empty()) {
    ShowInfoOwned(this, kNoRecord);
    return;
  }
  // A window already open is used again, and LoadRecord then replaces what it showed.
  auto* entry = qobject_cast<TAuctionInputModify*>(OpenOrActivateWindow(
      TAuctionInputModify::Key, [] { return static_cast<QWidget*>(new TAuctionInputModify()); }, true, false));
  if (entry) entry->LoadRecord(record);
}

// Cancels the selected declaration by security, number and reservation day; its row goes, the
// lists are not asked again.
void TAuctionManage::TeButton3Click(QObject*) {
  // Read again from the grid at the click, since the record kept at the last selection may belong
  // to a row that has gone.
  declaration_ = CurrentRecordOf(XMLGrid2);
  if (declaration_.empty()) {
    ShowInfoOwned(this, kNoRecord);
    return;
  }
  // The record's key text is built by TAuctionManageNext, so both windows name a cancelled auction
  // in the same way.
  WithdrawRecord(*this, XMLGrid2, declaration_, 1257, TAuctionManageNext::CancelText(declaration_));
}
