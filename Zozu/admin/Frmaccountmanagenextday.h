// The participant's accounts and trading units (交易商账户管理), under the codes ZHXWGL and
// ZHXWGLND: the pairs of query 3011 with the chosen one in read-only fields; roles X and S
// delete a pair that is no market-maker account (1039) and add pairs through the entry
// window (账户席位新增, 1037), whose trading units come from query 3036.
#pragma once


#include "ListForm.h"

class TbsSkinComboBox;
class TbsSkinEdit;
class TbsSkinGroupBox;
class QTimer;

class TAccountManageNextDayForm : public TListForm {
  Q_OBJECT
 public:
  explicit TAccountManageNextDayForm(QWidget* owner = nullptr);

  TbsSkinGroupBox* TeGroupFields;
  TbsSkinEdit *COMPANY_ID, *SEAT_ID, *ACCOUNT_ID;
  TbsSkinComboBox* MARKET_MAKER;
  TLabel *ACCOUNTID, *AccountID_M, *Label2, *RecordsCount;

  // The pair 删除 acts on: the row last clicked while it is still listed; empty when none.
  const AnsiString& Target() const { return target_; }

  void BtnQueryClick() { Refresh(); }
  void BtnAddClick();
  void BtnDeleteClick();
  void BtnClearClick();

 protected:
  std::vector<AnsiString> Fetch() override;
  void Loaded() override;
  void RowSelected(const AnsiString& record) override;

 private:
  void SetTarget(const AnsiString& record);
  std::vector<AnsiString> rows_;
  AnsiString target_, kept_;
};

class TAddAccountFirmForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TAddAccountFirmForm(QWidget* owner = nullptr);

  TbsSkinGroupBox* TeGroupFields;
  TLabel* COMPANY_ID;
  TbsSkinComboBox *SEAT_ID, *ACCOUNT_ID, *MARKET_MAKER;
  TbsSkinEdit *ED_SEAT_ID, *ED_ACCOUNT_ID;
  TbsSkinButton *BtnAdd, *BtnClear, *BtnClose;
  QTimer* Timer1;

  bool ManualMode() const;
  void FormShow(QObject* Sender) override;
  // Loads the participant's trading units once (the timer's first tick); a failure closes.
  void SEAT_IDChange();
  void BtnAddClick();
  void BtnClearClick();
  // The text of the last add request.
  const AnsiString& RequestText() const { return FResultXml; }
  // Closing hides the dialog; its opener frees it.
  void FormClose(QObject* Sender, TCloseAction& Action) override;

 private:
  void Send(const AnsiString& text);
};

QWidget* CreateAccountManageNextDayForm();
