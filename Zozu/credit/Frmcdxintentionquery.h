// The paged query of the CDX intention quotes (3213), opened by the function code
// CDXYXSBQUERY: status, index and tenor conditions, the two hidden dates on the server date.
#pragma once

#include "PagedQueryForm.h"

class TfrmCDXIntentionQuery1 : public TPagedQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXYXSBQUERY";
  explicit TfrmCDXIntentionQuery1(QWidget* owner = nullptr);
  static QuerySpec Spec();

 protected:
  AnsiString RequestValue(const AnsiString& name) override;
  void AfterReset() override;
};
