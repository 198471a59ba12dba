// The CDS contract summary (CDSCONTRACTQUERY, 3177): per trade date of a range the three rating
// buckets with their notional and weighted average rate, and the day's notional; and the core
// bond trading participants of the own participant (CORECOMPANYQUERY, 3176).
#pragma once

#include "ListQueryForm.h"

class TCDSContractQuery : public TListQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSCONTRACTQUERY";
  explicit TCDSContractQuery(QWidget* owner = nullptr);

  TbsSkinDateEdit *DATE_START, *DATE_END;
  void BtnQueryAllClick(QObject* Sender);

 protected:
  void QueryClick() override { BtnQueryAllClick(nullptr); }
};

class TCoreCompanyForm : public TListQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CORECOMPANYQUERY";
  explicit TCoreCompanyForm(QWidget* owner = nullptr);

  void BtnQueryAllClick(QObject* Sender);

 protected:
  void QueryClick() override { BtnQueryAllClick(nullptr); }
};
