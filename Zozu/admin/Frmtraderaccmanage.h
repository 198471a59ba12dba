// The trader account assignment (交易员账户管理): the firm's traders (query clerks left out), the
// firm's accounts and the pairs of the chosen trader, saved whole as request 1044; and the
// overnight repo lending accounts (隔夜回购融出账户管理): the participant's own lending pairs,
// saved whole as request 1075.
#pragma once

#include <memory>

#include "AccountPairs.h"
#include "FormBases.h"

class TXMLGrid;
class TbsSkinEdit;

class TTraderAccManageForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TTraderAccManageForm(QWidget* owner = nullptr);
  static constexpr const char* Key = "JYYZHXWGL";

  TXMLGrid* whXMLGrid;  // the traders
  TbsSkinEdit* TRADERID;  // the trader whose pairs are shown
  TbsSkinButton *bsSkinButton3, *bsSkinButton4;
  std::unique_ptr<TAccountPairs> Pairs;

  void FormShow(QObject* Sender) override;
  void btn_commitClick(QObject* Sender) override;
  // A trader row chosen: the shown trader's changes saved after the question, then the
  // trader's pairs loaded.
  void TraderSelected(const AnsiString& traderId);

 private:
  void LoadPairs();
  bool SaveShown(bool reloadOnFailure);
  bool loaded_ = false;
};

class TBuyBackAccountManageForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TBuyBackAccountManageForm(QWidget* owner = nullptr);
  static constexpr const char* Key = "MDSHGGL";

  TbsSkinButton *TeButton1, *TeButton2;
  std::unique_ptr<TAccountPairs> Pairs;

  void FormShow(QObject* Sender) override;
  void btn_commitClick(QObject* Sender) override;

 private:
  bool loaded_ = false;
};

QWidget* CreateTraderAccManageForm();
QWidget* CreateBuyBackAccountManageForm();
