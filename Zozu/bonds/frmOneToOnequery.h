// 债市互联意向申报: the trader's own bond-market-connect intentions (query 3095); 新增 and 修改
// open the intention entry, 撤销 withdraws the selected intention (1126).
#pragma once

#include "ListForm.h"

class TbsSkinComboBox;

class TOneToOneQueryForm : public TListForm {
  Q_OBJECT
 public:
  explicit TOneToOneQueryForm(QWidget* owner = nullptr);
  static constexpr const char* Key = "OneToOneQuery";

  TbsSkinComboBox* Order_Silder;

  void TeButton1Click(QObject* Sender);
  void TeThemeButton1Click(QObject* Sender);
  void TeThemeButton2Click(QObject* Sender);
  void TeThemeButton3Click(QObject* Sender);
  // The list query of a scope ("本交易员": the trader's own, "本交易商": the participant's).
  static AnsiString QueryCmd(const AnsiString& scope);
  // Shows a list reply: every field trimmed, duplicates kept; records of another field count
  // are left out; an empty reply empties the list.
  void ShowReply(const AnsiString& reply);
};
