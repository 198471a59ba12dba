/*
 * Passes one constant description, with STATUS as its extra column, to the shared declaration
 * query and adds no behaviour; the description is built on the first call and then reused.
 */
#include "frmCDSOppoQuoteQuery.h"

const CDSDeclarationKind& TCDSOppoQuoteQuery::Kind() {
  static const CDSDeclarationKind kind{"CDS协商成交申报查询",
                                       "d",
                                       "FRONTFEE",
                                       {{"STATUS", "<STATUS Width=\"110\" Align=\"center\">申报状态</STATUS>"}},
                                       false,
                                       "XMLGridBoq",
                                       130};
  return kind;
}

TCDSOppoQuoteQuery::TCDSOppoQuoteQuery(QWidget* owner) : TCDSDeclarationQuery(Kind(), owner) {}
