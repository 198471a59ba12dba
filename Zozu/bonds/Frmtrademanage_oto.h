// 债市互联成交申报: the trader's own bond-market-connect trade declarations (query 3096); 新增
// and 修改 open the entry window, 撤销 cancels the selected declaration (1132).
#pragma once

#include "ListForm.h"

class TTradeManage_OTOForm : public TListForm {
  Q_OBJECT
 public:
  explicit TTradeManage_OTOForm(QWidget* owner = nullptr);
  static constexpr const char* Key = "TradeManage_OTO";

  void TeButton1Click(QObject*) { Refresh(); }
  void TeThemeButton1Click(QObject* Sender);
  void TeThemeButton2Click(QObject* Sender);
  void TeThemeButton3Click(QObject* Sender);
};
