// The response window of a pending quote, the shared body of the two twins (the sell side, in
// which the user buys, and the buy side, in which the user sells): the quote as the board filled
// it, the quantity, account and trading unit, the offer (1004) and its withdrawal (1005), and
// the countdown of the time the quoting trader has to answer. Closed by the user it hides
// while the offer waits; the shell writes the answer into STATUS.
#pragma once

#include <QTimer>

#include "Controls.h"
#include "FormBases.h"
#include "SpinEdit.h"

class TIfqResponseForm : public TKitForm {
  Q_OBJECT
 public:
  struct TSide {
    AnsiString name;          // "SELL" or "BUY"
    AnsiString direction;     // sent in 1004: "B" or "S"
    AnsiString emptyAccount;  // the message of an empty account
  };
  TIfqResponseForm(const TSide& side, QWidget* owner);

  // Directly on the window.
  TbsSkinEdit *IFQ_BONDID, *IFQ_BOND_NAME, *FIRMID, *IFQ_DIR, *PRICE, *FULLPRICE, *PROFITRATIO, *IFQ_INTEREST,
      *IFQ_FACE, *IFQ_SUM, *ORDERNO;
  TbsSkinSpinEdit* FACE;
  // On the panel.
  TbsSkinEdit *ACCOUNTID, *settleMode;
  TLabel *STATUS, *Label1, *Label2;
  QTimer* Timer1;

  int FMinutesLeft = 0;
  int FSecondsLeft = 0;
  AnsiString FReplyNo;
  bool FKeepOnClose = true;
  // Set by the board, the shell or the time-out before closing: closing then frees the window.
  bool FCloseForGood() const;
  void SetCloseForGood();

  // The 1004 text after the checks (raise with their message).
  AnsiString OfferRequest();
  void btn_commitClick(QObject* Sender) override;
  void btn_closeClick(QObject* Sender) override;
  void Timer1Timer();
  void FACEChange();
  void FormClose(QObject* Sender, TCloseAction& Action) override;

 private:
  TSide side_;
};
