// 询价明细查询: the requests for quote of the user's own participant, page by page (query 3003).
#pragma once

#include "PagedQueryForm.h"

class TRfqQueryForm : public TPagedQueryForm {
  Q_OBJECT
 public:
  explicit TRfqQueryForm(QWidget* owner = nullptr);
  static QuerySpec Spec();

  // Enter in the security fields moves on to the start date.
  void BOND_IDKeyDown(QObject* Sender, QKeyEvent* Key, bool& Handled);

 protected:
  // The page number is a whole number whatever the button.
  void CheckWindow(const AnsiString& sender) override;
  // Type "0" and the own participant always; the security code untrimmed.
  AnsiString RequestValue(const AnsiString& name) override;
};
