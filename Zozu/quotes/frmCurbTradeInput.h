// The agreement trade entry ("协议交易录入"): a trader declares one agreement trade, agreed with
// the other party under a three-digit agreement number, for the participant's own account or
// for a customer, as declaration 1014; the server answers whether it matched at once.
#pragma once

#include <vector>

#include "Controls.h"
#include "FormBases.h"

class THttpClient;

class TCurbTradeInputForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TCurbTradeInputForm(QWidget* owner = nullptr);

  // Directly on the window, in record order.
  TbsSkinComboBox* BONDID;
  TbsSkinEdit *BUY_ACCOUNT, *SELL_ACCOUNT, *PRICE, *QTY, *BUY_FIRM;
  TbsSkinComboBox* SELL_FIRM;
  TbsSkinEdit* REQUESTNO;
  // On the panel.
  TbsSkinEdit* edtNBondName;
  TbsSkinCheckRadioBox *rbCompany, *rbCustomer;
  TbsSkinGroupBox* GroupBox1;
  TbsSkinComboBox* DIR;
  TbsSkinEdit* CustomerName;
  TbsSkinMemo* Dsc;
  THttpClient* HttpQuery;

  std::vector<AnsiString> SecurityItems;

  void FormCreate();
  void FormShow(QObject* Sender) override;
  void BONDIDChange();
  void rbCompanyClick();
  void rbCustomerClick();
  // The checks; false after showing the first failure.
  bool ValidateEntry();
  // The "~" text of 1014 from the window as it stands.
  AnsiString EntryText() const;
  void btn_commitClick(QObject* Sender) override;
};

QWidget* CreateCurbTradeInputForm();
