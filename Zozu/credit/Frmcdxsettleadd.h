// The close-out of one open CDX contract (1282), opened by the close-out manager under
// "新增CDX合约了结申报" with the chosen contract: the own side is the contract's, the close-out
// date editable but not before the current date of the fill.
#pragma once

#include "CDXLifecycleEntry.h"

class TCDXSettleAddForm : public TCDXContractEntry {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "新增CDX合约了结申报";
  static constexpr int CommandNo = 1282;
  explicit TCDXSettleAddForm(QWidget* owner = nullptr);

  // The contract's direction, kept at the fill.
  AnsiString OwnDir;
  // The close-out date; raises.
  void Check() override;

 protected:
  void Fill() override;
  AnsiString Message() override;

 private:
  QDate today_;
};
