// 三方回购补券申报查询 (SFPATCHQUERY): the collateral top-up declarations of the conditions, page
// by page (query 3156); the old bond and the status are not chosen here.
#pragma once

#include "SFQueries.h"

class TSFPatchQuoteQuery : public TSFSidesQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFPATCHQUERY";
  explicit TSFPatchQuoteQuery(QWidget* owner = nullptr);
};
