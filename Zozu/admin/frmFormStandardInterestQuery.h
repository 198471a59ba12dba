// 基准利率查询: the benchmark interest rates (query 3041), loaded when the window is shown.
#pragma once

#include "ListForm.h"

class TLabel;

class TFormStandardInterestQuery : public TListForm {
  Q_OBJECT
 public:
  explicit TFormStandardInterestQuery(QWidget* owner = nullptr);
  static ListSpec Spec();

  TXMLGrid* xmlgrid_interestMaintance;
  TLabel* RecordsCount;

  void btn_QueryClick();
  void xmlgrid_interestMaintanceFormat(const AnsiString& field, AnsiString& value);

 protected:
  std::vector<AnsiString> Fetch() override;
  void Loaded() override;

 private:
  bool failed_ = false;
};
