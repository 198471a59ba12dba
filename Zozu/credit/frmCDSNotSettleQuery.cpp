/*
 * Reuses the deal query's whole specification with its own caption and column meta, and runs it
 * with scope "A".
 */
#include "frmCDSNotSettleQuery.h"

#include "CreditShapes.h"

QuerySpec TCDSNotSettleQuery::Spec() {
  QuerySpec s = TCDSDealQueryForm::Spec();
  s.caption = "历史合约查询";
  s.meta = CdsContractMeta('H');
  return s;
}

TCDSNotSettleQuery::TCDSNotSettleQuery(QWidget* owner) : TCDSDealQueryForm(Spec(), "A", owner) {}

QWidget* CreateCDSNotSettleQuery() { return new TCDSNotSettleQuery(); }
