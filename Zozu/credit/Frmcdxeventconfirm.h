// The counterparty's answer to a CDX credit-event settlement of its inbox (1280 confirms, 1281
// rejects), opened by the inbox under "CDXEventConfirm": on the first page the contract with
// the settlement amount and payment route, on the second the declared settlement terms by the
// contract's settlement mode, all read-only. A confirmation also refuses the reserved
// characters in the first page's texts.
#pragma once

#include "Frmcdxlifecycleconfirm.h"

class QTabWidget;
class TCDSEventPanel;

class TCDXEventConfirm : public TCDXLifecycleConfirm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDXEventConfirm";
  explicit TCDXEventConfirm(QWidget* owner = nullptr);

  QTabWidget* bsSkinPageControl1;
  TbsSkinCurrencyEdit* edtSettleAmount;
  TbsSkinEdit* edtPayWay;
  TCDSEventPanel* bsSkinPanel3;

  void FormShow(QObject* Sender) override;
  void StdSettleModeChange(QObject* Sender);

 protected:
  void LoadOwn(const AnsiString& record) override;
  bool ConfirmAllowed() override;
};
