#include "frmAppointManage.h"

#include "BondLists.h"
#include "Messages.h"
#include "XmlDom.h"
#include "frmAppoint.h"

namespace {

ListSpec AppointListSpec() {
  ListSpec s;
  s.caption = "指定交易";
  s.showOnLoad = false;       // loaded once, when it is made
  s.keepsLeftRecord = true;   // a second 撤销 repeats the appointed trade just withdrawn
  s.meta =
      "<Meta><ACCOUNTID Width=\"90\">证券账户</ACCOUNTID><FIRMID Align=\"center\" Width=\"90\">席位</FIRMID>"
      "<STATUS Align=\"center\" Width=\"90\" Visible=\"false\">状态</STATUS>"
      "<ORDERNO PK=\"ORDERNO\" Type=\"number\" Align=\"center\" Width=\"90\">指定编号</ORDERNO></Meta>";
  s.query.request.number = 3208;
  s.query.request.wait = false;
  s.query.layout = ReplyLayout::Of({"ACCOUNTID", "FIRMID", "STATUS", "ORDERNO"});
  s.buttons = {
      {"btnNew", "新增(&N)", "", false, "",
       [](TListForm& f, const AnsiString&) { static_cast<TAppointManageForm&>(f).btnNewClick(nullptr); }},
      {"btDel", "撤销(&D)", "", true, "请选择一条数据！",
       [](TListForm& f, const AnsiString&) { static_cast<TAppointManageForm&>(f).btDelClick(nullptr); }},
      {"btQuery", "刷新&R)", "", false, "",
       [](TListForm& f, const AnsiString&) { static_cast<TAppointManageForm&>(f).btQueryClick(nullptr); }},
  };
  return s;
}

}  // namespace

TAppointManageForm::TAppointManageForm(QWidget* owner) : TListForm(AppointListSpec(), owner) {
  Guard([this] { Refresh(); });  // a failure is shown without an owner
}

void TAppointManageForm::btQueryClick(QObject*) { Refresh(); }

void TAppointManageForm::btnNewClick(QObject*) { HandOver<TAppointForm>(TAppointForm::Key, {}); }

// Withdraws the selected appointed trade by its number; its row goes at once, the list is not
// asked again.
void TAppointManageForm::btDelClick(QObject*) {
  WithdrawSelected(*this, 1264, GetRootAttribute(SelectedRecord(), "ORDERNO", ""));
}
