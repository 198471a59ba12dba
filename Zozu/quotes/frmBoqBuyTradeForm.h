// The deal confirmation on a firm quote's buy side ("成交确认"): the quoting party buys, the user
// sells. The quote board opens it by key and fills it from the quote; the user sets the
// quantity, types the account and the trading unit and confirms with declaration 1003.
#pragma once

#include <functional>

#include "Controls.h"
#include "QuoteDealWindow.h"
#include "SpinEdit.h"

class TBoqBuyTradeForm : public TQuoteDealWindow {
  Q_OBJECT
 public:
  explicit TBoqBuyTradeForm(QWidget* owner = nullptr);

  // Directly on the window (filled from the quote record).
  TbsSkinEdit *BOQ_BONDID, *BOQ_BOND_NAME, *ACCOUNTID, *BOQ_DIR, *BOQ_BUY_PRICE, *BOQ_BUY_FULLPRICE,
      *BOQ_BUY_PROFITRATIO, *BOQ_INTEREST, *BOQ_SUM, *BOQ_FACE, *BOQ_BUY_ORDERNO;
  TbsSkinSpinEdit* FACE;
  // On the panel, beside the trading unit and the settlement block.
  TbsSkinEdit* BOQ_BUY_COMPANYID;

  void FormCreate();
  void BOQ_BONDIDChange();
  void FACEChange();
  // The declaration text of 1003 (checks first; raises with their message).
  AnsiString DealRequest();
  void btn_commitClick(QObject* Sender) override;
};

QWidget* CreateBoqBuyTradeForm();
// Gives the resident quote board the focus when it is visible (the deal and response windows
// do this as they close). The registration sets it.
void FocusQuoteBoard();
extern std::function<QWidget*()> QuoteBoardWindow;
