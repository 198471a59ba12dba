// The answering side of the negotiated agreement repo trade declarations: the resident inbox
// fed by pushed notifications of kind "F" (lamp hgpic, function code CJSBGLCONFIRM) and the
// confirm form it opens under "TradeDeclearConfirm", which confirms (1144) with the own
// account, unit and pledgee name, or rejects (1145).
#pragma once

#include "AnswerForm.h"
#include "InboxForm.h"

class TXMLGrid;

class TTradeDeclearConfirmForm : public TAnswerForm {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "TradeDeclearConfirm";
  explicit TTradeDeclearConfirmForm(QWidget* owner = nullptr);

  TbsSkinCheckRadioBox *rbRight, *rbLeft;
  TbsSkinEdit* DATE_LIMIT;
  TbsSkinDateEdit *DEAL_DATE, *FIRST_DATE, *LIMIT_DATE, *edtHgEndDate;
  TbsSkinEdit *TAKE_DATE, *ACCOUNTID, *FIRMID, *TRADERID, *edtUsNamer, *RATIO;
  TbsSkinCurrencyEdit *edtQmAmount, *DEAL_SUM, *edtInterestHJ, *edtSettleAmount;
  TbsSkinEdit *edtUserName, *edtCompany, *edtZhgTrader, *edtZHGUserName, *ACCOUNTNAME, *edtOrderNo;
  TXMLGrid* XMLGrid1;

  const AnsiString& RequestNo() const { return FRequestNo; }
  // The confirm mode's input checks; raises.
  void Check() override;
  AnsiString RequestText(bool accept) override;
  void FormShow(QObject* Sender) override;

 protected:
  // The confirm form of another declaration of the same form: its spec, the caption of the
  // pledged quantity.
  TTradeDeclearConfirmForm(const AnswerSpec& spec, const AnsiString& quantityCaption, QWidget* owner);
  void LoadRecord(const AnsiString& record) override;

 private:
  AnsiString FRequestNo;
};

class TTradeConfirmManage_HGForm : public TInboxForm {
  Q_OBJECT
 public:
  explicit TTradeConfirmManage_HGForm(QWidget* owner = nullptr);
  static const InboxSpec& Spec();
  // 刷新(&R), hidden: the inbox reloaded through 2007 + the own participant ID.
  void TeButton1Click(QObject* Sender);

 protected:
  AnsiString RequestText() override;
  bool ButtonWanted(const ListButton& button) override;
};
