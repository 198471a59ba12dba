/*
 * Turns the own storage query into the client one by taking the spec of TStoreQueryForm and
 * changing only what differs. The extra request field is a marker name that RequestValue answers
 * itself, leaving the other names to the base class.
 */
#include "frmCustomerStoreQueryForm.h"

#include <QAction>

#include "frmStoreQueryForm.h"

namespace {

// The request's last field: the client declarations.
const AnsiString kClientMarker = "#CLIENT";

}  // namespace

QuerySpec TCustomerStoreQueryForm::Spec() {
  QuerySpec s = TStoreQueryForm::Spec();
  s.caption = "客户质押券出入库查询";
  s.requestOrder.push_back(kClientMarker);
  std::vector<ReplyField> fields = s.reply.Fields();
  fields.push_back(Translated("DEAL_TYPE", "DEAL_TYPE"));
  s.reply = ReplyLayout(std::move(fields));
  // The own query's columns with the declared quantity and the declaration type.
  const AnsiString quantity = "<QTY Type=\"number\" Align=\"right\" Width=\"100\">数量</QTY>";
  // The column is found by its exact text. If the own query's QTY column is worded differently,
  // nothing is replaced, and the grid gets no DEAL_TYPE column although the reply layout still has
  // the field.
  const size_t at = s.meta.find(quantity);
  if (at != AnsiString::npos)
    s.meta.replace(at, quantity.size(),
                   "<QTY Type=\"number\" Align=\"right\" Width=\"100\">申报数量</QTY>"
                   "<DEAL_TYPE Align=\"center\" Width=\"100\">申报类型</DEAL_TYPE>");
  s.infoFromMouseRow = true;
  return s;
}

TCustomerStoreQueryForm::TCustomerStoreQueryForm(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  Paging->NotIntegerMessage = "页码输入不合法，请重新输入!";
  I1->setObjectName(QStringLiteral("BondInfo"));
  I1->setText(QStringLiteral(u"证券信息"));
}

AnsiString TCustomerStoreQueryForm::RequestValue(const AnsiString& name) {
  return name == kClientMarker ? AnsiString("1") : TPagedQueryForm::RequestValue(name);
}
