// The trader limit query (交易员限额查询): every limit row of the own participant with the
// used amounts, filtered on the client by trader and product.
#pragma once

#include "ListForm.h"

class TbsSkinComboBox;
class TbsSkinEdit;
class TbsSkinGroupBox;

class TTraderLimitQueryForm : public TListForm {
  Q_OBJECT
 public:
  explicit TTraderLimitQueryForm(QWidget* owner = nullptr);
  static constexpr const char* Key = "TraderLimitQuery";

  TbsSkinGroupBox* TeGroupBox1;
  TbsSkinEdit* TRADERID;
  TbsSkinComboBox* PRODUCTNAME;
  std::vector<AnsiString> FFieldNames;
  AnsiString FShownTraderId;

  void FormShow(QObject* Sender) override;
  void btn_QueryClick();
  void btn_ClearClick();

 protected:
  std::vector<AnsiString> Fetch() override;
  void Loaded() override;
};

QWidget* CreateTraderLimitQueryForm();
