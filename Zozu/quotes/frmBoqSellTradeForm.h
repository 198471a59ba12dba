// The deal confirmation on a firm quote's sell side ("成交确认"): the quoting party sells, the
// user buys. The quote board opens it by key and fills it from the quote; the user sets the
// quantity, types the account and the trading unit and confirms with declaration 1003.
#pragma once

#include "Controls.h"
#include "QuoteDealWindow.h"
#include "SpinEdit.h"

class TBoqSellTradeForm : public TQuoteDealWindow {
  Q_OBJECT
 public:
  explicit TBoqSellTradeForm(QWidget* owner = nullptr);

  // Directly on the window (filled from the quote record).
  TbsSkinEdit *BOQ_BONDID, *BOQ_BOND_NAME, *ACCOUNTID, *BOQ_DIR, *BOQ_SELL_PRICE, *BOQ_SELL_FULLPRICE,
      *BOQ_SELL_PROFITRATIO, *BOQ_INTEREST, *BOQ_SUM, *BOQ_FACE, *BOQ_SELL_ORDERNO;
  TbsSkinSpinEdit* FACE;
  // On the panel, beside the trading unit and the settlement block.
  TbsSkinEdit* BOQ_SELL_COMPANYID;

  void FormCreate();
  void BOQ_BONDIDChange();
  void FACEChange();
  // The declaration text of 1003 (checks first; raises with their message).
  AnsiString DealRequest();
  void btn_commitClick(QObject* Sender) override;
};

QWidget* CreateBoqSellTradeForm();
