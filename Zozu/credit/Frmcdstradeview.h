// One own CDS negotiated-trade declaration read-only on the contract pages, opened by the
// declaration list under "TCDSTradeView": mode "OK" only shows it, mode "REJECT" sends its
// cancellation (1215) and refreshes the list.
#pragma once

#include "CreditShapes.h"
#include "FormBases.h"

class TCDSTradeViewForm : public TKitForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "TCDSTradeView";
  static constexpr int CancelNo = 1215;
  explicit TCDSTradeViewForm(QWidget* owner = nullptr);

  TCDSContractPages* PageControl2;
  // "OK" views; "REJECT" cancels. Set before the record is loaded.
  AnsiString Mode;
  const AnsiString& ExecNo() const { return execNo_; }

  // Fills the window from a list record, wholly or not at all: the window is first brought
  // back to its design state, and after a failed fill the commit stays disabled.
  void LoadRecord(const AnsiString& record);
  void FormShow(QObject* Sender) override;
  void btn_commitClick(QObject* Sender) override;
  void SendCancel();

  void edtPayModeChange(QObject* Sender);
  void StdSettleModeChange(QObject* Sender);
  void Product_YNChange(QObject* Sender);
  void TRADERIDChange(QObject* Sender);

 private:
  void Reset();
  AnsiString execNo_;
};
