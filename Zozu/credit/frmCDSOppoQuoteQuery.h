// The CDS negotiated-trade declarations (3175, kind "d") page by page: by buyer and seller (or,
// outside the roles M, S and J, by counterparty), status and a range of declaration dates.
#pragma once

#include "CDSDeclarationQuery.h"

class TCDSOppoQuoteQuery : public TCDSDeclarationQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSOPPOQUERY";
  explicit TCDSOppoQuoteQuery(QWidget* owner = nullptr);
  static const CDSDeclarationKind& Kind();
};
