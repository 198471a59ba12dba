/*
 * Lists the bond-market-connect intentions and starts their entry, change and withdrawal. The
 * constructor sets up formatting and button states and then runs the first query; a refresh and
 * the entry window's reload both end in ShowReply, which rebuilds the grid from the reply text.
 * The hidden scope box decides the query and is handed to the entry window, so that its reload
 * asks for the same scope.
 */
#include "frmOneToOnequery.h"

#include <algorithm>

#include "BaseData.h"
#include "BondLists.h"
#include "HttpClient.h"
#include "KitCommon.h"
#include "Messages.h"
#include "RecordText.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmOneToOneManage.h"

namespace {

// The cast is unchecked; it holds because this list description is used by TOneToOneQueryForm
// alone.
TOneToOneQueryForm& Self(TListForm& f) { return static_cast<TOneToOneQueryForm&>(f); }

ListSpec IntentionListSpec() {
  ListSpec s;
  s.caption = "债市互联意向申报";
  s.keepsLeftRecord = true;  // a second 撤销 repeats the intention just withdrawn
  s.width = 700;
  s.height = 360;
  // The field order here is also the order in which ShowReply reads a record. The order number is
  // hidden but needed for modifying and withdrawing.
  s.meta =
      "<Meta><OTO_BOND Align=\"center\" Width=\"90\">证券代码</OTO_BOND>"
      "<OTO_BONDNAME Align=\"center\" Width=\"90\">证券名称</OTO_BONDNAME>"
      "<OTO_DIRECT Align=\"center\" Width=\"90\">买卖方向</OTO_DIRECT>"
      "<OTO_NUM Type=\"number\" Align=\"right\" Width=\"90\">数量（手）</OTO_NUM>"
      "<OTO_PRICE Type=\"number\" Align=\"right\" Width=\"90\">价格（元）</OTO_PRICE>"
      "<OTO_LIQUIDATE_SPEED Align=\"center\">结算速度</OTO_LIQUIDATE_SPEED>"
      "<OTO_LIQUIDATE_METHOD Align=\"center\">结算方式</OTO_LIQUIDATE_METHOD>"
      "<ORDERNO PK=\"ORDERNO\" Visible=\"false\">订单号</ORDERNO></Meta>";
  s.showOnLoad = false;
  s.buttonsOnTop = true;
  s.buttons = {
      {"TeThemeButton1", "新增(&N)", "", false, "",
       [](TListForm& f, const AnsiString&) { Self(f).TeThemeButton1Click(nullptr); }},
      {"TeThemeButton2", "修改(&M)", "", true, "请选择一条报价数据！",
       [](TListForm& f, const AnsiString&) { Self(f).TeThemeButton2Click(nullptr); }},
      {"TeThemeButton3", "撤销(&D)", "", true, "请选择一条报价数据！",
       [](TListForm& f, const AnsiString&) { Self(f).TeThemeButton3Click(nullptr); }},
      {"TeButton1", "刷新(&R)", "", false, "", [](TListForm& f, const AnsiString&) { Self(f).TeButton1Click(nullptr); }},
  };
  return s;
}

TOneToOneManageForm* OpenEntry(const AnsiString& key, const AnsiString& caption) {
  // Entry and modification come with different keys, so each has its own window. The result is
  // null when the window is not of the expected class, and callers test for that.
  auto* e = qobject_cast<TOneToOneManageForm*>(
      OpenOrActivateWindow(key, [] { return static_cast<QWidget*>(new TOneToOneManageForm()); }, true, false));
  if (e) e->SetCaption(caption);
  return e;
}

}  // namespace

