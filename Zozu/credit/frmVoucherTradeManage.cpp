/*
 * Lists the own side's voucher declarations and lets the user add, cancel or reload them.
 * ManageSpec describes the query, the columns and the buttons, whose handlers lead back to the
 * form's click methods. Every reload ends in Refresh, whether it comes from the constructor, the
 * button, a cancellation or the entry window after a trade.
 */
#include "frmVoucherTradeManage.h"

#include <QHBoxLayout>

#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmVoucherTradeInput.h"

namespace {

ListSpec ManageSpec() {
  ListSpec s;
  s.caption = "CDS凭证协商成交申报管理";
  s.width = 860;
  s.height = 400;
  // ORDERNO is the row key, and CancelButtonClick relies on it to find the selected declaration
  // again.
  s.meta =
      "<Meta><DATE Type=\"date\" Align=\"center\">申报日期</DATE><TIME Align=\"center\">申报时间</TIME>"
      "<ORDERNO PK=\"ORDERNO\" Type=\"number\" Align=\"center\">订单号</ORDERNO>"
      "<REQUEST Align=\"center\">约定号</REQUEST><BONDID Align=\"center\">证券代码</BONDID>"
      "<DIR Align=\"center\">买卖方向</DIR><VOLUMN Type=\"number\" Align=\"center\">数量</VOLUMN>"
      "<PRICE Type=\"number\" Align=\"center\">价格</PRICE><ACCOUNTID Align=\"left\">账户</ACCOUNTID>"
      "<FIRMID Align=\"center\">交易单元号</FIRMID>"
      "<CAPITAL Type=\"number\" Width=\"110\" Align=\"right\">名义本金(万元)</CAPITAL>"
      "<AMOUNT Type=\"number\" Align=\"center\">结算金额</AMOUNT>"
      "<OTHERTRADE Align=\"center\">对手方</OTHERTRADE></Meta>";
  s.query.request.number = 3189;
  s.query.request.wait = false;
  s.query.fieldRows = true;
  s.showOnLoad = false;  // loaded at creation and by the dispatcher's refresh
  s.buttonsOnTop = true;
  // The handlers receive the base type; the cast holds because only TVoucherTradeManageForm is
  // built from this spec.
  auto own = [](TListForm& f) -> TVoucherTradeManageForm& { return static_cast<TVoucherTradeManageForm&>(f); };
  s.buttons = {
      {"AddButton", "新增(&N)", "", false, "", [own](TListForm& f, const AnsiString&) { own(f).AddButtonClick(nullptr); }},
      {"CancelButton", "撤销(&D)", "", false, "",
       [own](TListForm& f, const AnsiString&) { own(f).CancelButtonClick(nullptr); }},
      {"TeButton1", "刷新(&R)", "", false, "", [own](TListForm& f, const AnsiString&) { own(f).TeButton1Click(nullptr); }},
  };
  return s;
}

}  // namespace

TVoucherTradeManageForm::TVoucherTradeManageForm(QWidget* owner) : TListForm(ManageSpec(), owner) {
  // Each column holds the longest value its entry field takes.
  WidenToValues(Grid, {{"DATE", "2026-12-16"}, {"TIME", "09:30:00"}, {"VOLUMN", "9999999999"}, {"PRICE", "999.999"},
                       {"ACCOUNTID", "A101000001"}, {"FIRMID", "11001"}, {"CAPITAL", "99999999.99"},
                       {"AMOUNT", "9999999999999.99"}});
  Label1 = new TLabel(ImagePanel1, "Label1");
  Label1->SetCaption("本方发起的CDS凭证指定对手方申报");
  // Puts the label ahead of the last two items of the button row.
  Buttons->insertWidget(Buttons->count() - 2, Label1);
  // Turns the direction code into its caption; a value other than "B" or "S" is shown as it came.
  Grid->OnFormat = [](TXMLGrid*, const AnsiString& field, AnsiString& value) {
    if (Trim(field) != "DIR") return;
    if (value == "B") value = "买入";
    else if (value == "S") value = "卖出";
  };
  // Comes last, so that the first rows already meet the widened columns and the direction format.
  RefreshData();
}

void TVoucherTradeManageForm::RefreshData() { TeButton1Click(nullptr); }
void TVoucherTradeManageForm::TeButton1Click(QObject*) { Refresh(); }

void TVoucherTradeManageForm::AddButtonClick(QObject*) {
  OpenOrActivateWindow(TVoucherTradeInput::Key, [] { return static_cast<QWidget*>(new TVoucherTradeInput()); }, true,
                       false);
}

void TVoucherTradeManageForm::CancelButtonClick(QObject*) {
  // The declaration cancelled is the one selected, while the list still shows it.
  if (!HasSelection() || SelectedKey().empty() || !SelectKey(SelectedKey()))
    return ShowInfoOwned(this, "请选择一条报价数据！");
  // The record is read before the question is asked, so a reload while the message is open cannot
  // change which declaration is cancelled.
  const AnsiString record = SelectedRecord();
  const AnsiString order = GetRootAttribute(record, "ORDERNO", ""), bond = GetRootAttribute(record, "BONDID", "");
  if (CurrentMessageService().Show(this, "是否要撤销该条数据？", "提示！", MessageKind::OkCancel) != MessageOk) return;
  try {
    // The voucher code goes first, then the order number, for example "123456~42".
    const AnsiString msg = bond + "~" + order;
    http->SetParameter("msg", msg);
    http->SetParameter("cmd", "1240");
    http->SendQuiet(servlet::kQuote, msg);
    // Reached only when the send raised nothing; otherwise the row stays in the list. Removing it
    // here takes it off the screen before the reload brings the new state.
    Grid->RemoveRecord(record);
    // The cancelled declaration is gone; the row now in its place was never selected.
    ForgetSelection();
    ShowInfoOwned(this, "撤销成功！");
    RefreshData();
  } catch (const std::exception& e) {
    ShowException(e);
  }
}
