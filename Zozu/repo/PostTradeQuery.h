// The paged queries of the post-trade declarations: users of the roles M, S and J choose the
// repo-side and the reverse-repo-side participant, the others the counterparty, sent in both
// party items; for the others the date conditions move up into the row the side lists leave.
#pragma once

#include "PagedQueryForm.h"

class TPostTradeQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  explicit TPostTradeQuery(QuerySpec spec, QWidget* owner = nullptr);

 protected:
  void AfterReset() override;
};

// The spec every post-trade query starts from: its caption and command, the conditions (the
// hidden category, the security lists, the hidden participant type, the counterparty and the
// two sides, the status, the extra conditions, the date range) and the grid of its columns.
QuerySpec PostTradeQuerySpec(const AnsiString& caption, int command, std::vector<QueryCondition> securities,
                             std::vector<QueryCondition> extra);
