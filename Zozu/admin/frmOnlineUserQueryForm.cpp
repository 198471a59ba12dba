#include "frmOnlineUserQueryForm.h"

#include "HttpClient.h"
#include "QueryKit.h"
#include "TraderInfo.h"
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

// Not guarded here: a failure reaches the standard error box and the viewer stays closed.
void TOnlineUserQueryForm::CommandClick(const AnsiString& record) {
  const AnsiString user = GetRootAttribute(record, "USER_ID", "");
  http->SetAsync(false);
  ShowTraderInfo(http, user);
}

QWidget* CreateOnlineUserQueryForm() { return new TOnlineUserQueryForm(); }
