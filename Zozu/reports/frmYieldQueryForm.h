// 收益率查询: the yield of a security at a typed price, as the server computes it (3068).
#pragma once

#include "baseForm.h"

class TYieldQueryForm : public TbaseForm {
  Q_OBJECT
 public:
  explicit TYieldQueryForm(QWidget* owner = nullptr);

  TbsSkinComboBox* BONDID;
  TbsSkinEdit* PRICE;
  TbsSkinEdit* YIELD;
  TbsSkinButton* btQuery;
  TbsSkinButton* btReset;
  TbsSkinButton* btClose;

  void btQueryClick();
  void btResetClick();
};
