/*
 * Queries deals with their settlement result, building on the conditions, request order and reply
 * fields that the Deal helpers provide. The constructor loads the participants, hides the dates,
 * chains the boxes by Enter and then resets, which is when AfterReset fills the traders and puts
 * the prompt into the account box. On a query WindowStep judges the account text, and RequestValue
 * turns the window's texts into request values: the prompt and the entries for all accounts or all
 * traders become empty, and a trader entry is cut down to its ID.
 */
#include "frmMutualWayQueryForm.h"

#include <QKeyEvent>

#include "HttpClient.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "Messages.h"
#include "DealQueryShape.h"

namespace {

const char kMeta[] =
    "<Meta><NO_DEAL Align=\"right\" Type=\"number\">成交编号</NO_DEAL>"
    "<NO_BUY Align=\"right\" Type=\"number\">买入订单号</NO_BUY><NO_SELL Align=\"right\" Type=\"number\">卖出订单号</NO_SELL>"
    "<DEAL_DATE Type=\"date\" Align=\"center\">成交日期</DEAL_DATE><DEAL_TIME Align=\"center\">成交时间</DEAL_TIME>"
    "<BOND_ID Align=\"center\">证券代码</BOND_ID><BOND_NAME Align=\"center\">证券简称</BOND_NAME>"
    "<ACCOUNTID Align=\"center\" Width=\"100\">成交账户</ACCOUNTID><DIR Align=\"center\">买卖方向</DIR>"
    "<RIVAL Align=\"center\">对手方</RIVAL>"
    "<DEAL_PRICE Align=\"right\" Type=\"number\">成交净价</DEAL_PRICE>"
    "<DEAL_FULLPRICE Align=\"right\" Type=\"number\">成交全价</DEAL_FULLPRICE>"
    "<PROFITRATIO Align=\"right\" Type=\"number\">到期收益率</PROFITRATIO>"
    "<INTEREST Align=\"right\" Type=\"number\">应计利息</INTEREST>"
    "<DEAL_VOL Align=\"right\" Type=\"number\">成交量(千元面额)</DEAL_VOL>"
    "<DEAL_SUM Align=\"right\" Type=\"number\">成交金额(万元)</DEAL_SUM>"
    "<TRADER Align=\"center\">交易员</TRADER><QUOTE_TYPE Align=\"center\">报价类别</QUOTE_TYPE>"
    "<ABSBONDID Align=\"center\">中债代码</ABSBONDID><ABSBONDNAME Align=\"center\">中债简称</ABSBONDNAME>"
    "<ABSTGPLACE Align=\"center\">结算场所</ABSTGPLACE><ABSSPEED Align=\"center\">结算速度</ABSSPEED>"
    "<ABSPRICE Align=\"center\">价格类型</ABSPRICE>"
    "<ABSSETTLEDATE Type=\"date\" Align=\"center\" Width=\"90\">结算日期</ABSSETTLEDATE>"
    "<RESULT Align=\"center\">交收结果</RESULT><CAPTION Align=\"center\">交收结果说明</CAPTION>"
    "<BOND_TYPE Visible=\"false\">证券类别</BOND_TYPE><PRODUCT_TYPE Visible=\"false\">产品类型</PRODUCT_TYPE>"
    "<SEQUENCENO PK=\"SEQUENCENO\" Visible=\"false\"></SEQUENCENO></Meta>";

const AnsiString kAllAccounts = "全部账户";
// Request values that are no condition of the window: the query kind and the own participant.
const AnsiString kKind = "#KIND", kOwnParticipant = "#OWN";

bool IsReturn(const QKeyEvent* key) { return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter; }

}  // namespace

QuerySpec TMutualWayQueryForm::Spec() {
  QuerySpec s;
  s.caption = "现券RTGS交收结果查询";
  s.command = 3196;
  s.conditions = DealConditions(true);
  // Both names go into the request order without being conditions. RequestValue has to answer them
  // itself before it falls back to the base class.
  s.requestOrder = DealRequestOrder(kKind, kOwnParticipant);
  s.steps = {kThrottleStep, kWindowStep, "DATE_START", kPageCheck};
  s.reply = DealReply({Kept("RESULT"), Kept("CAPTION"), SequenceNo()});
  s.gridName = "XMLGridDeal";
  s.meta = kMeta;
  s.queryButton = {"BtnQuery", "查询(&Q)"};
  s.resetButton = {"BtnReset", "重置(&R)"};
  s.clientSize = {1188, 860};
  return s;
}

