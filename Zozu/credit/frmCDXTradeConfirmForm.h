// The counterparty's answer to a CDX negotiated-trade declaration of its inbox: the declared
// terms read-only, the own side's accounts, bank and contact data typed in, and either the
// confirmation (1272, behind the wait window) or the rejection (1273, synchronous).
#pragma once

#include "AnswerForm.h"

class TCDXTerms;

class TCDXTradeConfirmForm : public TAnswerForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXTradeDeclearConfirm";
  explicit TCDXTradeConfirmForm(QWidget* owner = nullptr);

  TCDXTerms* Terms;
  // The declaration's start date and original deal number, hidden: never shown or sent.
  TbsSkinDateEdit* edtOldDate;
  TbsSkinEdit* OldNo;
  const AnsiString& RequestNo() const { return FRequestNo; }
  // The inbox's hand-over: the fill, then the mode, the caption and the own side's inputs.
  void Answer(const AnsiString& mode, const AnsiString& record);
  // The confirmation's checks of the own side; raises at the first failure.
  void Check() override;
  static bool IsAlphaNumeric(const AnsiString& text);
  AnsiString RequestText(bool accept) override;
  void btn_commitClick(QObject* Sender) override;
  void FormShow(QObject* Sender) override;

 protected:
  void LoadRecord(const AnsiString& record) override;

 private:
  AnsiString FRequestNo;
};
