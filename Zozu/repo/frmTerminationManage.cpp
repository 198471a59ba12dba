/*
 * Describes as data a window of agreement repo contracts not yet due beside the firm's own
 * early-termination declarations. The shared post-trade description is extended with columns,
 * query and cancel, and TPostTradeManage runs it.
 */
#include "frmTerminationManage.h"

#include "frmTerminationManageAdd.h"

namespace {

// The tri-party window has a function of the same name; the unnamed namespace keeps the two apart
// at link time, so it must stay.
ManageSpec TerminationSpec() {
  ManageSpec m = PostTradeSpec("提前终止申报", "列表中为未到期质押式协议回购", "申报(&N)", "请选择一条到期合约记录！", TTerminationManageAdd::Key,
                               [] { return static_cast<QWidget*>(new TTerminationManageAdd()); });
  SetOwnDeclarations(m, "列表中为提前终止申报", {
      {"BOND_ID", "质押券代码"},
      {"BOND_NAME", "质押券简称"},
      {"BOND_NUM", "质押券数量（千元面额/份）", true},
      {"HG_RATIO", "实际折算比例（%）", true, true},
      {"OHG_TERM", "原回购期限（天）", true, true},
      {"OHG_RATE", "原回购利率（%）", true, true},
      {"OMATURITY_DATE", "原回购到期日"},
      {"OFIRST_SETTLE", "原回购首次成交金额"},
      {"INTEREST", "实际回购利息（元）"},
      {"HG_TERM", "实际回购期限", true, true},
      {"HG_RATE", "实际回购利率（%）", true, true},
      {"TAKE_DATE", "实际占款天数", true},
      {"ACTUAL_SETTLE", "实际结算金额（元）"},
      {"AHEADEND_DATE", "提前终止日期"},
      {"B_COMPANY", "正回购债券交易参与人简称"},
      {"B_TRADER", "正回购交易员代码"},
      {"B_ACCOUNTID", "正回购证券账户"},
      {"B_FIRMID", "正回购交易单元"},
      {"S_COMPANY", "逆回购债券交易参与人简称"},
      {"S_TRADER", "逆回购交易员代码"},
      {"S_ACCOUNTID", "原逆回购证券账户"},
      {"S_FIRMID", "原逆回购交易单元"},
      {"SB_STATUS", "申报状态"},
      {"OEXEC_DATE", "原成交日期", true},
      {"OEXEC_NO", "原成交编号"},
      {"COMMENT", "备注"},
  });
  m.own.query = 3125;
  m.own.cancelCommand = 1160;
  // A withdrawal here names the bond as well as the declaration number, in this order, where the
  // tri-party one sends the number alone.
  m.own.cancelFields = {"BOND_ID", "SB_NO"};
  return m;
}

}  // namespace

TTerminationManage::TTerminationManage(QWidget* owner) : TPostTradeManage(TerminationSpec(), "5", "W", owner) {}
