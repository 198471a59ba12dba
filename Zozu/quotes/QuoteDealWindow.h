// What the deal confirmations on a firm quote share: the confirmation question, declaration
// 1003 and the success box with the window closed, and the board's focus as they close.
#pragma once

#include "FormBases.h"

class TQuoteDealWindow : public TKitForm {
  Q_OBJECT
 public:
  using TKitForm::TKitForm;
  // Asks "是否要成交该条报价信息？"; on OK sends the deal text as 1003 (a refusal raises), shows
  // "交易成功！" and closes the window. False when the user cancelled.
  bool ConfirmDeal(const AnsiString& text);
  void FormClose(QObject* Sender, TCloseAction& Action) override;
};
