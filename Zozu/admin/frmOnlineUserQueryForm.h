// The online users window (在线用户查询): users of trader types X, Z, Q and W with their state
// and firm; 交易员信息 on a row shows that trader's data in the trader information viewer.
#pragma once

#include <functional>

#include "OnlineUserList.h"

class TOnlineUserQueryForm : public TOnlineUserListForm {
  Q_OBJECT
 public:
  explicit TOnlineUserQueryForm(QWidget* owner = nullptr);
  static constexpr const char* Key = "ZXYH";

  void TRADERINFOClick() { CommandClick(SelectedRecord()); }

 protected:
  void CommandClick(const AnsiString& record) override;
};

QWidget* CreateOnlineUserQueryForm();
