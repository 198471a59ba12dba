// The credit-event settlement of one open CDS contract (1222), opened by the credit-event manager
// under "新增CDS信用事件申报" with the chosen contract: the settlement amount and payment route,
// and by the contract's settlement mode either the agreed recovery rate and supplementary terms
// (cash) or the deliverable obligations with the bonds to deliver (physical).
#pragma once

#include <vector>

#include "CreditEntries.h"

class TXMLGrid;

class TCDSEventSettleAdd : public TCDSContractEntry {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "新增CDS信用事件申报";
  static constexpr int CommandNo = 1222;
  explicit TCDSEventSettleAdd(QWidget* owner = nullptr);

  TbsSkinDateEdit* edtPayDate;
  TbsSkinEdit *edtSettleAmount, *oldNO, *hgDir;
  TbsSkinStdComboBox* edtPayWay;
  // 信用事件
  TCDSEventPanel* bsSkinPanel2;
  TbsSkinEdit *edtBackRate, *anyDebt, *edtTotalValue, *edtQTY, *edtBondName;
  TbsSkinMemo* memo;
  TbsSkinGroupBox *GroupBox3, *GroupBox4;
  TbsSkinStdComboBox* edtDebtInterest;
  TComboBox* BONDID;
  TbsSkinButton *AddButton2, *CancelButton2;
  TXMLGrid* XMLGrid2;

  bool physicalSettlement = false;
  AnsiString SelectedDebt, LastDebtRecord;
  // The codes offered for the bonds to deliver.
  const std::vector<AnsiString>& BondCodeList() const { return bsSkinPanel2->BondCodes(); }

  void FormShow(QObject* Sender) override;
  void StdSettleModeChange(QObject* Sender);
  void BONDIDChange(QObject* Sender);
  void AddButton2Click(QObject* Sender);
  void CancelButton2Click(QObject* Sender);
  // One bond row; raises.
  bool CheckDebtEntry(int mode);
  // The declaration's checks; raises.
  void Check() override;
  void btn_commitClick(QObject* Sender) override;

 protected:
  void Fill() override;
  AnsiString Message() override;
  void Succeeded(const AnsiString& reply) override;

};
