/*
 * Sets up one paged query window and narrows what it asks for. Spec describes the conditions, the
 * request, the order of checks and the grid as data, which the constructor hands to
 * TPagedQueryForm before it hides conditions by role. The account box rests on a prompt text that
 * three methods share: BtnResetClick writes it, WindowStep lets it pass and RequestValue turns it
 * into an empty account, so a change to how the prompt is handled touches all three.
 */
#include "frmHoldingForm.h"

#include "HttpParameter.h"
#include "KitCommon.h"
#include "Messages.h"

namespace {

const char kMeta[] =
    "<Meta><COMPANY_NAME Align=\"center\">债券交易参与人</COMPANY_NAME><ACCOUNTID Align=\"center\">账户</ACCOUNTID>"
    "<BONDID Align=\"center\">证券代码</BONDID>"
    "<OPENBAL Type=\"number\" Align=\"right\" Width=\"90\">日初持仓(千元面额)</OPENBAL>"
    "<FROZEN Type=\"number\" Align=\"right\" Width=\"90\">现券冻结(千元面额)</FROZEN>"
    "<SHORT_SELL Type=\"number\" Align=\"right\" Width=\"90\">卖空额度(千元面额)</SHORT_SELL>"
    "<VOL_HOLDING Type=\"number\" Align=\"right\" Visible=\"false\">当日持仓数量(千元面额)</VOL_HOLDING>"
    "<VOL_AVAILABLE Type=\"number\" Align=\"right\" Visible=\"false\">当日可用数量(千元面额)</VOL_AVAILABLE>"
    "<VOL_BOUGHT Type=\"number\" Align=\"right\" Visible=\"false\">当日买入数量(千元面额)</VOL_BOUGHT>"
    "<SHOWFLAG Type=\"number\" Align=\"right\" Visible=\"false\">挂牌</SHOWFLAG>"
    "<VOL_SOLD Type=\"number\" Align=\"right\" Visible=\"false\">当日卖出数量(千元面额)</VOL_SOLD>"
    "<VOLIN Type=\"number\" Align=\"right\" Visible=\"false\">当日质押入库数量(千元面额)</VOLIN>"
    "<VOLOUT Type=\"number\" Align=\"right\" Visible=\"false\">当日质押出库数量(千元面额)</VOLOUT>"
    "<NEXTAVAILABLE Type=\"number\" Align=\"right\" Visible=\"false\">下日可用出库数量(千元面额)</NEXTAVAILABLE>"
    "<SEQUENCENO PK=\"SEQUENCENO\" Type=\"number\" Visible=\"false\">序号</SEQUENCENO></Meta>";

}  // namespace

QuerySpec THoldingForm::Spec() {
  QuerySpec s;
  s.caption = "日初持仓明细查询";
  s.command = 3006;
  QueryCondition codes = SecurityCodeCondition({"04", "05", "10"});
  codes.withSecondList = true;
  QueryCondition participant = ParticipantCondition();
  participant.labelName = "LableIDCompany";
  QueryCondition type = ParticipantTypeCondition();
  type.labelName = "LableTypeCompany";
  type.anonymous = false;
  s.conditions = {codes, TextCondition("ACCOUNT", "账户代码：", 10), participant, type, SecurityCategoryCondition(),
                  DateToCondition("DATE", "日期：")};
  // TYPE_COMPANY, BOND_TYPE and DATE are hidden by the constructor but keep their place in the
  // request, so the order of the fields does not depend on what the user can see.
  s.requestOrder = {"TYPE_COMPANY", "NAME_COMPANY", "BOND_TYPE", "BOND_ID", "ACCOUNT", "DATE"};
  s.steps = {kWindowStep, kPageCheck, kThrottleStep};
  s.reply = {Kept("ACCOUNTID"), Kept("BONDID"),  Kept("OPENBAL"),    Kept("VOL_HOLDING"),   Kept("VOL_AVAILABLE"),
             Kept("VOL_BOUGHT"), Kept("SHOWFLAG"), Kept("FROZEN"),    Kept("VOL_SOLD"),      Kept("VOLIN"),
             Kept("VOLOUT"),    Kept("SHORT_SELL"), Kept("NEXTAVAILABLE"), Kept("COMPANY_NAME"), SequenceNo()};
  s.gridName = "XMLGridBoq";
  s.meta = kMeta;
  s.infoColumns = {};
  return s;
}

THoldingForm::THoldingForm(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  if (!IsUserRoleMOrS() && !IsUserRoleJ()) Conditions->HideCondition("NAME_COMPANY");
  for (const char* name : {"TYPE_COMPANY", "BOND_TYPE", "DATE"}) Conditions->HideCondition(name);
  ResetButton->OnClick = [this](QObject*) { BtnResetClick(); };
  BtnResetClick();
}

void THoldingForm::BtnResetClick() {
  // ResetClick comes first, so that the prompt written after it is what stays in the box, whatever
  // the base reset puts there.
  ResetClick();
  Conditions->Edit("ACCOUNT")->SetText(kQueryPrompt);
}

bool THoldingForm::WindowStep(const AnsiString&) {
  const AnsiString account = Trim(Conditions->Edit("ACCOUNT")->Text());
  // The length is taken after trimming: nine or eleven bytes are refused, ten with blanks around
  // them pass. The prompt passes because RequestValue sends it as an empty account.
  if (account.empty() || account == kQueryPrompt || account.size() == 10) return true;
  ShowErrorOwned(this, "请输入10位账户号码!");
  Conditions->Edit("ACCOUNT")->setFocus();
  return false;
}

AnsiString THoldingForm::RequestValue(const AnsiString& name) {
  // For these roles the ID comes from the logged-in user and not from the participant's box, so
  // the text in that box has no effect on the request.
  if (name == "NAME_COMPANY" && IsNotUserRoleMSJ()) return Trim(GetParticipantIdOfUser());
  const AnsiString value = TPagedQueryForm::RequestValue(name);
  return name == "ACCOUNT" && value == kQueryPrompt ? AnsiString() : value;
}
