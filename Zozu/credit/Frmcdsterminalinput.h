// The early termination of one open CDS contract (1218), opened by the early-termination manager
// under "新增CDS提前终止申报" with the chosen contract: the settlement amount, the payment route and
// the payment direction.
#pragma once

#include "CreditEntries.h"

class TCDSTerminalInputForm : public TCDSContractEntry {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "新增CDS提前终止申报";
  static constexpr int CommandNo = 1218;
  explicit TCDSTerminalInputForm(QWidget* owner = nullptr);

  TbsSkinDateEdit* edtPayDate;
  TbsSkinStdComboBox *edtPayWay, *edtPoint;
  TbsSkinEdit *edtSettleAmount, *oldNO, *hgDir;

  void FormShow(QObject* Sender) override;
  // The settlement amount; raises.
  void Check() override;
  void btn_commitClick(QObject* Sender) override;

 protected:
  void Fill() override;
  AnsiString Message() override;
};
