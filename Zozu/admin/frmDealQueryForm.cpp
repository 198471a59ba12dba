/*
 * Sets up the paged deal query, command 3004, on top of TPagedQueryForm. Spec describes the
 * conditions, the request order, the checks, the reply and the grid as data. The overrides add
 * what that data cannot hold: CheckWindow judges the typed account, RequestValue turns a name from
 * the request order into its text, and AfterReset refills the participant and trader lists. The
 * created_ flag keeps AfterReset idle until the constructor has loaded what it needs.
 */
#include "frmDealQueryForm.h"

#include <QKeyEvent>

#include <algorithm>

#include "Exceptions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "DealQueryShape.h"
#include "KitCommon.h"
#include "gbk.h"

namespace {

// Names for request fields that have no control behind them. RequestValue answers the first with
// "0" and the second with the user's own participant ID.
const AnsiString kZero = "#ZERO", kOwn = "#OWN";

// One grid column. Numbers are aligned right and the rest centred; a width of 64 counts as the
// default and is left out of the definition.
struct Column {
  const char* field;
  const char* title;
  bool number;
  int width;
  bool hidden;
};

// The grid's columns in their order.
const Column kColumns[] = {
    {"NO_DEAL", "成交编号", true, 64, false},        {"NO_BUY", "买入订单号", true, 64, false},
    {"NO_SELL", "卖出订单号", true, 64, false},       {"DEAL_DATE", "成交日期", false, 64, false},
    {"DEAL_TIME", "成交时间", false, 64, false},      {"BOND_ID", "证券代码", false, 64, false},
    {"BOND_NAME", "证券简称", false, 64, false},      {"ACCOUNTID", "成交账户", false, 90, false},
    {"B_NAME", "买方账户名称", false, 90, false},     {"S_NAME", "卖方账户名称", false, 90, false},
    {"DIR", "买卖方向", false, 64, false},            {"RIVAL", "对手方", false, 64, false},
    {"DEAL_PRICE", "成交净价", true, 64, false},      {"DEAL_FULLPRICE", "成交全价", true, 64, false},
    {"PROFITRATIO", "到期收益率", true, 64, false},   {"INTEREST", "应计利息", true, 64, false},
    {"DEAL_VOL", "成交量(千元面额/份)", true, 100, false}, {"DEAL_SUM", "成交金额(万元)", true, 100, false},
    {"TRADER", "交易员", false, 64, false},           {"QUOTE_TYPE", "报价类别", false, 64, false},
    {"ABSBONDID", "中债代码", false, 64, false},      {"ABSBONDNAME", "中债简称", false, 64, false},
    {"ABSTGPLACE", "结算场所", false, 64, false},     {"ABSSPEED", "结算速度", false, 64, false},
    {"ABSPRICE", "价格类型", false, 64, false},       {"ABSSETTLEDATE", "结算日期", false, 90, false},
    {"BOND_TYPE", "证券类别", false, 64, true},       {"PRODUCT_TYPE", "产品类型", false, 64, true},
    {"SEQUENCENO", "", false, 64, true},              {"SETTLEMODE", "结算方式", false, 64, false}};

// Writes the column table as the grid's XML definition. The ACCOUNTID row, for example, becomes
// <ACCOUNTID Align="center" Width="90">成交账户</ACCOUNTID>. The two date columns must stay
// non-numeric in the table, or their tag would carry two Type attributes.
AnsiString Meta() {
  AnsiString meta = "<Meta>";
  for (const Column& c : kColumns) {
    // Held as an AnsiString so that the comparisons below test the text and not the address of a
    // literal.
    const AnsiString f = c.field;
    meta += "<" + f + (f == "SEQUENCENO" ? " PK=\"SEQUENCENO\"" : "") +
            (c.number ? " Type=\"number\" Align=\"right\"" : " Align=\"center\"") +
            (f == "DEAL_DATE" || f == "ABSSETTLEDATE" ? " Type=\"date\"" : "") +
            (c.width != 64 ? " Width=\"" + std::to_string(c.width) + "\"" : AnsiString()) +
            (c.hidden ? " Visible=\"false\"" : "") + ">" + c.title + "</" + f + ">";
  }
  return meta + "</Meta>";
}

}  // namespace

