/*
 * Lists the firm's traders and opens the windows that work on the chosen one. Fetch runs query
 * 3010 and parses the reply with one of two layouts, Loaded then adapts the buttons and the row
 * filter to the logged-in user's type, and RowSelected remembers the trader's code and name. The
 * click handlers check whether the action is allowed for that row before an Open method hands the
 * trader over. Two flags steer loading: afterChange_ picks the quiet reload and its layout, and
 * listed_ tells Loaded whether a list arrived.
 */
#include "Frmtradermanage.h"

#include "AdminCommon.h"
#include "BaseData.h"
#include "HttpClient.h"
#include "KitCommon.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "Frmlimitmanage.h"
#include "Frmtraderregist.h"
#include "frmTraderLimitQueryForm.h"

namespace {

// Columns wide enough for their titles (the Part gives the width of LASTSETTIME alone).
const char kMeta[] =
    "<Meta><MEMBERID Align=\"center\" Width=\"110\">债券交易参与人ID</MEMBERID>"
    "<TRADERID PK=\"TRADERID\" Align=\"center\" Width=\"80\">交易员代码</TRADERID>"
    "<NAME Align=\"center\" Width=\"80\">交易员名称</NAME><QLROLE Width=\"85\">交易员类型</QLROLE>"
    "<LBCBTRADERSTATUS Align=\"center\">状态</LBCBTRADERSTATUS><LASTSETTIME Width=\"85\">上次设置时间</LASTSETTIME>"
    "<CERTID Align=\"center\" Width=\"90\">证书ID</CERTID><MEMBER Align=\"center\" Width=\"110\">债券交易参与人</MEMBER>"
    "<CREATETIME Width=\"80\">开通时间</CREATETIME><ADDRESS Width=\"120\">地址</ADDRESS>"
    "<TELEPHONE Width=\"100\">联系电话</TELEPHONE><EMAIL Width=\"130\">电子邮件</EMAIL>"
    "<FAX>传真</FAX><CODE Visible=\"false\">CODE</CODE><PCRIGHTS Visible=\"false\">PCRIGHTS</PCRIGHTS>"
    "<RIGHTS Visible=\"false\">RIGHTS</RIGHTS><BUYRIGHTS Visible=\"false\">BUYRIGHTS</BUYRIGHTS>"
    "<SELLRIGHTS Visible=\"false\">SELLRIGHTS</SELLRIGHTS></Meta>";

// Every field trimmed but CERTID (also CERTID in the reload after a change); type and status
// become their captions.
ReplyLayout TraderLayoutWith(const ReplyField& certificate) {
  // The order is that of the fields in the reply, and FieldNames is derived from it, so moving an
  // entry changes both.
  return {Trimmed("MEMBERID"),  Trimmed("TRADERID"),  Trimmed("NAME"),     Translated("QLROLE", "ROLE"),
          Translated("LBCBTRADERSTATUS", "TRADER_STATUS"),                   Trimmed("CODE"),
          Trimmed("LASTSETTIME"), certificate,        Trimmed("MEMBER"),   Trimmed("CREATETIME"),
          Trimmed("ADDRESS"),   Trimmed("TELEPHONE"), Trimmed("EMAIL"),    Trimmed("FAX"),
          Trimmed("PCRIGHTS"),  Trimmed("RIGHTS"),    Trimmed("BUYRIGHTS"), Trimmed("SELLRIGHTS")};
}
// Built once on first use. FieldNames, the public Layout and the normal load all share this
// instance.
const ReplyLayout& TraderLayout() {
  static const ReplyLayout layout = TraderLayoutWith(Kept("CERTID"));
  return layout;
}
const ReplyLayout& ChangedTraderLayout() {
  static const ReplyLayout layout = TraderLayoutWith(Trimmed("CERTID"));
  return layout;
}

// The cast is unchecked. It holds because TraderManageSpec is passed on only by the constructor of
// TTraderManageForm, so the list form behind these buttons is of that class.
void Call(TListForm& f, void (TTraderManageForm::*action)()) { (static_cast<TTraderManageForm&>(f).*action)(); }

ListSpec TraderManageSpec() {
  ListSpec s;
  s.caption = "交易员管理";
  s.width = 700;
  s.height = 360;
  s.grid = "whXMLGrid";
  s.meta = kMeta;
  s.buttonsOnRight = true;
  // The third value is the role that ButtonWanted tests; "X" marks the two buttons that Loaded
  // switches on later.
  s.buttons = {
      {"TeButton2", "限额查询(&L)", "", false, "",
       [](TListForm& f, const AnsiString&) { Call(f, &TTraderManageForm::LimitQueryClick); }},
      {"TeButton3", "限额设置(&S)", "X", false, "",
       [](TListForm& f, const AnsiString&) { Call(f, &TTraderManageForm::LimitManageClick); }},
      {"TeButton1", "修  改(&M)", "X", false, "",
       [](TListForm& f, const AnsiString&) { Call(f, &TTraderManageForm::ModifyClick); }},
      {"TeButton8", "关  闭(&C)", "", false, "", [](TListForm& f, const AnsiString&) { f.close(); }},
  };
  return s;
}

}  // namespace

