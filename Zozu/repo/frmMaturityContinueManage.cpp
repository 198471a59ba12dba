/*
 * Sets up the rollover screen with two lists: contracts due today, from which a new rollover is
 * opened, and the firm's own rollover declarations, which can be cancelled. ContinueSpec fills one
 * ManageSpec for both and TPostTradeManage works from it.
 */
#include "frmMaturityContinueManage.h"

#include "frmMaturityContinueManageAdd.h"

namespace {

ManageSpec ContinueSpec() {
  // The factory makes a new entry form without an owner and is paired with that form's Key.
  ManageSpec m = PostTradeSpec("到期续做", "列表中为当日到期协议回购", "续做(&N)", "请选择一条合约记录！", TMaturityContinueManageAdd::Key,
                               [] { return static_cast<QWidget*>(new TMaturityContinueManageAdd()); });
  // Many columns pair an old and a new value, such as OHG_RATE with NHG_RATE. OS_TRADER is the one
  // column that sets a fifth value, false.
  SetOwnDeclarations(m, "列表中为到期续做申报", {
      {"BOND_ID", "质押券代码"},
      {"BOND_NAME", "质押券简称"},
      {"BOND_NUM", "质押券数量（千元面额/份）"},
      {"NSETTLE_RATIO", "新回购折算比例（%）"},
      {"SETTLE_INTEREST", "本期结算利息（元）"},
      {"OHG_TERM", "原回购期限（天）", true, true},
      {"NHG_TERM", "新回购期限（天）", true, true},
      {"OHG_RATE", "原回购利率（%）", true, true},
      {"NHG_RATE", "新回购利率（%）", true, true},
      {"NEXEC_DATE", "新回购成交日期"},
      {"OEND_DATE", "原回购到期日"},
      {"NEND_DATE", "新回购到期日"},
      {"OSETTLE_DATE", "原回购到期结算日"},
      {"NSETTLE_DATE", "新回购到期结算日"},
      {"OTAKE_DATE", "原实际占款天数", true},
      {"NTAKE_DATE", "新回购实际占款天数", true},
      {"NHG_CHENGJIAO", "新回购成交金额（元）"},
      {"INTEREST", "新应计利息（预估）（元）"},
      {"NSETTLE_AMOUNT", "新到期结算金额（预估）（元）"},
      {"B_COMPANY", "正回购债券交易参与人简称"},
      {"B_TRADER", "正回购交易员代码"},
      {"B_ACCOUNTID", "正回购证券账户"},
      {"B_FIRM", "正回购交易单元"},
      {"NS_COMPANY", "新逆回购债券交易参与人简称"},
      {"NS_TRADER", "新逆回购交易员代码"},
      {"S_ACCOUNTID", "逆回购证券账户"},
      {"S_FIRM", "逆回购交易单元"},
      {"OS_COMPANY", "原逆回购债券交易参与人简称"},
      {"OS_TRADER", "原逆回购交易员代码", false, false, false},
      {"SB_STATUS", "申报状态"},
      {"OEXEC_DATE", "原成交日期"},
      {"OEXEC_NO", "原成交编号", true},
      {"COMMENT", "备注"},
      {"ACCOUNTNAME", "正回购账户名称"},
  });
  m.own.query = 3122;
  m.own.cancelButton = "TeButton3";
  m.own.cancelCommand = 1148;
  m.own.cancelFields = {"BOND_ID", "SB_NO"};
  m.own.cancelQuestion = "是否要撤销该条申报数据？";
  return m;
}

}  // namespace

// The "2" sets this contract list apart from TMaturitySettleManage, which passes "1" with the same
// "D".
TMaturityContinueManage::TMaturityContinueManage(QWidget* owner)
    : TPostTradeManage(ContinueSpec(), "2", "D", owner) {}
