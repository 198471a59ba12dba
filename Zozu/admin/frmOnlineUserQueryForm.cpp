#include "frmOnlineUserQueryForm.h"

#include "HttpClient.h"
#include "QueryKit.h"
#include "XmlDom.h"

namespace {
OnlineUserSpec OnlineUserQuerySpec() {
  OnlineUserSpec s;
  s.caption = "在线用户查询";
  s.types = "XZQW";
  s.command = "TRADERINFO";
  s.commandCaption = "交易员信息";
  return s;
}
}  // namespace

TOnlineUserQueryForm::TOnlineUserQueryForm(QWidget* owner) : TOnlineUserListForm(OnlineUserQuerySpec(), owner) {
  setObjectName("TOnlineUserQueryForm");
}

std::function<void(const AnsiString&)>& TOnlineUserQueryForm::ShowTraderInfo() {
  static std::function<void(const AnsiString&)> show;
  return show;
}

// Not guarded here: a failure reaches the standard error box and the viewer stays closed.
void TOnlineUserQueryForm::CommandClick(const AnsiString& record) {
  const AnsiString user = GetRootAttribute(record, "USER_ID", "");
  http->SetParameter("cmd", "3075" + user);
  http->SetAsync(false);
  http->Send(kQueryServlet, "");
  const AnsiString info = http->GetResult();
  if (ShowTraderInfo()) ShowTraderInfo()(info);
}

QWidget* CreateOnlineUserQueryForm() { return new TOnlineUserQueryForm(); }
