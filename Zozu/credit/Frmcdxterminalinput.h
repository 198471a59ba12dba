// The early termination of one open CDX contract (1274), opened by the early-termination
// manager under "新增CDX提前终止申报" with the chosen contract: the settlement amount, the
// payment route and the payment direction.
#pragma once

#include "CDXLifecycleEntry.h"

class TCDXTerminalInputForm : public TCDXContractEntry {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "新增CDX提前终止申报";
  static constexpr int CommandNo = 1274;
  explicit TCDXTerminalInputForm(QWidget* owner = nullptr);

  TbsSkinStdComboBox *edtPayWay, *edtPoint;
  TbsSkinEdit* edtSettleAmount;

  void FormShow(QObject* Sender) override;
  // The settlement amount; raises.
  void Check() override;

 protected:
  AnsiString Message() override;
};
