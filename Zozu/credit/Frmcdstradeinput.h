// The CDS negotiated-trade declaration (1214) on the six pages of the CDS contract, opened by
// the own-declaration list under "CDS指定对手方申报": the counterparty trader, the own settlement
// data, the terms, the reference obligations (at most ten), the credit events and the
// settlement terms.
#pragma once

#include <memory>
#include <vector>

#include "CreditShapes.h"
#include "FormBases.h"
#include "QueryTable.h"

class THttpClient;

class TCDSTradeForm : public TKitForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CDS指定对手方申报";
  static constexpr int CommandNo = 1214;
  explicit TCDSTradeForm(QWidget* owner = nullptr);

  TCDSContractPages* PageControl2;
  THttpClient* HttpCompanyQuery;
  int payMode = 0;
  bool physicalSettlement = false;
  const std::vector<AnsiString>& BondChoices() const { return bondChoices; }
  const AnsiString& SelectedDebtRecord() const { return selectedDebtRecord; }

  // The set-up: the offered securities and the counterparty firms.
  void FormCreate(QObject* Sender);
  void FormShow(QObject* Sender) override;
  void LoadParticipantList();
  void FillCounterpartyFirms();

  void edtPayModeChange(QObject* Sender);
  void StdSettleModeChange(QObject* Sender);
  void Product_YNChange(QObject* Sender);
  void TRADERIDChange(QObject* Sender);
  void BONDIDChange(QObject* Sender);
  void kindBox2Click(QObject* Sender);
  void kindBox3Click(QObject* Sender);
  void bsSkinCheckRadioBox5Click(QObject* Sender);
  bool CheckDebtBond();
  void AddButton2Click(QObject* Sender);
  void CancelButton2Click(QObject* Sender);

  // Raises for a refused field; false (after its box) for the date rule.
  bool CheckDeclaration();
  // The 61 "~"-closed fields and one more "~", line breaks removed.
  AnsiString DeclarationText();
  void btn_commitClick(QObject* Sender) override;

  static bool IsUpperLetter(char c);
  static bool IsAlphaNumeric(const AnsiString& text);

 private:
  QWidget* refused_ = nullptr;  // the field of the check that runs (refused when it raises)
  std::vector<AnsiString> bondChoices;
  std::unique_ptr<QueryTable> participantTable;
  AnsiString selectedDebtRecord;
};
