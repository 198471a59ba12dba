// 三方回购意向申报查询 (SFINTENTQUERY): the tri-party intention quotes of the conditions, page by
// page (query 3142); users of the roles M, S and J choose the participant, the others query
// their own.
#pragma once

#include "PagedQueryForm.h"

class TSFIntentionQuoteQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFINTENTQUERY";
  explicit TSFIntentionQuoteQuery(QWidget* owner = nullptr);
  static QuerySpec Spec();

 protected:
  void AfterReset() override;
};
