// The historical CDX contracts (3218, scope "A"), under CDXNOTSETTLEQUERY.
#pragma once

#include "Frmcdxdealquery.h"

class TCDXNotSettleQuery : public TCDXDealQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXNOTSETTLEQUERY";
  explicit TCDXNotSettleQuery(QWidget* owner = nullptr);
};

QWidget* CreateCDXNotSettleQuery();
