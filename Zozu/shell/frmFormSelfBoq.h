// The own firm-quote list ("本方确定报价"): the trader's own firm quotes grouped by security,
// replaced wholly by every push. Resident: made hidden after login, closing hides it.
#pragma once

#include "AnsiString.h"
#include "ListForm.h"

class TFormSelfBoq : public TListForm {
  Q_OBJECT
 public:
  explicit TFormSelfBoq(QWidget* owner = nullptr);

  TXMLGrid* BoqGrid;

  // The pushed own firm quotes: records joined by "^", values by "~" in column order.
  void SelfBoqMsg(const AnsiString& text);
  void BoqGridFormat(TXMLGrid* Sender, const AnsiString& aFieldName, AnsiString& aVal);
};
