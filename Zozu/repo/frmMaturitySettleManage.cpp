/*
 * Sets up a single list of contracts due for settlement, with the own declarations switched off,
 * and opens TMaturitySettleManageAdd for the contract selected there.
 */
#include "frmMaturitySettleManage.h"

#include "frmMaturitySettleManageAdd.h"

namespace {

ManageSpec MaturitySettleSpec() {
  ManageSpec m = PostTradeSpec("回购到期确认", "", "确认(&N)", "请选择一条到期合约记录！", TMaturitySettleManageAdd::Key,
                               [] { return static_cast<QWidget*>(new TMaturitySettleManageAdd()); });
  m.list.width = 715;
  m.list.height = 405;
  m.list.meta = ContractMeta(false, "质押券数量（千元面额/份）");
  m.declarations = false;
  return m;
}

}  // namespace

TMaturitySettleManage::TMaturitySettleManage(QWidget* owner) : TPostTradeManage(MaturitySettleSpec(), "1", "D", owner) {}