// Static because the constructor calls it to feed the base class, before any part of this form
// exists. It must therefore not rely on members.
QuerySpec TDealQueryForm::Spec() {
  QuerySpec s;
  s.caption = "成交明细查询";
  s.command = 3004;
  s.conditions = DealConditions(false);
  s.requestOrder = DealRequestOrder(kZero, kOwn);
  s.steps = {kThrottleStep, kWindowChecks, "DATE_START", kPageCheck};
  s.reply = DealReply({Kept("B_NAME"), Kept("S_NAME"), Translated("SETTLEMODE", "PAIR_SETTLEMODE"), SequenceNo()});
  s.gridName = "XMLGridDeal";
  s.meta = Meta();
  s.queryButton = {"BtnQuery", "查询(&Q)"};
  s.resetButton = {"BtnReset", "重置(&R)"};
  return s;
}

TDealQueryForm::TDealQueryForm(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  // Makes the account box editable, which is why CheckWindow has to examine its text.
  Conditions->Combo("ACCOUNTID")->SetStyle(csDropDown);
  LoadDealParticipants(*this);
  // Set before the reset, since AfterReset returns at once while this is false and the lists would
  // stay unfilled.
  created_ = true;
  ResetClick();
  // Enter moves on through the conditions.
  const std::pair<const char*, const char*> next[] = {
      {"BOND_TYPE", "RIVAL"}, {"BOND_ID", "RIVAL"}, {"RIVAL", "ACCOUNTID"}, {"ACCOUNTID", "TRADER"}, {"TRADER", "DATE_START"}};
  for (const auto& [from, to] : next) {
    // The target is looked up once and captured by pointer, so a name in the table above must
    // belong to an existing control.
    QWidget* target = Conditions->Control(to);
    Conditions->Combo(from)->OnKeyDown = [target](QObject*, QKeyEvent* key, bool& handled) {
      // Both the main Enter key and the one on the keypad move the focus; other keys are left
      // unhandled.
      if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return;
      target->setFocus();
      handled = true;
    };
  }
}

void TDealQueryForm::AfterReset() {
  if (!created_) return;
  Conditions->FillParticipants();
  Conditions->Combo("ACCOUNTID")->SetItemIndex(0);
  FillDealTraders(*this);
}

// Refuses a bad account by throwing.
void TDealQueryForm::CheckWindow(const AnsiString&) {
  TbsSkinComboBox* account = Conditions->Combo("ACCOUNTID");
  const AnsiString text = account->Text(), trimmed = Trim(text);
  // The typed account goes into the request text as one of its "~" fields.
  if (text.find_first_of("~^") != AnsiString::npos) {
    account->setFocus();
    throw AppException("存在非法字符~，请重新输入");
  }
  if (trimmed == kQueryPrompt && text.size() > 15) throw AppException("账户输入不合法，请重新输入");
  // "全部账户" is no account of 10 or 11 characters either: only padded to such a length does it
  // pass, and then it sends no account.
  if (!trimmed.empty() && trimmed != kQueryPrompt && text.size() != 10 && text.size() != 11) {
    account->setFocus();
    throw AppException("请输入10或者11位成交账户!");
  }
}

AnsiString TDealQueryForm::RequestValue(const AnsiString& name) {
  if (name == kZero) return "0";
  if (name == kOwn) return Trim(GetParticipantIdOfUser());
  if (name == "ACCOUNTID") {
    const AnsiString text = Conditions->Combo("ACCOUNTID")->Text(), trimmed = Trim(text);
    // Empty text, the prompt and "全部账户" are all sent as an empty field.
    return trimmed.empty() || trimmed == kQueryPrompt || trimmed == "全部账户" ? AnsiString() : text;
  }
  if (name == "TRADER") {
    // The picked trader's own ID, kept with its item.
    TbsSkinComboBox* traders = Conditions->Combo("TRADER");
    // No choice (-1), the first item and the "all" caption give an empty field.
    if (traders->ItemIndex() <= 0 || Trim(traders->Text()) == kAllDealTraders) return {};
    return ToGbk(traders->itemData(traders->ItemIndex()).toString());
  }
  return TPagedQueryForm::RequestValue(name);
}
