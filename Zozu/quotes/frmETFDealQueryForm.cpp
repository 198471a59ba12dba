/*
 * Describes the warrant deal query for TPagedQueryForm and adds what the general form lacks: a
 * typed account, a trader list and two request fields with no control behind them. The constructor
 * loads the participants before the reset, because AfterReset builds the trader list from them.
 * When a query is made, WindowStep judges the account text and RequestValue turns prompts and list
 * items into the values to send. Both compare against the same constants that fill the lists.
 */
#include "frmETFDealQueryForm.h"

#include <QKeyEvent>

#include <algorithm>

#include "Controls.h"
#include "HttpClient.h"
#include "KitCommon.h"
#include "Messages.h"

namespace {

const char kMeta[] =
    "<Meta><NO_DEAL Type=\"number\" Align=\"right\">成交编号</NO_DEAL>"
    "<NO_BUY Type=\"number\" Align=\"right\">买入订单号</NO_BUY>"
    "<NO_SELL Type=\"number\" Align=\"right\">卖出订单号</NO_SELL>"
    "<DEAL_DATE Type=\"date\" Align=\"center\">成交日期</DEAL_DATE><DEAL_TIME Align=\"center\">成交时间</DEAL_TIME>"
    "<BOND_ID Align=\"center\">证券代码</BOND_ID><BOND_NAME Align=\"center\">证券名称</BOND_NAME>"
    "<ACCOUNTID Align=\"center\">成交账户</ACCOUNTID><DIR Align=\"center\">买卖方向</DIR>"
    "<RIVAL Align=\"center\">对手方</RIVAL>"
    "<DEAL_PRICE Type=\"number\" Align=\"right\">成交净价</DEAL_PRICE>"
    "<DEAL_VOL Type=\"number\" Align=\"right\">成交量(份)</DEAL_VOL>"
    "<DEAL_SUM Type=\"number\" Align=\"right\">成交金额</DEAL_SUM>"
    "<TRADER Align=\"center\">交易员</TRADER><QUOTE_TYPE Align=\"center\">报价类别</QUOTE_TYPE>"
    "<BOND_TYPE Visible=\"false\">证券类别</BOND_TYPE><PRODUCT_TYPE Visible=\"false\">产品类型</PRODUCT_TYPE>"
    "<DEAL_FULLPRICE Type=\"number\" Align=\"right\" Visible=\"false\">成交全价</DEAL_FULLPRICE>"
    "<PROFITRATIO Type=\"number\" Align=\"right\" Visible=\"false\">到期收益率</PROFITRATIO>"
    "<INTEREST Type=\"number\" Align=\"right\" Visible=\"false\">应计利息</INTEREST>"
    "<SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\"></SEQUENCENO></Meta>";

// Serves as the visible prompt and as the mark for "no account given". WindowStep and RequestValue
// compare with it, so the text must stay this one constant.
const char kAskForInput[] = "请输入查询条件";
const char kAllTraders[] = "全部交易员";
const char kBadAccount[] = "账户输入不合法，请重新输入";
// Request fields that no condition shows.
const char kZero[] = "#ZERO";
// Names with "#" stand in requestOrder like condition names, but RequestValue answers them itself
// before any control is looked up.
const char kOwnParticipant[] = "#OWN";

}  // namespace

QuerySpec TETFDealQueryForm::Spec() {
  QuerySpec s;
  s.caption = "权证成交明细查询";
  s.command = 3102;
  s.conditions = {ParticipantCondition("RIVAL", "对方交易商："),
                  WarrantCodeCondition(),
                  ListComboCondition("ACCOUNTID", "成交账户：", [] { return std::vector<AnsiString>{kAskForInput}; }),
                  ListComboCondition("TRADER", "交  易  员：", {}),
                  DateFromCondition(),
                  DateToCondition(),
                  SecurityCategoryCondition("BOND_TYPE", "证券类别  ：")};
  // The literal zero and the user's own participant lead the request, ahead of the values taken
  // from the conditions.
  s.requestOrder = {kZero,        kOwnParticipant, "BOND_TYPE", "BOND_ID", "DATE_START",
                    "DATE_END",   "ACCOUNTID",     "TRADER",    "RIVAL"};
  s.steps = {kThrottleStep, kWindowStep, "DATE_START", kPageCheck};
  s.reply = {Kept("DEAL_DATE"),  Kept("DEAL_TIME"),   Kept("BOND_ID"),
             Kept("BOND_NAME"),  Kept("ACCOUNTID"),   Translated("DIR", "QUOTE_DIRECTION"),
             Kept("RIVAL"),      Kept("DEAL_PRICE"),  Kept("DEAL_FULLPRICE"),
             Kept("PROFITRATIO"), Kept("INTEREST"),   Kept("DEAL_VOL"),
             Kept("DEAL_SUM"),   Kept("TRADER"),      Kept("PRODUCT_TYPE"),
             Kept("BOND_TYPE"),  Translated("QUOTE_TYPE", "DEAL_TYPE"), Kept("NO_BUY"),
             Kept("NO_SELL"),    Kept("NO_DEAL"),     SequenceNo()};
  s.gridName = "XMLGridDeal";
  s.meta = kMeta;
  s.queryButton = {"BtnQuery", "查询(&Q)"};
  s.resetButton = {"BtnReset", "重置(&R)"};
  return s;
}

