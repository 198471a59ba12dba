// What the deal confirmations on a firm quote share: the confirmation question, declaration
// 1003 and the success box with the window closed, and the board's focus as they close.
#pragma once

#include "FormBases.h"

class TLabel;
class TSettlementBlock;
class TbsSkinEdit;

class TQuoteDealWindow : public TKitForm {
  Q_OBJECT
 public:
  using TKitForm::TKitForm;

  // On the panel: the trading unit and the settlement block.
  TbsSkinEdit* FIRMID = nullptr;
  TLabel* FIRMIDLabel = nullptr;
  TSettlementBlock* Settlement = nullptr;
  // The code of the shown settlement place.
  const AnsiString& PlaceCode() const;
  // Asks "是否要成交该条报价信息？"; on OK sends the deal text as 1003 (a refusal raises), shows
  // "交易成功！" and closes the window. False when the user cancelled.
  bool ConfirmDeal(const AnsiString& text);
  void FormClose(QObject* Sender, TCloseAction& Action) override;

  // The trading unit (five characters, upper case) with its caption and the settlement block
  // that shows, hides or fills it, on panel; speedName names the speed list.
  static void MakeTradingUnit(QWidget* panel, const AnsiString& speedName, TbsSkinEdit*& firmId, TLabel*& firmIdLabel,
                              TSettlementBlock*& settlement);

 protected:
  // Makes the trading unit and the settlement block and lays out the upper part of the window:
  // code and unit, name and account, the settlement rows beside the counterparty, then a line.
  void BuildSettlementPart(TbsSkinEdit* bondId, TbsSkinEdit* bondName, TbsSkinEdit* account,
                           TbsSkinEdit* counterparty);
};
