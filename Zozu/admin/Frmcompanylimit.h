// The participant limit query (债券交易参与人限额查询): the own participant's net buy/sell limit
// per product and its used part, with the product names of the initial data's product list.
#pragma once

#include "ListForm.h"

class TCompanyLimitForm : public TListForm {
  Q_OBJECT
 public:
  explicit TCompanyLimitForm(QWidget* owner = nullptr);
  static constexpr const char* Key = "MXECX";

  TLabel* RecordsCount;

  // Runs query 3026 and returns its records with product names and running numbers; a product
  // missing from the product list raises "产品ID不存在！" and changes nothing.
  std::vector<AnsiString> QueryLimits();
  // The name of a product of the product list (exactly its identifier).
  static AnsiString GetProductName(const AnsiString& id);
  void BtnQueryAllClick();
  const std::vector<AnsiString>& Records() const { return records_; }

 private:
  std::vector<AnsiString> records_;
};

QWidget* CreateCompanyLimitForm();
