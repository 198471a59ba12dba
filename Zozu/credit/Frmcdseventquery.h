// The CDS credit-event declarations page by page (3175, kind "i"), under the function code
// CDSEVENTQUERY: by buyer and seller (or, outside the roles M, S and J, by counterparty), status
// and a range of declaration dates, with the export of every page.
#pragma once

#include "PagedQueryForm.h"

class TCDSEventQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSEVENTQUERY";
  explicit TCDSEventQuery(QWidget* owner = nullptr);
  static QuerySpec Spec();

 protected:
  AnsiString RequestValue(const AnsiString& name) override;
  void AfterReset() override;
};
