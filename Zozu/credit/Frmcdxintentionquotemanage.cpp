/*
 * Builds the list window of CDX intention quotes from a ListSpec and keeps the code tables that
 * the grid uses through the functions declared in the header. The buttons reach the form by
 * lambdas in the spec, which cast the generic list form back to this class and call its click
 * handlers. Reloading always goes through Refresh with command 3212. A withdrawal takes the number
 * from the selected record, asks, sends 1269 and then reloads.
 */
#include "Frmcdxintentionquotemanage.h"

#include "Frmcdxintentionquoteinput.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"

namespace {

// The position in each table is the code itself, counted from 0, so inserting or reordering
// entries changes the meaning of codes already in use; new ones can only go at the end.
const std::vector<AnsiString> kIndices = {"大型发行人信用指数", "民营企业信用指数"};
const std::vector<AnsiString> kTenors = {"3M", "6M", "1Y", "2Y", "3Y", "4Y", "5Y"};
const std::vector<AnsiString> kInvestors = {"证券公司", "信用增进机构", "商业银行",     "期货公司", "保险公司",
                                            "信托公司", "财务公司",     "其他金融机构", "其他"};

// Compares the code as text with each position: in kTenors "1" gives "6M", while "01" or "7"
// matches no position and comes back unchanged.
AnsiString TextOf(const std::vector<AnsiString>& table, const AnsiString& code) {
  for (size_t i = 0; i < table.size(); ++i)
    if (code == std::to_string(i)) return table[i];
  return code;
}

// The reverse search: "1Y" stands at position 2 and gives "2". An empty result can't be mistaken
// for a code, since the first entry gives "0".
AnsiString CodeOf(const std::vector<AnsiString>& table, const AnsiString& text) {
  for (size_t i = 0; i < table.size(); ++i)
    if (text == table[i]) return std::to_string(i);
  return "";
}

ListSpec ManageSpec() {
  ListSpec s;
  s.caption = "CDX合约意向申报";
  s.keepsLeftRecord = true;  // a second 撤销 sends the quote just withdrawn again
  s.width = 860;
  s.height = 400;
  s.meta =
      "<Meta><SBNUM Type=\"number\" Align=\"center\" PK=\"SBNUM\">申报编号</SBNUM>"
      "<CDXNAME Width=\"120\" Align=\"center\">CDX简称</CDXNAME><DEADLINE Type=\"number\" Width=\"60\" "
      "Align=\"center\">期限</DEADLINE><STARTDATE Type=\"date\" Visible=\"false\">起始日</STARTDATE><DUEDATE "
      "Visible=\"false\">到期日</DUEDATE><BUYINGSPREAD Type=\"number\" Width=\"100\" "
      "Align=\"center\">买价（BP）</BUYINGSPREAD><SELLINGSPREAD Type=\"number\" Width=\"100\" "
      "Align=\"center\">卖价（BP）</SELLINGSPREAD><OURPARTIC Width=\"120\" "
      "Align=\"center\">本方债券交易参与人</OURPARTIC><INVESTORTYPE Width=\"90\" "
      "Align=\"center\">投资者类型</INVESTORTYPE><SBDATE Type=\"date\" Width=\"90\" Align=\"center\">申报日期</SBDATE><SBTIME "
      "Width=\"90\" Align=\"center\">申报时间</SBTIME></Meta>";
  s.query.request.number = 3212;
  s.query.request.wait = false;
  s.query.fieldRows = true;
  s.showOnLoad = false;  // the dispatcher and the entry window load it
  s.buttonsOnTop = true;
  // The cast is unchecked; it holds because this spec goes to no other form than
  // TCDXIntentionQuoteManageForm.
  auto own = [](TListForm& f) -> TCDXIntentionQuoteManageForm& { return static_cast<TCDXIntentionQuoteManageForm&>(f); };
  s.buttons = {
      {"btnNew", "新增(&N)", "", false, "", [own](TListForm& f, const AnsiString&) { own(f).btnNewClick(nullptr); }},
      {"btDel", "撤销(&D)", "", false, "", [own](TListForm& f, const AnsiString&) { own(f).btDelClick(nullptr); }},
      {"btQuery", "刷新&R)", "", false, "", [own](TListForm& f, const AnsiString&) { own(f).btQueryClick(nullptr); }},
  };
  return s;
}

}  // namespace

AnsiString CDXIndexName(const AnsiString& code) { return TextOf(kIndices, code); }
AnsiString CDXTenorText(const AnsiString& code) { return TextOf(kTenors, code); }
AnsiString CDXInvestorText(const AnsiString& code) { return TextOf(kInvestors, code); }
AnsiString CDXIndexCode(const AnsiString& name) { return CodeOf(kIndices, name); }
AnsiString CDXTenorCode(const AnsiString& text) { return CodeOf(kTenors, text); }
AnsiString CDXInvestorCode(const AnsiString& text) { return CodeOf(kInvestors, text); }

TCDXIntentionQuoteManageForm::TCDXIntentionQuoteManageForm(QWidget* owner) : TListForm(ManageSpec(), owner) {
  // Rewrites the cell's value in place through the reference, so INVESTORTYPE "2" shows as 商业银行;
  // fields other than these three keep their text.
  Grid->OnFormat = [](TXMLGrid*, const AnsiString& field, AnsiString& value) {
    const AnsiString name = Trim(field);
    if (name == "CDXNAME") value = CDXIndexName(value);
    if (name == "INVESTORTYPE") value = CDXInvestorText(value);
    if (name == "DEADLINE") value = CDXTenorText(value);
  };
}

AnsiString TCDXIntentionQuoteManageForm::RequestText() {
  return mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(1);
}

// Invocation by name and the refresh button share one path, so a change to the reload belongs in
// btQueryClick.
void TCDXIntentionQuoteManageForm::RefreshData() { btQueryClick(nullptr); }
void TCDXIntentionQuoteManageForm::btQueryClick(QObject*) { Refresh(); }

void TCDXIntentionQuoteManageForm::btnNewClick(QObject*) {
  OpenOrActivateWindow(TCDXIntentionQuoteInput::Key, [] { return static_cast<QWidget*>(new TCDXIntentionQuoteInput()); },
                       true, false);
}

void TCDXIntentionQuoteManageForm::btDelClick(QObject*) {
  if (!HasSelection()) return ShowInfoOwned(this, "请选择一条申报数据！");
  // Record and number are taken before the question opens, so the answer applies to the quote that
  // was selected when the button was pressed.
  const AnsiString record = SelectedRecord();
  const AnsiString number = GetRootAttribute(record, "SBNUM", "");
  if (CurrentMessageService().Show(this, "是否要撤销该条数据？", "提示！", MessageKind::OkCancel) != MessageOk) return;
  try {
    // The parameters must be set before the send. An exception from here on skips the remaining
    // steps and is shown by the handler below.
    http->SetParameter("msg", number);
    http->SetParameter("cmd", "1269");
    http->SendQuiet(servlet::kQuote, number);
    // The list comes again from the server at once; the selection stays on the withdrawn
    // quote rather than moving to the row that takes its place.
    ShowInfoOwned(this, "撤销成功！");
    RefreshData();
  } catch (const std::exception& e) {
    ShowException(e);
  }
}
