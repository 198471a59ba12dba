// 协议回购意向申报查询 (XYHGINTENTQUERY): the agreement repo intention declarations of the
// conditions, page by page (query 3118); users of the roles M, S and J choose the declaring
// participant, the others query their own.
#pragma once

#include "PagedQueryForm.h"

class THGIntentionQuoteQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "XYHGINTENTQUERY";
  explicit THGIntentionQuoteQuery(QWidget* owner = nullptr);
  static QuerySpec Spec();

 protected:
  AnsiString RequestValue(const AnsiString& name) override;
  void AfterReset() override;
};
