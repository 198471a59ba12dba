// The deal confirmations on a warrant's firm quote ("成交确认"), one window per side taken: the
// account picked from the user's own accounts, the seat following the account, the quantity the
// quote's deal unit, the amount price × quantity × 0.0001 and declaration 1003.
#pragma once

#include <map>

#include "Controls.h"
#include "QuoteDealWindow.h"
#include "SpinEdit.h"

class TEtfTradeForm : public TQuoteDealWindow {
  Q_OBJECT
 public:
  // side "SELL": the quote's sell side is taken, the user buys ("B"); "BUY": the user sells.
  TEtfTradeForm(const AnsiString& side, std::map<AnsiString, AnsiString>& seats, QWidget* owner);

  // The trading unit is the base's FIRMID; these windows have no settlement block.
  TbsSkinEdit *BOQ_BONDID, *BOQ_BOND_NAME, *BOQ_DIR, *PRICE, *BOQ_SUM, *FULLPRICE, *PROFITRATIO, *BOQ_INTEREST,
      *BOQ_FACE, *ORDERNO;
  TbsSkinComboBox* ACCOUNTID;
  TbsSkinSpinEdit* FACE;

  void FormCreate();
  void ACCOUNTIDChange();
  void FACEChange();
  // The declaration text of 1003 ("请选择账户！" when no account is chosen).
  AnsiString DealRequest();
  void btn_commitClick(QObject* Sender) override;

 private:
  AnsiString direction_;
  std::map<AnsiString, AnsiString>& seats_;  // the class's account → seat table
};
