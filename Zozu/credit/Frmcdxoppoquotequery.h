// The paged query of the CDX negotiated-trade declarations (3219, kind "d"), opened by the
// function code CDXOPPOQUERY: status, buyer and seller (roles M, S, J) or one counterparty,
// and a date range.
#pragma once

#include "PagedQueryForm.h"

class TCDXOppoQuoteQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXOPPOQUERY";
  explicit TCDXOppoQuoteQuery(QWidget* owner = nullptr);
  static QuerySpec Spec();

 protected:
  AnsiString RequestValue(const AnsiString& name) override;
};
