// The trader list (交易员管理): the traders of the own participant firm, from which an
// administrator of trader type X changes a trader and sets his limits, and every user queries
// limits. A user of type Z sees only his own row.
#pragma once

#include "ListForm.h"

class TTraderManageForm : public TListForm {
  Q_OBJECT
 public:
  explicit TTraderManageForm(QWidget* owner = nullptr);
  static constexpr const char* Key = "JYYGL";
  // The reply fields of the trader record, in reply order.
  static const std::vector<AnsiString>& FieldNames();
  // The layout of a trader record of query 3010 (type and status as their captions).
  static const ReplyLayout& Layout();

  // The list as the server holds it after a trader was changed (the modification window).
  void ReloadAfterChange();
  void ModifyClick();
  void LimitManageClick();
  void LimitQueryClick();

  // The selected row's trader code and name.
  AnsiString SelectedTraderId, SelectedName;

 protected:
  std::vector<AnsiString> Fetch() override;
  void Loaded() override;
  bool ButtonWanted(const ListButton& button) override;
  void RowSelected(const AnsiString& record) override;
  void RowDblClick(const AnsiString& record) override;

 private:
  void OpenTraderRegist();
  void OpenLimitManage();
  void OpenTraderLimitQuery();
  bool listed_ = false;
  bool afterChange_ = false;  // the reload after a change: no wait window, CERTID trimmed  // the last load brought a list (not "0", not a failure)
};
