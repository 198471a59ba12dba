// The credit-event settlement of one open CDX contract (1278), opened by the credit-event
// manager under "新增CDX信用事件申报" with the chosen contract: on the first page the contract
// with the settlement amount and payment route; on the second, by the contract's settlement
// mode, the deliverable obligations with the bonds to deliver (physical) or the agreed recovery
// rate (any other mode), and in every mode the settlement reference entity and the
// supplementary terms.
#pragma once

#include "CDXLifecycleEntry.h"

class QTabWidget;
class TCDSEventPanel;
class TXMLGrid;

class TCDXEventSettleAdd : public TCDXContractEntry {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "新增CDX信用事件申报";
  static constexpr int CommandNo = 1278;
  explicit TCDXEventSettleAdd(QWidget* owner = nullptr);

  QTabWidget* bsSkinPageControl1;
  TbsSkinEdit* edtSettleAmount;
  TbsSkinStdComboBox* edtPayWay;
  TCDSEventPanel* bsSkinPanel3;

  bool physicalSettlement = false;
  AnsiString selectedBondRecord;

  void FormShow(QObject* Sender) override;
  void StdSettleModeChange(QObject* Sender);
  void AddButton2Click(QObject* Sender);
  void CancelButton2Click(QObject* Sender);
  // The declaration's checks; raises at the first failure.
  void Check() override;
  void btn_commitClick(QObject* Sender) override;
  // The entity padded with blanks to 100 bytes, then the supplementary terms, on one line.
  AnsiString EntityText() const;

 protected:
  void Fill() override;
  AnsiString Message() override;
  void Succeeded(const AnsiString& reply) override;
};
