// 协议回购成交查询 (TPSHGCJJLCX, EXCEQUERY): the agreement repo deals of the conditions, page by
// page (query 3128); users of the roles M, S and J choose the repo and the reverse-repo
// participant, the others the counterparty and the deal number.
#pragma once

#include "PagedQueryForm.h"

class TNegoHGQueryForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "TPSHGCJJLCX";
  static inline const AnsiString DealKey = "EXCEQUERY";
  explicit TNegoHGQueryForm(QWidget* owner = nullptr);
  static QuerySpec Spec();
};
