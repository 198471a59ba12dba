// 协议回购成交申报查询 (FIRSTQUERY): the agreement repo trade declarations of the conditions,
// page by page (query 3120); users of the roles M, S and J choose the repo-side and the
// reverse-repo-side participant, the others the counterparty.
#pragma once

#include <map>

#include "PagedQueryForm.h"

class THGFirstBuyQuoteQuery : public TPagedQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "FIRSTQUERY";
  explicit THGFirstBuyQuoteQuery(QWidget* owner = nullptr);
  static QuerySpec Spec();
};

// The reply layout of a repo query: the fields in order, those named in tables shown through
// their code table, the others as they stand.
ReplyLayout RepoQueryReply(const std::vector<AnsiString>& fields, const std::map<AnsiString, AnsiString>& tables);
