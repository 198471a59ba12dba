/*
 * Shows one repo declaration taken from a list record and, in cancel mode, sends its cancellation.
 * The constructor builds the fields, hooks the handlers that derive totals, trader name and
 * trading unit, and fills the account list; LoadRecord then copies the record's attributes into
 * the fields. FMode has to be set before LoadRecord, which hides the commit button for "OK". For
 * "REJECT" btn_commitClick leads to SendCancel, which sends the order number, closes the window
 * and refreshes the list.
 */
#include "frmTradeDeclearView.h"

#include <QHBoxLayout>

#include <map>

#include "Exceptions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "TradeDeclearPledges.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmTradeManage_HGForm.h"

namespace {

// The pledge rows of every view window are numbered by one counter, never reset.
int pledgeRowCounter = 0;
// Account to trading unit, of every view window.
std::map<AnsiString, AnsiString>& AccountUnits() {
  static std::map<AnsiString, AnsiString> units;
  return units;
}

EntrySpec ViewSpec() {
  EntrySpec s;
  s.caption = "协议回购成交撤销/查看";
  s.width = 504;
  s.height = 620;
  s.columns = 2;
  s.path = servlet::kQuote;
  s.command = TTradeDeclearView::CancelNo;
  s.success = "撤销成功！";
  s.openerKey = TTradeManage_HGForm::Key;
  return s;
}

}  // namespace

TTradeDeclearView::TTradeDeclearView(QWidget* owner) : TTradeDeclearView(ViewSpec(), "质押数量(千元面额/份)", owner) {}

TTradeDeclearView::TTradeDeclearView(const EntrySpec& spec, const AnsiString& quantityCaption, QWidget* owner)
    : TEntryForm(spec, owner) {
  QWidget* p = ImagePanel1;
  AddField("", DirectionGroup(p, rbRight, rbLeft), true);
  edtDATE_LIMIT = AddField("回购期限(天)", Shown(new TbsSkinEdit(p, "edtDATE_LIMIT")));
  DEAL_DATE = AddField("成交日", Shown(new TbsSkinDateEdit(p, "DEAL_DATE")));
  FIRST_DATE = AddField("首次结算日", Shown(new TbsSkinDateEdit(p, "FIRST_DATE")));
  LIMIT_DATE = AddField("到期结算日", Shown(new TbsSkinDateEdit(p, "LIMIT_DATE")));
  edtHgEndDate = AddField("回购到期日", Shown(new TbsSkinDateEdit(p, "edtHgEndDate")));
  edtTAKE_DATE = AddField("实际占款天数", Shown(new TbsSkinEdit(p, "edtTAKE_DATE")));
  ACCOUNTID = AddField("证券账户", Shown(new TComboBox(p, "ACCOUNTID")));
  ACCOUNTID->SetStyle(csDropDownList);
  ACCOUNTID->SetSorted(true);
  edtFIRMID = AddField("交易单元号", Shown(new TbsSkinEdit(p, "edtFIRMID")));
  edtTRADERID = AddField("对手方交易员代码", Shown(new TbsSkinEdit(p, "edtTRADERID")));
  edtUserName = AddField("对手方交易员名称", Shown(new TbsSkinEdit(p, "edtUserName")));
  edtOppSuppName = AddField("对手方债券交易参与人", Shown(new TbsSkinEdit(p, "edtOppSuppName")));
  edtRATIO = AddField("回购利率(%)", Shown(new TbsSkinEdit(p, "edtRATIO")));
  auto amount = [&](const char* label, const char* name, const char* format) {
    return AddField(label, ShownAmount(p, name, format));
  };
  edtQmAmount = amount("质押券面值总额合计(元)", "edtQmAmount", ",0");
  edtDEAL_SUM = amount("成交金额合计(元)", "edtDEAL_SUM", ",0.00");
  edtInterestHJ = amount("回购利息合计(元)", "edtInterestHJ", ",0.00");
  edtHG_SUM = amount("到期结算金额合计(元)", "edtHG_SUM", ",0.00");
  edtZhgTrader = AddField("交易员代码", Shown(new TbsSkinEdit(p, "edtZhgTrader")));
  edtZHGUserName = AddField("交易员名称", Shown(new TbsSkinEdit(p, "edtZHGUserName")));
  edtSuppName = AddField("债券交易参与人", Shown(new TbsSkinEdit(p, "edtSuppName")));
  memo = AddField("补充条款", new TbsSkinMemo(p, "memo"), true);
  memo->SetReadOnly(true);
  memo->setMaximumHeight(60);
  XMLGrid1 = NewPledgeGrid(p, "STOCK_SUM", quantityCaption);
  Body->insertWidget(1, XMLGrid1, 1);
  // LoadRecord writes none of the four amounts; they are worked out from the grid's rows when the
  // grid reports a change.
  XMLGrid1->OnDataChange = [this](TXMLGrid*) {
    Guard(this, [&] { ShowPledgeTotals(XMLGrid1, edtDEAL_SUM, edtInterestHJ, edtHG_SUM, edtQmAmount); });
  };
  edtTRADERID->OnChange = [this](QObject*) { edtUserName->SetText(ListedTraderName(edtTRADERID->Text())); };
  ACCOUNTID->OnChange = [this](QObject*) {
    auto it = AccountUnits().find(Trim(ACCOUNTID->Text()));
    edtFIRMID->SetText(it == AccountUnits().end() ? "" : it->second);
  };
  // The account pick list.
  for (const auto& [account, unit] : RepoAccounts()) {
    ACCOUNTID->Items.Add(account);
    AccountUnits()[account] = unit;
  }
  const AnsiString dflt = Trim(InitData.DefaultAccount());
  // The list is sorted, so a position is looked up by text and not taken from the order of adding.
  // Without a default account the first entry is chosen.
  if (ACCOUNTID->Items.Count() > 0)
    ACCOUNTID->SetItemIndex(dflt.empty() ? 0 : ACCOUNTID->Items.IndexOf(dflt));
  btn_commit->SetCaption("确定(&O)");
  btn_commit->setEnabled(false);  // until a record is loaded
}

