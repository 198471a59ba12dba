// The CDS contracts of every day (3171, scope "A"), under CDSNOTSETTLEQUERY: by counterparty,
// with the export, the pop-up to the three lifecycle managers and the long form on a
// double-click.
#pragma once

#include "Frmcdsdealquery.h"

class TCDSNotSettleQuery : public TCDSDealQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSNOTSETTLEQUERY";
  explicit TCDSNotSettleQuery(QWidget* owner = nullptr);
  static QuerySpec Spec();
};

QWidget* CreateCDSNotSettleQuery();
