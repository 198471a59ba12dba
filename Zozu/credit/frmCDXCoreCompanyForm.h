// The core dealers of the own participant for CDX trading (3176 + participant ID).
#pragma once

#include "ListQueryForm.h"

class TCDXCoreCompanyForm : public TListQueryForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXCORECOMPANYQUERY";
  explicit TCDXCoreCompanyForm(QWidget* owner = nullptr);

  std::vector<AnsiString> QueryCoreDealers();
  void BtnQueryAllClick(QObject* Sender);

 protected:
  void QueryClick() override { BtnQueryAllClick(nullptr); }
};