void TTradeDeclearView::FormShow(QObject*) {
  edtZhgTrader->SetText(Trim(GetNthField(InitData.TraderInfo(), "~", 1)));
  edtZHGUserName->SetText(ListedTraderName(edtZhgTrader->Text()));
}

void TTradeDeclearView::LoadRecord(const AnsiString& record) {
  // The button goes off and the order number is emptied before the first read, and both come back
  // at the very end. An exception in between thus leaves no number of an earlier record behind to
  // be cancelled by mistake.
  btn_commit->setEnabled(false);
  FOrderNo.clear();
  if (FMode == "OK") btn_commit->hide();
  auto attr = [&](const char* name) { return GetRootAttribute(record, name, ""); };
  // HG_BEGINDATE holds the due settlement date, in spite of its name, and goes to LIMIT_DATE;
  // HG_ENDDATE is the day the repo expires. The list's column headings pair them the same way.
  const QDate first = RepoDate(attr("HG_FIRSTDATE")), limit = RepoDate(attr("HG_BEGINDATE")),
              end = RepoDate(attr("HG_ENDDATE"));
  if (!ServerDate.empty()) DEAL_DATE->SetDate(RepoDate(ServerDate));
  edtDATE_LIMIT->SetText(attr("DATELIMIT"));
  FIRST_DATE->SetDate(first);
  LIMIT_DATE->SetDate(limit);
  edtHgEndDate->SetDate(end);
  edtTAKE_DATE->SetText(attr("HG_ACTUAL_DATE"));
  const AnsiString account = attr("ZHG_ACCOUNT");
  if (ACCOUNTID->Items.IndexOf(account) < 0) ACCOUNTID->Items.Add(account);
  ACCOUNTID->SetItemIndex(ACCOUNTID->Items.IndexOf(account));
  // Has to follow the account selection, whose change handler writes the mapped unit into the same
  // field; the record's unit is the one that must stay.
  edtFIRMID->SetText(attr("ZHG_PBU"));
  edtOppSuppName->SetText(attr("YHG_SUPPNAME"));
  edtTRADERID->SetText(attr("YHG_TRADERNAME"));
  edtRATIO->SetText(attr("RATIO"));
  edtSuppName->SetText(attr("ZHG_SUPPNAME"));
  memo->SetText(attr("HG_MEMO"));
  LoadPledgeRows(XMLGrid1, attr("COMBINATION"), true, pledgeRowCounter);
  FOrderNo = attr("HG_ORDERNO");
  btn_commit->setEnabled(true);
}

void TTradeDeclearView::btn_commitClick(QObject*) {
  // The enabled test also covers calls that do not come from a click: LoadRecord keeps the button
  // disabled until a record is complete.
  if (FMode == "REJECT" && btn_commit->isEnabled()) SendCancel();
}

void TTradeDeclearView::SendCancel() {
  const std::vector<std::vector<AnsiString>> rows = PledgeCells(XMLGrid1);
  // The message is the first cell of the first pledge row, a tilde and the order number: cell "A"
  // and order 25 give "A~25", a declaration without rows gives "~25".
  const AnsiString text = (rows.empty() ? AnsiString() : rows[0][0]) + "~" + FOrderNo;
  http->SetParameter("msg", text);
  http->SetParameter("cmd", std::to_string(Spec().command));
  // An exception from the send skips the lines below, so the window stays open with its record and
  // the list is not reloaded.
  http->SendQuiet(Spec().path, text);
  ShowInfoOwned(this, Spec().success);
  close();
  if (TListForm* list = OpenList()) list->Refresh();
}

TListForm* TTradeDeclearView::OpenList() {
  // The cast gives null when the window under the key is of another class, and SendCancel then
  // skips the refresh.
  return qobject_cast<TTradeManage_HGForm*>(OpenOrActivateWindow(
      TTradeManage_HGForm::Key, [] { return static_cast<QWidget*>(new TTradeManage_HGForm()); }, true, false));
}
