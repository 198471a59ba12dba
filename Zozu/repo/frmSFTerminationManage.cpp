/*
 * Describes as data a window of tri-party contracts not yet due beside the firm's own
 * early-termination declarations. TerminationSpec starts from the shared post-trade description
 * and adds the columns, the query and the cancel; TSFPostTradeManage does the work. A new
 * declaration is opened through the entry form's key and factory.
 */
#include "frmSFTerminationManage.h"

#include "frmSFTerminationManageAdd.h"

namespace {

ManageSpec TerminationSpec() {
  ManageSpec m = SFPostTradeSpec("三方回购提前终止申报", "列表中为未到期三方回购", "提前终止(&N)", "请选择一条到期合约记录！",
                                 TSFTerminationManageAdd::Key,
                                 [] { return static_cast<QWidget*>(new TSFTerminationManageAdd()); });
  // Fields with a leading O hold the original terms next to the terminated ones, as OHG_RATE
  // beside HG_RATE. The 26 widths exceed the 23 columns named here by three.
  SetOwnDeclarations(m, "列表中为提前终止申报", {
      {"OHG_TERM", "原回购期限（天）", true, true},
      {"OHG_RATE", "原回购利率（%）", true, true, false},
      {"OMATURITY_DATE", "原回购到期日"},
      {"OFIRST_SETTLE", "回购金额(元)"},
      {"INTEREST", "提前终止回购利息（元）"},
      {"HG_TERM", "提前终止回购期限", true, true},
      {"HG_RATE", "提前终止回购利率（%）", true, true},
      {"TAKE_DATE", "实际占款天数(天)", true},
      {"ACTUAL_SETTLE", "提前终止结算金额（元）"},
      {"AHEADEND_DATE", "提前终止日期"},
      {"B_COMPANY", "正回购方债券交易参与人简称"},
      {"B_TRADER", "正回购方交易员代码"},
      {"B_ACCOUNTID", "正回购方证券账户"},
      {"B_FIRMID", "正回购方交易单元"},
      {"S_COMPANY", "逆回购方债券交易参与人简称"},
      {"S_TRADER", "逆回购方交易员代码"},
      {"S_ACCOUNTID", "原逆回购方证券账户"},
      {"S_FIRMID", "原逆回购方交易单元"},
      {"OEXEC_DATE", "原成交日期", true},
      {"OEXEC_NO", "原成交编号"},
      {"BASKET", "篮子编码"},
      {"COMMENT", "补充约定", false, false, false},
      {"SB_STATUS", "申报状态"},
  },
                     {80, 90, 90, 100, 100, 100, 120, 130, 110, 110, 100, 110, 90, 110, 110, 110, 110,
                      110, 110, 110, 110, 90, 90, 110, 110, 80});
  // Button names and the double-click setting are not assigned here, so they keep what the shared
  // description gave them.
  m.own.query = 3152;
  m.own.cancelCommand = 1186;
  m.own.cancelFields = {"SB_NO", ""};  // the number closed by "~"
  return m;
}

}  // namespace

TSFTerminationManage::TSFTerminationManage(QWidget* owner)
    : TSFPostTradeManage(TerminationSpec(), "5", "W", false, owner) {}
