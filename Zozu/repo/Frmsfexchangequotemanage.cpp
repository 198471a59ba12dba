/*
 * Configures the list from which a collateral exchange is declared. ExchangeSpec starts from the
 * shared contract list and adds the own declarations with their query and withdrawal; the
 * constructor passes the result to TPostTradeManage with the two codes that select the contracts.
 */
#include "Frmsfexchangequotemanage.h"

#include "Frmsfexchangequotemanageadd.h"
#include "SFContracts.h"

namespace {

ManageSpec ExchangeSpec() {
  // The lambda creates the entry form when the list needs it; TSFExchangeQuoteManageAdd::Key is
  // its window key.
  ManageSpec m = SFContractSpec("三方回购换券申报", "换券(&N)", TSFExchangeQuoteManageAdd::Key,
                                [] { return static_cast<QWidget*>(new TSFExchangeQuoteManageAdd()); }, false);
  m.declarations = true;
  // The NBOND fields are the incoming bond, the OBOND fields the outgoing one.
  SetOwnDeclarations(m, "列表中为换券申报", {
      {"NBOND_ID", "换入质押券代码"},
      {"NBOND_NAME", "换入质押券简称"},
      {"NBOND_NUM", "换入质押券数量（千元面额）", true},
      {"NDEAL_AMOUNT", "回购金额（元）"},
      {"HG_TERM", "回购期限（天）", true, true},
      {"HG_RATE", "回购利率（%）", true, true},
      {"MATURITY_DATE", "回购到期日"},
      {"SETTLE_DATE", "到期交收日"},
      {"OTAKE_DATE", "原始占款天数", true},
      {"B_COMPANY", "正回购方债券交易参与人简称"},
      {"B_TRADER", "正回购方交易员代码"},
      {"B_ACCOUNTID", "正回购方证券账户"},
      {"B_FIRMID", "正回购方交易单元"},
      {"S_COMPANY", "逆回购方债券交易参与人简称"},
      {"S_TRADER", "逆回购方交易员代码"},
      {"S_ACCOUNTID", "逆回购方证券账户"},
      {"S_FIRMID", "逆回购方交易单元"},
      {"BASKET", "篮子编码"},
      {"SB_STATUS", "申报状态"},
      {"OEXEC_DATE", "原成交日期"},
      {"OEXEC_NO", "原成交编号", true},
      {"OBOND_ID", "换出质押券代码"},
      {"OBOND_NAME", "换出质押券简称"},
      {"OBOND_NUM", "换出质押券数量（千元面额）", true},
  },
                     {80, 90, 90, 90, 90, 130, 110, 100, 100, 100, 100, 100, 110, 110, 110, 110, 110,
                      110, 110, 110, 110, 80, 90, 90, 100, 100, 140});
  m.own.query = 3153;
  m.own.cancelCommand = 1190;
  // Declaration 123 is withdrawn with the text "123~".
  m.own.cancelFields = {"SB_NO"};
  m.own.cancelEnd = "~";
  return m;
}

}  // namespace

TSFExchangeQuoteManage::TSFExchangeQuoteManage(QWidget* owner)
    : TPostTradeManage(ExchangeSpec(), "4", "W", owner) {}
