// 债市互联成交申报确认: a declaration of the inbox shown read-only; the trader picks the own
// account (its seat follows) and confirms it (1129).
#pragma once

#include <map>

#include "AnswerForm.h"

class TTradeConfirm_OTOForm : public TAnswerForm {
  Q_OBJECT
 public:
  explicit TTradeConfirm_OTOForm(QWidget* owner = nullptr);
  static inline const AnsiString Key = "TradeDeclearConfirm_OTO";

  TbsSkinComboBox* ACCOUNTID;
  TbsSkinEdit* FIRMID;
  TbsSkinComboBox* COMPANY;
  TbsSkinEdit* TRADERID;
  TbsSkinComboBox* BONDID;
  TbsSkinComboBox* DIR;
  TbsSkinEdit* VOLUME;
  TbsSkinEdit* PRICE;
  TbsSkinEdit* SPEED;
  TbsSkinComboBox* TYPE;
  TbsSkinEdit* STOCK_SUM;

  const AnsiString& RequestNo() const { return FRequestNo; }
  void ACCOUNTIDChange(QObject* Sender);
  void Check() override;
  // security~seat~account~request number~direction
  AnsiString RequestText(bool accept) override;

  // One account-to-seat table for every confirmation window of the run.
  static std::map<AnsiString, AnsiString>& AccountSeats();

 protected:
  void LoadRecord(const AnsiString& record) override;
  void Succeeded(const AnsiString& reply) override;

 private:
  AnsiString FRequestNo;
};