TMutualWayQueryForm::TMutualWayQueryForm(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  // The participants for the counterparty, the second list for the traders.
  LoadDealParticipants(*this);
  Conditions->HideCondition("DATE_START");
  Conditions->HideCondition("DATE_END");
  TbsSkinComboBox* account = Conditions->Combo("ACCOUNTID");
  // csDropDown leaves the text part editable, so an account can be typed and the prompt can be
  // shown without being an entry of the list.
  account->SetStyle(csDropDown);
  // Enter walks the conditions; from the traders (the dates are hidden) it reaches the query.
  auto enterTo = [this](const char* from, QWidget* to) {
    // The name in from is used at once to find the box, while to is copied into the handler, which
    // runs long after enterTo has returned.
    Conditions->Combo(from)->OnKeyDown = [to](QObject*, QKeyEvent* key, bool&) {
      if (IsReturn(key)) to->setFocus();
    };
  };
  enterTo("BOND_TYPE", Conditions->Control("RIVAL"));
  enterTo("BOND_ID", Conditions->Control("RIVAL"));
  enterTo("RIVAL", account);
  enterTo("ACCOUNTID", Conditions->Control("TRADER"));
  enterTo("TRADER", QueryButton);
  // The reset belongs in this body: a virtual call made while the base constructor runs would not
  // reach this class's AfterReset.
  ResetClick();
}

void TMutualWayQueryForm::AfterReset() {
  FillDealTraders(*this);
  TbsSkinComboBox* account = Conditions->Combo("ACCOUNTID");
  account->SetItemIndex(0);
  // The text is set after the index, since choosing an entry would put that entry's text over the
  // prompt.
  account->SetText(kQueryPrompt);
}

bool TMutualWayQueryForm::WindowStep(const AnsiString&) {
  TbsSkinComboBox* box = Conditions->Combo("ACCOUNTID");
  const AnsiString account = box->Text();
  const AnsiString trimmed = Trim(account);
  if (trimmed.empty() || trimmed == kQueryPrompt || trimmed == kAllAccounts) return true;
  // The lengths are those of the text as typed, blanks included, unlike the trimmed tests above.
  // Sixteen characters end here with the general message; twelve to fifteen reach the next test,
  // which names the valid lengths and returns the focus to the box.
  if (account.size() > 15) {
    ShowErrorOwned(this, "账户输入不合法，请重新输入");
    return false;
  }
  if (account.size() != 10 && account.size() != 11) {
    ShowErrorOwned(this, "请输入10或者11位成交账户!");
    box->setFocus();
    return false;
  }
  return true;
}

AnsiString TMutualWayQueryForm::RequestValue(const AnsiString& name) {
  if (name == kKind) return "0";
  if (name == kOwnParticipant) return Trim(GetParticipantIdOfUser());
  if (name == "ACCOUNTID") {
    const AnsiString account = Conditions->Combo("ACCOUNTID")->Text();
    const AnsiString trimmed = Trim(account);
    // An account that passed WindowStep is sent trimmed; the two texts that stand for no
    // particular account are sent as empty.
    return trimmed == kQueryPrompt || trimmed == kAllAccounts ? AnsiString() : trimmed;
  }
  if (name == "TRADER") {
    // The ID in the item's brackets, whatever its length.
    const AnsiString trader = Conditions->Combo("TRADER")->Text();
    const size_t close = trader.find(']');
    // The empty test has to precede trader[0]. With the text "[0012]Name" the closing bracket is
    // at index 5, so the substring starts at 1, takes four characters and gives "0012". A text
    // that does not begin with a bracket, or never closes it, sends no trader.
    if (Trim(trader) == kAllDealTraders || trader.empty() || trader[0] != '[' || close == AnsiString::npos) return {};
    return Trim(trader.substr(1, close - 1));
  }
  return TPagedQueryForm::RequestValue(name);
}
