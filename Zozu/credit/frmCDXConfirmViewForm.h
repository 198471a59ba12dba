// The long-form trade confirmation of one concluded CDX contract: both sides and every term of
// a contract row of the contract queries, read-only; its only action is 关闭(&C).
#pragma once

#include "FormBases.h"

class TCDXTerms;

class TCDXConfirmViewForm : public TKitForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXConfirmation";
  static inline const AnsiString OpenedCaption = "长格式交易确认书";
  explicit TCDXConfirmViewForm(QWidget* owner = nullptr);

  TCDXTerms* Terms;
  // Fills the window from a contract row, wholly or not at all: a date that does not convert
  // raises, and the window then shows its empty design state under its own caption.
  void LoadRecord(const AnsiString& record);
};

QWidget* CreateCDXConfirmViewForm();
// Opens (or brings forward) the one long-form window, fills it with the record and captions it;
// what fails is shown in the warning box.
void ShowCDXConfirmation(QWidget* opener, const AnsiString& record);
