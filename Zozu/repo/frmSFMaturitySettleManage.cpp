/*
 * Configures the list of contracts due today for repurchase; the button opens the entry window
 * that declares the chosen one.
 */
#include "frmSFMaturitySettleManage.h"

#include "frmSFMaturitySettleManageAdd.h"

namespace {

ManageSpec MaturitySettleSpec() {
  ManageSpec m = SFPostTradeSpec("三方回购到期购回申报", "", "确认(&N)", "请选择一条到期合约记录！",
                                 TSFMaturitySettleManageAdd::Key,
                                 [] { return static_cast<QWidget*>(new TSFMaturitySettleManageAdd()); });
  // The caption of EXEC_DATE gives trade date and first settlement date as one day, which is also
  // how the entry window fills them.
  m.list.meta = SFContractMeta({"S_COMPANYID", "S_ACCOUNTID", "S_FIRMID", "S_INVESTOR", "S_PRODUCTOR", "S_LIMIT"},
                               false,
                               {{"EXEC_DATE", "成交日期(首次结算日)"},
                                {"TAKE_DATE", "实际占款天数"},
                                {"ALLVALUE", "质押券担保价值合计"}},
                               {140, 90, 90, 90, 90, 90, 90, 110, 120, 140, 140, 120, 120, 120, 120, 120, 120, 140, 140,
                                140, 120, 120, 120, 100, 110, 140, 140, 140, 110, 110, 120, 60, 110, 140, 110, 90, 90});
  // This window shows contracts alone, so no columns, query or cancel command are set for own
  // declarations.
  m.declarations = false;
  return m;
}

}  // namespace

TSFMaturitySettleManage::TSFMaturitySettleManage(QWidget* owner)
    : TSFPostTradeManage(MaturitySettleSpec(), "1", "D", true, owner) {}
