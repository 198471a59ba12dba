// 协议交易: the own participant's agreement-trade declarations (query 3042 + participant), the
// withdrawal of the selected one (1017), the entry window for a new one, the participant-type
// filter and the security information over a security code.
#pragma once

#include "OwnQuoteList.h"

class TLabel;
class TbsSkinComboBox;

class TCurbManageForm : public TOwnQuoteList {
  Q_OBJECT
 public:
  static inline const AnsiString Key = "CWCJ";
  explicit TCurbManageForm(QWidget* owner = nullptr);

  TbsSkinComboBox* TYPE;
  TLabel* TeScrollingLabel1;

  // Reloads the list as 刷新 does.
  Q_INVOKABLE void RefreshData();
  void btQueryClick();
  void btDelClick();
  void btnNewClick();
  // 券商: COMPANYTYPE "S"; 客户: "C"; 全部: every row. The loaded rows are filtered again.
  void TYPEChange();
  static void XMLGrid1Format(TXMLGrid* Sender, const AnsiString& aFieldName, AnsiString& aVal);
};

QWidget* CreateCurbManageForm();
// The agreement-trade entry window that 新增 opens under "curbtradeinput"; unset opens nothing.
extern TWindowCreator CurbTradeInputCreator;
