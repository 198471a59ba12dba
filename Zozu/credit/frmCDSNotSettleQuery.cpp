#include "frmCDSNotSettleQuery.h"

QuerySpec TCDSNotSettleQuery::Spec() {
  QuerySpec s = TCDSDealQueryForm::Spec();
  s.caption = "历史合约查询";
  s.queryButton = {"BtnQuery", "查询(&Q)"};
  s.resetButton = {"BtnClear", "重置(&R)"};
  return s;
}

TCDSNotSettleQuery::TCDSNotSettleQuery(QWidget* owner) : TCDSDealQueryForm(Spec(), "A", owner) {}

QWidget* CreateCDSNotSettleQuery() { return new TCDSNotSettleQuery(); }
