// The trader preferences window ("交易员定制"): the default trading account that the declaration
// windows preselect. Lists the trader's own accounts, shows the default the server holds and
// sends a new choice after a yes/no question.
#pragma once

#include "AnsiString.h"
#include "ListForm.h"

class QTabWidget;

class TSettingForm : public TListForm {
  Q_OBJECT
 public:
  explicit TSettingForm(QWidget* owner = nullptr);

  QTabWidget* TePageControl1;
  QWidget* TeTabSheet4;
  TbsSkinGroupBox* TeGroupBox1;  // "操作区"
  TLabel* TeLabel1;
  TbsSkinEdit* TeSEdit1;
  TbsSkinButton* TeButton4;
  TbsSkinGroupBox* TeGroupBox2;  // "本人账户"
  TXMLGrid* XWXMLGrid;
  TbsSkinButton* TeButton12;
  TbsSkinButton* TeButton13;

  void FormShow(QObject* Sender) override;
  void XWXMLGridRowSelect(TXMLGrid* Sender, int aCol, const AnsiString& aRecordXML, int aRow);
  void SetDefaultClick();
  const AnsiString& AccountSelection() const { return accountSelection; }

 protected:
  std::vector<AnsiString> Fetch() override;
  void Loaded() override;
  void RowSelected(const AnsiString& record) override;

 private:
  AnsiString accountSelection;
};
