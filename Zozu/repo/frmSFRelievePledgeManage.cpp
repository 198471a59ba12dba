/*
 * Describes as data a window of two lists: defaulted tri-party repo contracts, from which a
 * release declaration is started, and the firm's own release declarations, which can be withdrawn.
 * RelieveSpec assembles the whole description, and TSFPostTradeManage turns it into behaviour. The
 * entry form is joined on through its key and a factory function.
 */
#include "frmSFRelievePledgeManage.h"

#include "frmSFRelievePledgeManageAdd.h"

namespace {

ManageSpec RelieveSpec() {
  ManageSpec m = SFPostTradeSpec("三方回购解除质押申报", "列表中为已违约三方回购", "解除质押券质押(&N)", "请选择一条合约记录！",
                                 TSFRelievePledgeManageAdd::Key,
                                 [] { return static_cast<QWidget*>(new TSFRelievePledgeManageAdd()); });
  // 22 widths stand against the 19 columns named here, so three belong to columns that are not in
  // this list; keep that difference when adding or removing a column.
  SetOwnDeclarations(m, "列表中为解除质押申报", {
      {"HG_TERM", "回购期限（天）", true, true},
      {"HG_RATE", "回购利率（%）", true, true},
      {"MATURITY_DATE", "回购到期日"},
      {"TAKE_DATE", "实际占款天数(天)", true, false, false},
      {"HG_CHENGJIAO", "回购金额（元）"},
      {"NINTEREST", "回购利息(元)", false, false, false},
      {"B_COMPANY", "正回购方债券交易参与人简称"},
      {"B_TRADER", "正回购方交易员代码"},
      {"B_ACCOUNTID", "正回购方证券账户"},
      {"B_FIRM", "正回购方交易单元"},
      {"S_COMPANY", "逆回购方债券交易参与人简称"},
      {"S_TRADER", "逆回购方交易员代码"},
      {"OS_ACCOUNTID", "原逆回购方证券账户"},
      {"OS_FIRM", "原逆回购方交易单元"},
      {"ODEAL_DATE", "原成交日期"},
      {"OLD_TRADE_NO", "原成交编号", true, true},
      {"BASKET", "篮子编码"},
      {"COMMENT", "补充约定", false, false, false},
      {"SB_STATUS", "申报状态"},
  },
                     {80, 90, 90, 90, 90, 90, 120, 90, 90, 120, 120, 120, 120, 120, 120, 120, 120,
                      120, 90, 120, 120, 80});
  m.own.query = 3151;
  m.own.queryButton = "TeButton3";
  m.own.cancelButton = "TeButton2";
  m.own.cancelCommand = 1182;
  // The empty second entry closes the number with "~".
  m.own.cancelFields = {"SB_NO", ""};
  m.own.dblClickCancels = false;
  return m;
}

}  // namespace

TSFRelievePledgeManage::TSFRelievePledgeManage(QWidget* owner)
    : TSFPostTradeManage(RelieveSpec(), "3", "Y", false, owner) {}
