// The counterparty's answer to a CDS negotiated-trade declaration of its trade inbox: the
// declaration on the contract pages, the own side completed and confirmed (1216) or the
// declaration rejected (1217). Opened by the inbox under "CDSTradeDeclearConfirm".
#pragma once

#include "CreditShapes.h"
#include "FormBases.h"

class TCDSTradeConfirmForm : public TKitForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSTradeDeclearConfirm";
  static constexpr int ConfirmNo = 1216, RejectNo = 1217;
  explicit TCDSTradeConfirmForm(QWidget* owner = nullptr);

  TCDSContractPages* PageControl2;
  AnsiString FMode;  // "OK" confirms, any other mode rejects
  const AnsiString& RequestNo() const { return FRequestNo; }

  // The inbox's hand-over: the mode, the captions and the own inputs first, then the row,
  // filled wholly or not at all; after a failed fill nothing can be sent.
  void Answer(const AnsiString& mode, const AnsiString& record);
  // Fills every page from an inbox row; raises (filling nothing) when a date does not convert.
  void LoadRecord(const AnsiString& record);
  void FormShow(QObject* Sender) override;
  void btn_commitClick(QObject* Sender) override;
  void SendConfirm();
  void SendReject();
  // Raises for a refused own field.
  bool CheckConfirmInput();
  // The 22 "~"-closed fields of 1216, line breaks removed.
  AnsiString ConfirmText();

  void edtPayModeChange(QObject* Sender);
  void StdSettleModeChange(QObject* Sender);
  void Product_YNChange(QObject* Sender);
  void oppProduct_YNChange(QObject* Sender);
  void TRADERIDChange(QObject* Sender);

 private:
  AnsiString FRequestNo;
};
