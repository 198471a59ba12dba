// The trader limit management (交易员限额管理): the limits of one trader per product, added,
// changed and removed in the window (through the modal limit dialog) and saved whole as
// request 1060; and the dialog (交易员限额添加 / 交易员限额修改) that edits one row.
#pragma once

#include <map>

#include "EditListForm.h"

class TbsSkinComboBox;
class TbsSkinEdit;
class TbsSkinGroupBox;

class TLimitManageForm : public TEditListForm {
  Q_OBJECT
 public:
  explicit TLimitManageForm(QWidget* owner = nullptr);
  static constexpr const char* Key = "LimitManage";

  TbsSkinGroupBox* GroupBox1;
  TbsSkinEdit *TRADERID, *PRODUCTID, *TRADERNAME, *BUYLIMIT, *SELLLIMIT, *REST;
  TbsSkinComboBox* PRODUCTNAME;

  // The ten fields of a limit row in reply order.
  static const std::vector<AnsiString>& FieldNames();
  // The products limits are set for (not 04 and 05), code to name, for the whole program.
  static std::map<AnsiString, AnsiString>& Products();
  static void AddProduct(const AnsiString& code, const AnsiString& name);

  void PRODUCTNAMEChange();
  void AddLimitClick();
  void ModifyClick();
  void DelLimitClick();

 protected:
  AnsiString RequestText() override;
  AnsiString SaveText() override;
};

class TTraderLimitAddForm : public TKitForm {
  Q_OBJECT
 public:
  explicit TTraderLimitAddForm(QWidget* owner = nullptr);
  static constexpr const char* AddKey = "LimitAdd";
  static constexpr const char* UpdateKey = "LimitUpdate";

  TbsSkinGroupBox* TeGroupBox1;
  TbsSkinEdit *BUYLIMIT, *SELLLIMIT, *REST, *TRADERID, *PRODUCTNAME;
  TbsSkinEdit *PRODUCTID, *TRADERNAME, *BUYSUM, *SELLSUM, *NETSUM;

  // Fills the dialog wholly from a row (fields it lacks become empty); false, with 确定
  // disabled, when the text is no record.
  bool FillFrom(const AnsiString& record);
  // Checks the three limits and puts the row into the limit list, which is shown; the dialog
  // closes. A refusal keeps it open.
  void btn_commitClick(QObject* Sender) override;
  // Closing hides the dialog; its opener frees it.
  void FormClose(QObject* Sender, TCloseAction& Action) override;
};

QWidget* CreateLimitManageForm();
QWidget* CreateTraderLimitAddForm();
