/*
 * Describes a four-field declaration to the entry base and supplies what differs from window to
 * window: the controls, their checks and the question.
 */
#include "frmDemoDeclare.h"

#include "BaseData.h"
#include "Exceptions.h"
#include "ServletPaths.h"


namespace {
EntrySpec DemoSpec() {
  EntrySpec s;
  s.caption = "示例申报";
  s.width = 320;
  s.height = 220;
  s.path = servlet::kQuote;
  s.command = 1901;
  // The same names as the controls below, in the order of the message: bond AB1234, direction 2,
  // price 101.25 and 5 March 2024 go out as AB1234~2~101.25~2024-03-05.
  s.fields = {"BONDID", "DIRECTION", "PRICE", "SETTLEDATE"};
  s.success = "申报成功！";
  s.openerKey = "DemoList";
  return s;
}
}  // namespace

TDemoDeclareForm::TDemoDeclareForm(QWidget* owner) : TEntryForm(DemoSpec(), owner) {
  BONDID = AddField("证券代码：", new TbsSkinEdit(ImagePanel1, "BONDID"));
  BONDID->SetCharCase(ecUpperCase);
  BONDID->SetMaxLength(6);
  DIRECTION = AddField("买卖方向：", new TbsSkinComboBox(ImagePanel1, "DIRECTION"));
  PRICE = AddField("价格：", new TbsSkinEdit(ImagePanel1, "PRICE"));
  SETTLEDATE = AddField("结算日期：", new TbsSkinDateEdit(ImagePanel1, "SETTLEDATE"));
  // the code table fills the list once, with its default entry selected
  DIRECTION->SetItemIndex(BaseData().InitCtrl(DIRECTION, "QUOTE_DIRECTION"));
}

void TDemoDeclareForm::InitControls() { SETTLEDATE->SetDate(QDate::currentDate()); }

// A throw ends the commit before the question is asked. The focus moves first, because nothing
// after the throw would run.
void TDemoDeclareForm::Check() {
  if (BONDID->Text().empty()) {
    BONDID->setFocus();
    throw AppException("请输入证券代码!");
  }
  if (PRICE->Text().empty()) {
    PRICE->setFocus();
    throw AppException("请输入价格!");
  }
}

AnsiString TDemoDeclareForm::Question() { return "你确定要申报" + BONDID->Text() + "吗?"; }