TETFDealQueryForm::TETFDealQueryForm(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  Conditions->HideCondition("BOND_TYPE");
  // The drop-down style accepts typed text; the list itself offers only the prompt.
  Conditions->Combo("ACCOUNTID")->SetStyle(csDropDown);
  // Both participant lists: the counterparties and the traders.
  HttpCompanyQuery->Server = http->Server;
  // Both load calls below go through this client, so its server and port must be set before them.
  HttpCompanyQuery->Port = http->Port;
  Participants.LoadParticipants(HttpCompanyQuery);
  Participants.LoadAuctionParticipants(HttpCompanyQuery);
  // Enter leads from the bond code through the counterparty, the account and the trader to the
  // start date.
  const std::pair<const char*, const char*> moves[] = {
      {"BOND_ID", "RIVAL"}, {"BOND_TYPE", "RIVAL"}, {"RIVAL", "ACCOUNTID"}, {"ACCOUNTID", "TRADER"}, {"TRADER", "DATE_START"}};
  for (const auto& [from, to] : moves) {
    // The lambda outlives the loop and so holds its own copy of the name; a structured binding
    // cannot be captured before C++20.
    const AnsiString next = to;
    Conditions->Combo(from)->OnKeyDown = [this, next](QObject*, QKeyEvent* key, bool&) { MoveFocusOnEnter(key, next); };
  }
  // Called here and not left to the base constructor, where a virtual call would not yet reach
  // this class's AfterReset.
  ResetClick();
}

void TETFDealQueryForm::MoveFocusOnEnter(QKeyEvent* key, const AnsiString& next) {
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) Conditions->Control(next)->setFocus();
}

// The trader list is rebuilt at each reset, sorted by ID behind the entry for all traders. The ID
// "ALL" is skipped because that first entry already covers it. An item reads "[123456]Name", the
// form that RequestValue takes apart.
void TETFDealQueryForm::AfterReset() {
  Conditions->Combo("ACCOUNTID")->SetItemIndex(0);
  TbsSkinComboBox* traders = Conditions->Combo("TRADER");
  std::vector<AnsiString> ids = Participants.GetAuctionParticipantIds();
  std::sort(ids.begin(), ids.end());
  traders->Items.Clear();
  traders->Items.Add(kAllTraders);
  for (const AnsiString& id : ids)
    if (Trim(id) != "ALL") traders->Items.Add("[" + id + "]" + Trim(Participants.GetAuctionParticipantName(id)));
  traders->SetItemIndex(0);
}

// Trimming only decides which case applies, while the length is taken from the untrimmed text.
// Blank input passes as no restriction, "A123456789" passes with ten bytes, and the same account
// with a trailing space has eleven and is refused.
bool TETFDealQueryForm::WindowStep(const AnsiString&) {
  // Lengths in bytes of the text as typed; the prompt itself may stand.
  const AnsiString typed = Conditions->Combo("ACCOUNTID")->Text();
  const AnsiString trimmed = Trim(typed);
  if (trimmed == kAskForInput) {
    if (typed.size() > 15) {
      ShowErrorOwned(this, kBadAccount);
      return false;
    }
  } else if (!trimmed.empty() && typed.size() != 10) {
    ShowErrorOwned(this, kBadAccount);
    Conditions->Control("ACCOUNTID")->setFocus();
    return false;
  }
  return true;
}

AnsiString TETFDealQueryForm::RequestValue(const AnsiString& name) {
  if (name == kZero) return "0";
  if (name == kOwnParticipant) return GetParticipantIdOfUser();
  if (name == "ACCOUNTID") {
    const AnsiString typed = Conditions->Combo("ACCOUNTID")->Text();
    const AnsiString trimmed = Trim(typed);
    // Blank input, the prompt and 全部账户 are sent as an empty value. An account goes out as typed.
    return trimmed.empty() || trimmed == kAskForInput || trimmed == "全部账户" ? AnsiString() : typed;
  }
  if (name == "TRADER") {
    const AnsiString item = Conditions->Combo("TRADER")->Text();
    // Position 1 skips the bracket, so "[123456]Name" yields "123456". The size test also covers
    // an empty text, on which a cut from position 1 would fail.
    return Trim(item) == kAllTraders || item.size() < 2 ? AnsiString() : item.substr(1, 6);
  }
  // The counterparty is the ID its item carries, not a lookup of the name after it.
  return TPagedQueryForm::RequestValue(name);
}