const ReplyLayout& TTraderManageForm::Layout() { return TraderLayout(); }

const std::vector<AnsiString>& TTraderManageForm::FieldNames() {
  static const std::vector<AnsiString> names = [] {
    // Taken from the layout and not typed a second time, so names and reply order cannot drift
    // apart. The lambda runs once, at the first call.
    std::vector<AnsiString> n;
    for (const ReplyField& f : TraderLayout().Fields()) n.push_back(f.name);
    return n;
  }();
  return names;
}

TTraderManageForm::TTraderManageForm(QWidget* owner) : TListForm(TraderManageSpec(), owner) {
  setObjectName("TTraderManageForm");
  // The day and time of the last change show whole.
  WidenToValues(Grid, {{"LASTSETTIME", kLongestMoment}});
}

std::vector<AnsiString> TTraderManageForm::Fetch() {
  // Cleared before the request, so a request that throws or an empty reply leaves no sign of the
  // earlier list.
  listed_ = false;
  http->SetParameter("cmd", "3010" + Trim(GetParticipantIdOfUser()));
  // The reload after a change goes out without the wait window that a normal load shows.
  if (afterChange_) {
    http->SendQuiet(kQueryServlet, "");
  } else {
    http->SetWaitForm("发送请求中", "请稍侯...");
    http->SendForm(kQueryServlet, "");
  }
  const AnsiString reply = http->GetResult();
  // "0" or a blank reply means no list. Returning before listed_ is set makes Loaded hide the two
  // administrator buttons.
  if (Trim(reply) == "0" || Trim(reply).empty()) return {};
  listed_ = true;
  return (afterChange_ ? ChangedTraderLayout() : TraderLayout()).Records(reply);
}

// Fetch reads afterChange_ while Refresh runs, so the flag has to be reset on both ways out;
// otherwise later ordinary loads would also run quietly and trim CERTID. The exception is passed
// on to the caller.
void TTraderManageForm::ReloadAfterChange() {
  afterChange_ = true;
  try {
    Refresh();
  } catch (...) {
    afterChange_ = false;
    throw;
  }
  afterChange_ = false;
}

bool TTraderManageForm::ButtonWanted(const ListButton& button) {
  // 修改 and 限额设置 stay hidden until a list is loaded for a user of type X.
  if (button.roles == "X") return false;
  return TListForm::ButtonWanted(button);
}

void TTraderManageForm::Loaded() {
  // Evaluated after each load, so the buttons disappear again when a later load brings no list.
  // Both must exist as objects although ButtonWanted refused them.
  const bool admin = listed_ && LoggedTraderType() == "X";
  Button("TeButton1")->setVisible(admin);
  Button("TeButton3")->setVisible(admin);
  if (LoggedTraderType() == "Z") {
    // Narrows the display to the user's own row; for the code T01 the filter reads TRADERID="T01".
    // The records themselves were all fetched.
    Grid->SetFilter("TRADERID=\"" + OwnTraderId() + "\"");
    Grid->Refresh();
  }
}

