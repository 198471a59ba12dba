// The answer to one credit application: "OK" confirms it (1204, behind the wait window), any
// other mode rejects it (1205). The applicant and the date are shown read-only beside the own
// trader and firm.
#pragma once

#include "AnswerForm.h"

class TbsSkinDateEdit;
class TbsSkinEdit;

class TSFSXConfirm : public TAnswerForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "SFSXConfirm";
  explicit TSFSXConfirm(QWidget* owner = nullptr);

  TbsSkinEdit *edtOppCompanyID, *edtOppName, *edtOppTraderID, *edtOppCompany;
  TbsSkinEdit *edtTradeID, *edtTradeName, *edtCompany, *edtComanyName;
  TbsSkinDateEdit* DEAL_DATE;
  // The number of the application loaded last.
  AnsiString OrderNo;

  AnsiString RequestText(bool accept) override;
  void btn_commitClick(QObject* Sender) override;

 protected:
  void LoadRecord(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;
};
