/*
 * Defines the paged query for warrant holdings: its conditions, request and reply fields and grid
 * columns, with the account box as the special case. Spec() is handed to the paged base class, and
 * the overrides adjust what that base works with. One prompt text ties them together: AfterReset
 * writes it into the account box, CheckWindow lets it pass, and RequestValue turns it back into an
 * empty value.
 */
#include "frmETFHoldingForm.h"

#include "Controls.h"
#include "Exceptions.h"
#include "KitCommon.h"

namespace {

// SEQUENCENO is the row key, so it has to stay although it is hidden. The names used here are
// those of the reply list in Spec().
const char kMeta[] =
    "<Meta><COMPANY_NAME Align=\"center\">交易商简称</COMPANY_NAME><ACCOUNTID Align=\"center\">账户</ACCOUNTID>"
    "<BONDID Align=\"center\">券种</BONDID>"
    "<OPENBAL Type=\"number\" Align=\"right\">开盘量(份)</OPENBAL>"
    "<VOL_HOLDING Type=\"number\" Align=\"right\">当日持仓数量(份)</VOL_HOLDING>"
    "<VOL_BOUGHT Type=\"number\" Align=\"right\">当日买入数量(份)</VOL_BOUGHT>"
    "<SHOWFLAG Type=\"number\" Align=\"right\">挂牌数量(份)</SHOWFLAG>"
    "<FROZEN Type=\"number\" Align=\"right\">当日冻结数量(份)</FROZEN>"
    "<VOL_SOLD Type=\"number\" Align=\"right\">当日卖出数量(份)</VOL_SOLD>"
    "<SHORT_SELL Type=\"number\" Align=\"right\" Visible=\"false\">当日卖空额度(份)</SHORT_SELL>"
    "<NEXTAVAILABLE Type=\"number\" Align=\"right\" Visible=\"false\">下日可用出库数量(份)</NEXTAVAILABLE>"
    "<VOL_AVAILABLE Type=\"number\" Align=\"right\" Visible=\"false\">当日可用数量(份)</VOL_AVAILABLE>"
    "<VOLIN Type=\"number\" Align=\"right\" Visible=\"false\">当日质押入库数量(份)</VOLIN>"
    "<VOLOUT Type=\"number\" Align=\"right\" Visible=\"false\">当日质押出库数量(份)</VOLOUT>"
    "<SEQUENCENO Type=\"number\" PK=\"SEQUENCENO\" Visible=\"false\">序号</SEQUENCENO></Meta>";

const char kAskForInput[] = "请输入查询条件";

}  // namespace

QuerySpec TETFHoldingForm::Spec() {
  QuerySpec s;
  s.caption = "权证库存明细查询";
  s.command = 3103;
  s.conditions = {SecurityCategoryCondition(),
                  WarrantCodeCondition(),
                  ParticipantTypeCondition("TYPE_COMPANY", "交易商类型："),
                  ParticipantCondition("NAME_COMPANY", "交易商代码："),
                  TextCondition("ACCOUNT", "账户：", 10),
                  DateFromCondition("DATE", "日期：")};
  // This order differs from that of the conditions above: the category and the code come first
  // there, but third and fourth here.
  s.requestOrder = {"TYPE_COMPANY", "NAME_COMPANY", "BOND_TYPE", "BOND_ID", "ACCOUNT", "DATE"};
  s.steps = {kWindowChecks, kPageCheck, kThrottleStep};
  s.reply = {Kept("ACCOUNTID"),   Kept("BONDID"),   Kept("OPENBAL"),      Kept("VOL_HOLDING"),   Kept("VOL_AVAILABLE"),
             Kept("VOL_BOUGHT"),  Kept("SHOWFLAG"), Kept("FROZEN"),       Kept("VOL_SOLD"),      Kept("VOLIN"),
             Kept("VOLOUT"),      Kept("SHORT_SELL"), Kept("NEXTAVAILABLE"), Kept("COMPANY_NAME"), SequenceNo()};
  s.gridName = "XMLGridBoq";
  s.meta = kMeta;
  s.infoColumns = {};  // holdings offer no security information
  s.ownParticipantOutsideMSJ = true;
  return s;
}

TETFHoldingForm::TETFHoldingForm(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  // The security category is carried, not chosen; users outside M, S and J see neither the
  // participant choice nor the date (which is still sent).
  std::vector<QWidget*> hidden = {Conditions->Combo("BOND_TYPE"), Conditions->Label("BOND_TYPE")};
  if (IsNotUserRoleMSJ()) {
    hidden.push_back(Conditions->Date("DATE"));
    hidden.push_back(Conditions->Label("DATE"));
  }
  for (QWidget* w : hidden) {
    // The date box is the one hidden control that stays enabled.
    w->setEnabled(w == Conditions->Date("DATE"));
    w->hide();
  }
  Conditions->CloseUp();  // what is carried leaves no gap
  // A virtual call made while the base constructor runs cannot reach this class's override, so the
  // first reset is done here.
  AfterReset();
}

void TETFHoldingForm::AfterReset() {
  // No anonymous participant type here; the account asks for input.
  TbsSkinComboBox* types = Conditions->Combo("TYPE_COMPANY");
  // Testing the last item lets a reset run repeatedly: once the anonymous type is gone, another
  // type is last and stays.
  if (types->Items.Count() > 0 && types->Items[types->Items.Count() - 1] == kAnonymous)
    types->removeItem(types->Items.Count() - 1);
  Conditions->Edit("ACCOUNT")->SetText(kAskForInput);
}

void TETFHoldingForm::CheckWindow(const AnsiString&) {
  const AnsiString account = Trim(Conditions->Edit("ACCOUNT")->Text());
  // The account is optional: a blank box or the untouched prompt passes, as does a text of length
  // 10. A length of 9 or 11 moves the focus to the box and throws.
  if (!account.empty() && account != kAskForInput && account.size() != 10) {
    Conditions->Edit("ACCOUNT")->setFocus();
    throw AppException("请输入10位账户号码!");
  }
}

AnsiString TETFHoldingForm::RequestValue(const AnsiString& name) {
  const AnsiString v = TPagedQueryForm::RequestValue(name);
  if (name == "ACCOUNT" && v == kAskForInput) return "";
  return v;
}
