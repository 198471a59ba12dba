// 三方回购协商成交申报查询 (SFPPBQUERY): the tri-party trade declarations of the conditions, page
// by page (query 3144); a double click shows the pledged bonds of the row last selected.
#pragma once

#include "SFQueries.h"

class TSFFirstBuyQuoteQuery : public TSFSidesQuery {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFPPBQUERY";
  explicit TSFFirstBuyQuoteQuery(QWidget* owner = nullptr);
  static QuerySpec Spec();

  // The STOCK_CODE text of the row last selected.
  AnsiString SelectedBonds;
  void XMLGridBoqDblClick();
  bool HandCursor() const { return hand_; }

 private:
  bool hand_ = false;
};