void TTraderManageForm::RowSelected(const AnsiString& record) {
  // Both values are handed to the limit windows, while the registration window receives the whole
  // selected record.
  SelectedTraderId = GetRootAttribute(record, "TRADERID", "");
  SelectedName = GetRootAttribute(record, "NAME", "");
}

void TTraderManageForm::RowDblClick(const AnsiString&) {
  if (HasSelection()) LimitQueryClick();
}

void TTraderManageForm::ModifyClick() {
  if (!HasSelection()) return;
  // A user may not change his own record, so the registration window is not opened for it.
  if (SelectedTraderId == OwnTraderId()) {
    ShowInfoOwned(this, "不能修改自己的信息!");
    return;
  }
  OpenTraderRegist();
}

void TTraderManageForm::LimitManageClick() {
  if (!HasSelection()) return;
  // The record holds the role as a caption, because the layout translated it; the comparison needs
  // the code. The status below is compared as a caption directly.
  const AnsiString role = BaseData().GetCodeOfCaption("ROLE", GetRootAttribute(SelectedRecord(), "QLROLE", ""), "");
  if (role == "Q") {
    ShowInfoOwned(this, "交易查询员不能设置限额!");
    return;
  }
  if (Trim(GetRootAttribute(SelectedRecord(), "LBCBTRADERSTATUS", "")) != "正常") {
    ShowInfoOwned(this, "只有状态为正常的交易员,才能设置限额!");
    return;
  }
  OpenLimitManage();
}

void TTraderManageForm::LimitQueryClick() {
  if (!HasSelection()) return;
  OpenTraderLimitQuery();
}

// The hand-overs to the windows of the chosen trader.
void TTraderManageForm::OpenTraderRegist() {
  HandOver<TTraderRegistForm>(TTraderRegistForm::Key, [this](TTraderRegistForm& w) { w.FillFrom(SelectedRecord()); });
}
// The limit list of the chosen trader. A list open for another trader turns to this one,
// after the unsaved-changes question when it holds changes.
void TTraderManageForm::OpenLimitManage() {
  const AnsiString key = TLimitManageForm::Key;
  // Asked before the window is requested, since that call creates a missing one and the difference
  // would be lost.
  const bool existed = WindowManager && WindowManager->GetWindow(key);
  auto* w = qobject_cast<TLimitManageForm*>(OpenOrActivateWindow(key, CreateLimitManageForm, false));
  if (!w) return;
  // When the window already shows this trader, the block is skipped and its unsaved changes stay
  // untouched; it is only brought up at the end.
  if (!existed || w->TRADERID->Text() != SelectedTraderId) {
    if (existed && w->Modified() && !ConfirmYesNo(w, w->EditSpec().closeQuestion)) {
      // The user declined to drop the changes, so the window comes up still showing the earlier
      // trader.
      OpenOrActivateWindow(key, CreateLimitManageForm, true);
      return;
    }
    w->TRADERID->SetText(SelectedTraderId);
    w->TRADERNAME->SetText(SelectedName);
    // Only a window that was already open holds another trader's rows and must reload. The
    // modified mark is cleared after that, as the old changes went with the rows.
    if (existed) {
      w->Refresh();
      w->SetModified(false);
    }
  }
  // Comes last, so that code and name are already in place when the window is brought up.
  OpenOrActivateWindow(key, CreateLimitManageForm, true);
}
void TTraderManageForm::OpenTraderLimitQuery() {
  const AnsiString key = TTraderLimitQueryForm::Key;
  const TWindowCreator creator = CreateTraderLimitQueryForm;
  const bool existed = WindowManager && WindowManager->GetWindow(key);
  auto* w = qobject_cast<TTraderLimitQueryForm*>(OpenOrActivateWindow(key, creator, false));
  if (!w) return;
  w->TRADERID->SetText(SelectedTraderId);
  // A user of type Z may query only his own limits, so the trader code is locked for him.
  w->TRADERID->setEnabled(LoggedTraderType() != "Z");
  // A window already open loads again for the new trader; a new one loads when first shown.
  if (existed) w->FormShow(w);
  OpenOrActivateWindow(key, creator, true);
}
