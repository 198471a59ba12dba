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
  TbsSkinEdit* NAME = nullptr;  // the own account's name

 protected:
  TbsSkinEdit* ShownEdit(const char* name, const AnsiString& label);
  TbsSkinCurrencyEdit* ShownMoney(const char* name, const AnsiString& label);
  TbsSkinDateEdit* ShownDate(const char* name, const AnsiString& label);
  // The own side of the answers that show the own account: 交易员代码, 交易员名称, 证券账户 and
  // 账户名称 shown, then (AddOwnUnit) 交易单元 the input of five characters.
  void AddOwnAccount();
  void AddOwnUnit();
  // 回购方向 and 补充约定 kept hidden; the names of both traders follow their codes.
  void AddHiddenDirAndClause();
  // The row's account, its name, the unit and the side's caption.
  void LoadOwnAccount(const AnsiString& record);
  // The row's counterparty, deal number, clause and baskets, and the own trader.
  void LoadPartiesAndBaskets(const AnsiString& record);
  // The row's BASKET ticks its boxes; the caption of its DIR ("B" or "S", else empty).
  void TickBaskets(const AnsiString& record);
  static AnsiString DirCaptionOf(const AnsiString& dir);
};
