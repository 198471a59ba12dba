// The own participant's CDX intention quotes (3212), opened by the function code CDXYXSB:
// 新增 opens the entry window, 撤销 withdraws the selected quote (1269) after the question.
#pragma once

#include "ListForm.h"

class TCDXIntentionQuoteManageForm : public TListForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXYXSB";
  explicit TCDXIntentionQuoteManageForm(QWidget* owner = nullptr);
  // Reloads the list.
  Q_INVOKABLE void RefreshData();
  void btnNewClick(QObject* Sender);
  void btDelClick(QObject* Sender);
  void btQueryClick(QObject* Sender);

 protected:
  AnsiString RequestText() override;
};

// The texts of the intention quote codes: the index, the tenor and the investor type; a code
// outside its table is returned as it is.
AnsiString CDXIndexName(const AnsiString& code);
AnsiString CDXTenorText(const AnsiString& code);
AnsiString CDXInvestorText(const AnsiString& code);
// The code of a text of those tables; empty when the text is none of them (compared exactly).
AnsiString CDXIndexCode(const AnsiString& name);
AnsiString CDXTenorCode(const AnsiString& text);
AnsiString CDXInvestorCode(const AnsiString& text);
