// The participant management (债券交易参与人内部管理): the own participant's master data from
// query 3009, its contact data changed by roles X and S (request 1030), its market-making
// account (query 3011) and its market-making bonds (query 3023) with 证券信息 over a code.
#pragma once

#include <map>

#include "FormBases.h"

class QAction;
class QMenu;
class QTabWidget;
class TXMLGrid;
class TbsSkinComboBox;
class TbsSkinEdit;
class TbsSkinGroupBox;

class TCompanyManageForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TCompanyManageForm(QWidget* owner = nullptr);
  static constexpr const char* Key = "JYSGL";

  QTabWidget* PageControl1;
  QWidget *CompanyInfo, *TabSheet2;
  TbsSkinGroupBox* TeGroupBox1;
  std::map<AnsiString, TbsSkinEdit*> Edits;  // by field name
  TbsSkinComboBox *STATUS, *MARKETMAKER;
  TbsSkinEdit *MarketAccountID, *SeatID;
  TbsSkinButton *BtnModify, *TeButton1;
  TXMLGrid* XMLGridStock;
  QMenu* PopupMenu1;
  QAction* I1;
  THttpClient* HttpStock;

  TbsSkinEdit* Edit(const AnsiString& field) const;
  // The participant records of the last query (the form shows the first).
  const std::vector<AnsiString>& Participants() const { return participants_; }
  const AnsiString& SelectedBond() const { return bond_; }

  void BtnQueryClick();
  void BtnModifyClick();
  // The 1030 text of the form's fields.
  AnsiString ModificationText();
  // The pointer over the bond list's cell (col, row): the pop-up only over a filled code.
  void XMLGridStockMouseMove(int col, int row);
  bool PopupAttached() const;
  void I1Click();

 private:
  void ApplyRoleState();
  void FillFrom(const AnsiString& record);
  void LoadMarketBonds();
  void ShowMarketAccount();
  std::vector<AnsiString> participants_;
  AnsiString bond_;
  AnsiString pointed_;  // the record under the pointer when the pop-up was asked for
};

QWidget* CreateCompanyManageForm();
