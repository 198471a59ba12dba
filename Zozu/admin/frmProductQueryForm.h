// 产品查询: the platform's trading products (3019 + participant) with the parameters of the
// selected one in a read-only panel whose fields and labels follow the product code; roles M
// and S may add a product from the panel's values (1031).
#pragma once

#include <map>
#include <vector>

#include "AnsiString.h"
#include "baseForm.h"

class QGridLayout;
class QTimeEdit;
class TXMLGrid;

class TProductQueryForm : public TbaseForm {
 public:
  static inline const AnsiString Key = "CPCX";
  explicit TProductQueryForm(QWidget* owner = nullptr);

  TXMLGrid* XMLGrid1;
  TbsSkinGroupBox *TeGroupBox1, *TeGroupBox2;
  TbsSkinButton *TeButton3, *TeButton4, *BtnAdd, *BtnClear;
  QTimeEdit *TeDateTimePicker1, *TeDateTimePicker2;
  TbsSkinComboBox *STATUS, *RFQCHGUNITCB;
  // The panel's edits and labels by field name; the time fields' labels under "OPEN" and
  // "CLOSE", the list's under "RFQCHGUNITCB".
  std::map<AnsiString, TbsSkinEdit*> Edits;
  std::map<AnsiString, TLabel*> Labels;
  THttpClient* HttpQuery;
  AnsiString SelectedRecord;

  static const std::vector<AnsiString>& Fields();

  void TeButton3Click();
  void XMLGrid1RowSelect(const AnsiString& record);
  void BtnClearClick();
  // The panel shows the layout of the product code; true for the lending product "02".
  bool ApplyLayout(const AnsiString& code);

  bool CheckProductInput();
  void BtnAddClick();
  virtual bool AddProduct(const AnsiString& record);

 private:
  void TimeChanged();
  QGridLayout* panel_;
  std::vector<QWidget*> percents_;
  std::map<AnsiString, QWidget*> percentOf_;
};
