// 三方回购成交查询 (SFEXCEQUERY): the tri-party repo deals of the conditions, page by page (query
// 3157); users of the roles M, S and J choose both sides, the others the counterparty and a deal
// number, which is checked when its field is left.
#pragma once

#include "SFQueries.h"

class TSFNegoHGQueryForm : public TSFSidesQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFEXCEQUERY";
  explicit TSFNegoHGQueryForm(QWidget* owner = nullptr);
  static QuerySpec Spec();

  TbsSkinEdit* edtExceNo;
  // Empties the deal number and shows why when it is no integer above 0 (empty and "0" pass).
  void edtExceNoExit();
};
