// 报价: the answer to a request for quote addressed to the own participant. The received-RFQ
// window opens it under "RfqResponse" and fills it from the RFQ; the trader types the price,
// the quantity, the account and the trading unit and sends the answer (1009) or, when the RFQ
// already carries an answer of this side, the changed answer (1010).
#pragma once

#include "Controls.h"
#include "FormBases.h"

class TSettlementBlock;

class TRfqResponseForm : public TKitForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "RfqResponse";
  explicit TRfqResponseForm(QWidget* owner = nullptr);

  // Directly on the window (filled from the RFQ record).
  TbsSkinEdit *BONDID, *edtNBondName, *ACCOUNTID, *VOLUME, *PRICE, *SBVOLUME, *REQUESTNO;
  TbsSkinComboBox* DIR;
  // On the panel.
  TbsSkinEdit* FIRMID;
  TLabel* FIRMIDLabel;
  TSettlementBlock* Settlement;

  // The RFQ already carries an answer price of this side: the answer goes as 1010.
  bool FModifyMode = false;
  // The code of the shown settlement place.
  const AnsiString& FPlaceCode() const;

  void BONDIDChange();
  // The checks in their order (each raises with its message); false, after the price warning,
  // when the price is empty.
  bool CheckAnswer();
  // The seven fields of the answer.
  AnsiString AnswerRequest();
  void btn_commitClick(QObject* Sender) override;
  Q_INVOKABLE void ACCOUNTIDChange(QObject* Sender) { (void)Sender; }

  static bool IsUpperLetter(const AnsiString& text);
};

QWidget* CreateRfqResponseForm();
// Opens or activates the window under "RfqResponse" and fills it from a received RFQ's record
// as the received-RFQ window does: the record, the answer mode, the answer quantity, the
// opposite direction, the settlement mode, the own account, the speed and place of the RFQ and
// the own trading unit last.
TRfqResponseForm* OpenRfqResponse(const AnsiString& record);
