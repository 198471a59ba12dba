/*
 * Describes the window that lists defaulted repo contracts and the firm's own pledge-release
 * declarations, and opens TRelievePledgeManageAdd for a selected contract. The description is
 * built once per window and handed to TPostTradeManage.
 */
#include "frmRelievePledgeManage.h"

#include "frmRelievePledgeManageAdd.h"

namespace {

ManageSpec RelievePledgeSpec() {
  ManageSpec m = PostTradeSpec("解除质押申报", "列表中为已违约质押式协议回购", "解除(&N)", "请选择一条合约记录！", TRelievePledgeManageAdd::Key,
                               [] { return static_cast<QWidget*>(new TRelievePledgeManageAdd()); });
  SetOwnDeclarations(m, "列表中为解除质押申报", {
      {"BOND_ID", "质押券代码"},
      {"BOND_NAME", "质押券简称"},
      {"BOND_NUM", "质押券数量（千元面额/份）", true},
      {"SETTLE_RATIO", "实际折算比例（%）", true},
      {"HG_TERM", "回购期限（天）", true, true},
      {"HG_RATE", "回购利率（%）", true, true},
      {"MATURITY_DATE", "回购到期日"},
      {"TAKE_DATE", "实际占款天数", true},
      {"HG_CHENGJIAO", "成交金额（元）"},
      {"SETTLE_INTEREST", "参考结算利息（元）"},
      {"B_COMPANY", "正回购债券交易参与人简称"},
      {"B_TRADER", "正回购交易员代码"},
      {"B_ACCOUNTID", "正回购证券账户"},
      {"B_FIRM", "正回购交易单元"},
      {"S_COMPANY", "逆回购债券交易参与人简称"},
      {"S_TRADER", "逆回购交易员代码"},
      {"OS_ACCOUNTID", "原逆回购证券账户"},
      {"OS_FIRM", "原逆回购交易单元"},
      {"SB_STATUS", "申报状态"},
      {"OEXEC_DATE", "原成交日期"},
      {"OEXEC_NO", "原成交编号", true},
      {"COMMENT", "备注"},
  });
  // These values are set after SetOwnDeclarations, so nothing that call puts into m.own can
  // replace them.
  m.own.query = 3123;
  m.own.queryButton = "TeButton3";
  m.own.cancelButton = "TeButton2";
  m.own.cancelCommand = 1152;
  // A cancel names the declaration by these two fields. SB_NO is not among the columns above, so
  // it is not visible in the list.
  m.own.cancelFields = {"BOND_ID", "SB_NO"};
  m.own.dblClickCancels = false;
  return m;
}

}  // namespace

TRelievePledgeManage::TRelievePledgeManage(QWidget* owner) : TPostTradeManage(RelievePledgeSpec(), "3", "Y", owner) {}
