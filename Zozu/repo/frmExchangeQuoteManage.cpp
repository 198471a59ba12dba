/*
 * Sets up the management window for collateral exchanges: a list of contracts, from which a new
 * declaration is opened, and a list of the own declarations, which can be cancelled. Everything
 * particular to the exchange is put into one ManageSpec, and the inherited form works from it.
 */
#include "frmExchangeQuoteManage.h"

#include "frmExchangeQuoteManageAdd.h"

namespace {

ManageSpec ExchangeSpec() {
  // The key and the creator must both belong to TExchangeQuoteManageAdd. That window names this
  // one back through its openerKey, so the two keys depend on each other.
  ManageSpec m = PostTradeSpec("换券申报", "列表中为未到期质押式协议回购", "换券(&N)", "请选择一条合约记录！", TExchangeQuoteManageAdd::Key,
                               [] { return static_cast<QWidget*>(new TExchangeQuoteManageAdd()); });
  m.list.meta = ContractMeta(true);
  // Fields beginning with N describe the new collateral, and those beginning with O the contract
  // and collateral being replaced.
  SetOwnDeclarations(m, "列表中为换券申报", {
      {"NBOND_ID", "新质押券代码"},
      {"NBOND_NAME", "新质押券简称"},
      {"NBOND_NUM", "新质押券数量（千元面额/份）", true},
      {"NHG_RATIO", "新折算比例（%）", true, true},
      {"NDEAL_AMOUNT", "新券成交金额（元）"},
      {"HG_TERM", "回购期限（天）", true, true},
      {"HG_RATE", "回购利率（%）", true, true},
      {"MATURITY_DATE", "回购到期日"},
      {"SETTLE_DATE", "到期交收日"},
      {"OTAKE_DATE", "原始占款天数", true},
      {"B_COMPANY", "正回购债券交易参与人简称"},
      {"B_TRADER", "正回购交易员代码"},
      {"B_ACCOUNTID", "正回购证券账户"},
      {"B_FIRMID", "正回购交易单元"},
      {"S_COMPANY", "逆回购债券交易参与人简称"},
      {"S_TRADER", "逆回购交易员代码"},
      {"S_ACCOUNTID", "逆回购证券账户"},
      {"S_FIRMID", "逆回购交易单元"},
      {"COMMENT", "备注"},
      {"SB_STATUS", "申报状态"},
      {"OEXEC_DATE", "原成交日期"},
      {"OEXEC_NO", "原成交编号", true},
      {"OBOND_ID", "原质押券代码"},
      {"OBOND_NAME", "原质押券简称"},
      {"OBOND_NUM", "原质押券数量（千元面额）", true},
      {"ODEAL_AMOUNT", "原成交金额（元）"},
  });
  m.own.query = 3124;
  m.own.cancelCommand = 1156;
  m.own.cancelFields = {"NBOND_ID", "SB_NO"};
  return m;
}

}  // namespace

TExchangeQuoteManage::TExchangeQuoteManage(QWidget* owner) : TPostTradeManage(ExchangeSpec(), "4", "W", owner) {}
