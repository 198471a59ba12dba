// The answers to the tri-party post-trade declarations of a counterparty: the inbox row shown
// read-only with the contract's baskets, confirmed with eight "~"-closed fields (the row's own
// DIR as sent, the member's field 5) or rejected with the request number and "~".
#pragma once

#include <memory>

#include "PostTradeConfirm.h"
#include "SFPostTrade.h"

class TSFPostTradeConfirm : public TPostTradeConfirm {
  Q_OBJECT
 public:
  TSFPostTradeConfirm(const AnswerSpec& spec, QWidget* owner = nullptr);

  AnsiString SentSide(const AnsiString& dir) const override;
  std::unique_ptr<TSFBasketBoxes> Baskets;

 protected:
  TbsSkinEdit* ShownEdit(const char* name, const AnsiString& label);
  TbsSkinCurrencyEdit* ShownMoney(const char* name, const AnsiString& label);
  TbsSkinDateEdit* ShownDate(const char* name, const AnsiString& label);
  // The row's BASKET ticks its boxes; the caption of its DIR ("B" or "S", else empty).
  void TickBaskets(const AnsiString& record);
  static AnsiString DirCaptionOf(const AnsiString& dir);
};
