/*
 * Describes a list window to its base as data: the columns, the query and three buttons, whose
 * handlers hand over to the declaration window or close the list.
 */
#include "frmDemoList.h"

#include "frmDemoDeclare.h"

namespace {
ListSpec DemoListSpec() {
  ListSpec s;
  s.caption = "示例申报列表";
  s.width = 420;
  s.height = 260;
  s.meta =
      "<Meta><NO PK=\"NO\">编号</NO><BONDID>证券代码</BONDID><DIRECTION>买卖方向</DIRECTION>"
      "<PRICE>价格</PRICE></Meta>";
  s.query.request.number = 3901;
  // Pieces are named by position, so the order must be the reply's: 2~600002~2~99.5 gives NO 2,
  // BONDID 600002, DIRECTION 2.
  s.query.layout = ReplyLayout::Of({"NO", "BONDID", "DIRECTION", "PRICE"});
  s.buttons = {
      {"TeButton1", "新  增(&N)", "", false, "",
       [](TListForm& f, const AnsiString&) { f.HandOver<TDemoDeclareForm>(TDemoDeclareForm::Key, {}); }},
      {"TeButton2", "修  改(&M)", "X", true, "",
       [](TListForm& f, const AnsiString& record) {
         f.HandOver<TDemoDeclareForm>(TDemoDeclareForm::Key, [&](TDemoDeclareForm& w) { w.FillFrom(record); });
       }},
      {"TeButton8", "关  闭(&C)", "", false, "", [](TListForm& f, const AnsiString&) { f.close(); }},
  };
  return s;
}
}  // namespace

TDemoListForm::TDemoListForm(QWidget* owner) : TListForm(DemoListSpec(), owner) {}
