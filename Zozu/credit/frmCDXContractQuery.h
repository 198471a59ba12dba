// The CDX contract summary (3220): per trade date of a range the three rating buckets with
// their notional and weighted average price, and the day's notional.
#pragma once

#include "ListQueryForm.h"

class TCDXContractQuery : public TListQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXCONTRACTQUERY";
  explicit TCDXContractQuery(QWidget* owner = nullptr);

  TbsSkinDateEdit *DATE_START, *DATE_END;
  // False, after the date-order message, when nothing was sent.
  bool QuerySummary(std::vector<AnsiString>& records);
  void BtnQueryAllClick(QObject* Sender);

 protected:
  void QueryClick() override { BtnQueryAllClick(nullptr); }
};
