/*
 * Configures the window that lists the contracts due today together with the firm's own rollover
 * declarations. ContinueSpec() describes both lists, the entry window behind the button and the
 * cancel command; TSFPostTradeManage is given the result.
 */
#include "frmSFMaturityContinueManage.h"

#include "frmSFMaturityContinueManageAdd.h"

namespace {

ManageSpec ContinueSpec() {
  // The key and the factory must belong to the same entry class. The factory creates the window
  // with no owner, so whoever calls it takes charge of its lifetime.
  ManageSpec m = SFPostTradeSpec("三方回购到期续做", "列表中为当日到期三方回购", "续做(&N)", "请选择一条合约记录！",
                                 TSFMaturityContinueManageAdd::Key,
                                 [] { return static_cast<QWidget*>(new TSFMaturityContinueManageAdd()); });
  m.list.meta = SFContractMeta({"S_COMPANYID", "S_COMPANY", "S_TRADER", "S_ACCOUNTID", "S_FIRMID", "S_NAME",
                                "S_INVESTOR", "S_PRODUCTOR", "S_LIMIT", "BASKET"},
                               true,
                               {{"B_NAME", "正回购方证券账户名称"},
                                {"S_NAME", "逆回购方证券账户名称"},
                                {"ALLVALUE", "质押券担保价值合计"}},
                               {90, 60, 60, 90, 75, 90, 90, 94, 90, 110, 90, 110, 110, 110, 110, 110, 110, 110, 110,
                                110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 170, 60, 60, 110, 110, 60, 90, 72});
  m.contractLayout = SFContractLayout(true);
  // Old and new values of a term stand side by side, O for the contract and N for the rollover, as
  // in OHG_TERM and NHG_TERM, so a declaration can be compared with what it renews.
  SetOwnDeclarations(m, "列表中为到期续做申报", {
      {"SETTLE_INTEREST", "本期结算利息（元）"},
      {"OHG_TERM", "原回购期限（天）", true, true},
      {"NHG_TERM", "续做期限（天）", true, true},
      {"OHG_RATE", "原回购利率（%）", true, true},
      {"NHG_RATE", "续做利率（%）", true, true},
      {"NEXEC_DATE", "续做日期"},
      {"OEND_DATE", "原回购到期日"},
      {"NEND_DATE", "续做回购到期日"},
      {"OSETTLE_DATE", "原回购到期结算日"},
      {"NSETTLE_DATE", "续做到期结算日"},
      {"OTAKE_DATE", "原实际占款天数(天)", true},
      {"NTAKE_DATE", "续做实际占款天数(天)", true},
      {"NHG_CHENGJIAO", "续做金额（元）"},
      {"INTEREST", "续做利息（元）"},
      {"NSETTLE_AMOUNT", "续做到期结算金额（元）"},
      {"B_COMPANY", "正回购方债券交易参与人简称"},
      {"B_TRADER", "正回购方交易员代码"},
      {"B_ACCOUNTID", "正回购方证券账户"},
      {"B_FIRM", "正回购方交易单元"},
      {"NS_COMPANY", "新逆回购方债券交易参与人简称"},
      {"NS_TRADER", "新逆回购方交易员代码"},
      {"S_ACCOUNTID", "逆回购方证券账户", false, false, false},
      {"S_FIRM", "逆回购方交易单元", false, false, false},
      {"OS_COMPANY", "原逆回购方债券交易参与人简称", false, false, false},
      {"OS_TRADER", "原逆回购方交易员代码", false, false, false},
      {"OEXEC_DATE", "原成交日期"},
      {"OEXEC_NO", "原成交编号", true},
      {"BASKET", "篮子编码"},
      {"COMMENT", "补充约定"},
      {"SB_STATUS", "申报状态"},
  },
                     {90, 90, 90, 110, 100, 100, 100, 100, 110, 100, 100, 110, 110, 110, 110, 130, 160,
                      170, 110, 110, 110, 110, 110, 110, 110, 110, 110, 110, 90, 90, 90, 90, 90});
  m.own.query = 3148;
  m.own.cancelButton = "TeButton3";
  // A cancel identifies the declaration by SB_NO, so the rows of query 3148 have to carry that
  // field.
  m.own.cancelCommand = 1178;
  m.own.cancelFields = {"SB_NO"};  // the number alone
  m.own.cancelQuestion = "是否要撤销该条申报数据？";
  return m;
}

}  // namespace

// Kind "2" selects the contracts for rollover; the repurchase window shares this base class and
// the state "D" but passes "1".
TSFMaturityContinueManage::TSFMaturityContinueManage(QWidget* owner)
    : TSFPostTradeManage(ContinueSpec(), "2", "D", true, owner) {}