TOneToOneQueryForm::TOneToOneQueryForm(QWidget* owner) : TListForm(IntentionListSpec(), owner) {
  HideBaseButtons(*this);
  Order_Silder = new TbsSkinComboBox(ImagePanel1, "Order_Silder");
  Order_Silder->Items.Add("本交易员");
  Order_Silder->Items.Add("本交易商");
  Order_Silder->SetItemIndex(-1);
  Order_Silder->hide();
  // Captions are for display. LoadIntention reads the direction code and the method number from
  // the selected record, so the record itself must keep the codes.
  Grid->OnFormat = [](TXMLGrid*, const AnsiString& field, AnsiString& value) {
    if (field == "OTO_DIRECT") value = BaseData().GetCaption("QUOTE_DIRECTION", value, "");
    if (field == "OTO_LIQUIDATE_SPEED") value = "T+" + value;
    // Method 0 means none chosen, the blank row of the entry window, and is shown as empty.
    if (field == "OTO_LIQUIDATE_METHOD")
      value = Trim(value) == "0" ? AnsiString() : BaseData().GetCaption("BALANCE_TYPE", Trim(value), "");
  };
  Grid->OnDataChange = [this](TXMLGrid*) { Button("TeThemeButton2")->setEnabled(!Grid->IsEmpty()); };
  // Set by hand because no data change has been reported yet.
  Button("TeThemeButton2")->setEnabled(false);
  // The first query comes after the handlers are set, so its rows are formatted and the modify
  // button follows them.
  Guard(this, [this] { TeButton1Click(nullptr); });
  SelectCurrentRow(*this);
}

AnsiString TOneToOneQueryForm::QueryCmd(const AnsiString& scope) {
  // The participant's ID follows the number directly: for the ID "101" the query is "3095101~",
  // while the trader's own scope gives "3095~".
  return "3095" + (scope == "本交易商" ? Trim(GetParticipantIdOfUser()) : AnsiString()) + "~";
}

void TOneToOneQueryForm::TeButton1Click(QObject*) {
  // A refresh goes back to the trader's own scope, whatever was set before.
  Order_Silder->SetItemIndex(0);
  // The result is read straight after sending, so the request has to be synchronous.
  http->SetAsync(false);
  http->SetParameter("cmd", QueryCmd(Order_Silder->Text()));
  http->SendQuiet(servlet::kQuery, "");
  ShowReply(http->GetResult());
}

void TOneToOneQueryForm::ShowReply(const AnsiString& reply) {
  // Cleared before the test, so that an empty reply leaves an empty grid and not the old rows.
  Grid->Clear();
  if (reply.empty()) return;
  // A record has the grid's fields, in the grid's order.
  std::vector<AnsiString> names, trimmed;
  int key = -1;
  // A negative field count is raised to 0, since as an unsigned width it would become a huge
  // number.
  const size_t width = static_cast<size_t>(std::max(Grid->GetFieldNames(names, key), 0));
  rec::ForEachLine(reply, width, [&](std::string_view r) {
    std::vector<AnsiString> fields = rec::Fields(r, width);
    for (AnsiString& f : fields) f = Trim(f);
    trimmed.push_back(JoinFields(fields));
  });
  AnsiString text;
  // Records are joined with "^" between them and none at the start or end, so no empty record
  // arises.
  for (size_t i = 0; i < trimmed.size(); ++i) text += (i ? "^" : "") + trimmed[i];
  Grid->AppendFieldRecords(text, true);
}

void TOneToOneQueryForm::TeThemeButton1Click(QObject*) {
  // The scope is looked up by its text because the two boxes order their items differently.
  if (TOneToOneManageForm* e = OpenEntry(TOneToOneManageForm::NewKey, "新增债市互联意向申报"))
    e->New_Order_Silder->SetItemIndex(e->New_Order_Silder->Items.IndexOf(Order_Silder->Text()));
}

void TOneToOneQueryForm::TeThemeButton2Click(QObject*) {
  // The entry window gets the whole record and the scope, and uses the scope for its reload after
  // success.
  if (TOneToOneManageForm* e = OpenEntry(TOneToOneManageForm::ModifyKey, "修改债市互联意向申报"))
    e->LoadIntention(SelectedRecord(), Order_Silder->Text());
}

// Withdraws the selected intention; its row goes, the list is not loaded again.
void TOneToOneQueryForm::TeThemeButton3Click(QObject*) {
  // Security and order number, each followed by "~", name the intention to withdraw.
  const AnsiString msg =
      GetRootAttribute(SelectedRecord(), "OTO_BOND", "") + "~" + GetRootAttribute(SelectedRecord(), "ORDERNO", "") + "~";
  WithdrawRecord(*this, Grid, SelectedRecord(), 1126, msg, "是否要撤销该条数据？", "撤销成功!");
}
