// The counterparty's answer to a credit-event settlement of its inbox (1224 confirms, 1225
// rejects), opened by the inbox under "CDSEventConfirm", on two pages: "基本条款", the contract
// read-only with the settlement's amount and route and the window's buttons at its foot, and
// "信用事件", the cash or physical settlement terms with the bonds to deliver.
#pragma once

#include "CreditEntries.h"

class QTabWidget;

class TCDSEventConfirm : public TCDSLifecycleConfirm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDSEventConfirm";
  static constexpr int ConfirmNo = 1224, RejectNo = 1225;
  explicit TCDSEventConfirm(QWidget* owner = nullptr);

  TbsSkinDateEdit* edtPayDate;
  TbsSkinCurrencyEdit* edtSettleAmount;
  TbsSkinEdit* edtPayWay;
  QTabWidget* bsSkinPageControl1;
  TbsSkinPanel* bsSkinPanel1;  // 基本条款
  TCDSEventPanel* bsSkinPanel2;  // 信用事件

  void FormShow(QObject* Sender) override;
  void StdSettleModeChange(QObject* Sender);

 protected:
  void Fill() override;
  std::vector<QWidget*> CheckedPanels() override { return {bsSkinPanel1, bsSkinPanel2}; }
};
