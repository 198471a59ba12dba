/*
 * Describes the paged query of the tri-party repo deals and checks the deal number typed into it.
 * Spec lists the conditions, the request order and the 27 reply columns; the constructor passes
 * them to TSFSidesQuery and then adapts the conditions to the user's role. The deal number is
 * tested when its field loses the focus, ahead of any request built from it.
 */
#include "Frmsfnegohgquery_jy.h"

#include "Controls.h"
#include "EntryChecks.h"
#include "Exceptions.h"
#include "Messages.h"
#include "KitCommon.h"
#include "Numbers.h"
#include "TextFields.h"

namespace {

// EXECNO is the key column of the grid. The captions tell the dates apart better than the tags:
// HG_FIRSTDATE is the first settlement, HG_BEGINDATE the settlement at maturity and HGEND_DATE the
// end of the repo.
const char kMeta[] =
    "<Meta><TYPE Align=\"center\" Width=\"90\">成交类型</TYPE><EXECNO Type=\"number\" PK=\"EXECNO\">成交编号</EXECNO>"
    "<DATE Type=\"date\" Align=\"center\" Width=\"90\">成交日期</DATE><TIME Align=\"center\" Width=\"90\">成交时间</TIME>"
    "<RATE Type=\"number\" Align=\"right\" Width=\"90\">回购利率(%)</RATE>"
    "<DATELIMIT Type=\"number\" Align=\"right\" Width=\"90\">回购期限(天)</DATELIMIT>"
    "<HGEND_DATE Type=\"date\" Align=\"center\" Width=\"90\">回购到期日</HGEND_DATE>"
    "<HG_FIRSTDATE Type=\"date\" Align=\"center\" Width=\"90\">首次结算日</HG_FIRSTDATE>"
    "<HG_BEGINDATE Type=\"date\" Align=\"center\" Width=\"90\">到期结算日</HG_BEGINDATE>"
    "<FIRST_SUM Type=\"number\" Align=\"right\" Width=\"100\">回购金额(元)</FIRST_SUM>"
    "<BQJSLX Type=\"number\" Align=\"right\" Width=\"100\">回购利息(元)</BQJSLX>"
    "<DQJS_SUM Type=\"number\" Align=\"right\" Width=\"100\">到期结算金额(元)</DQJS_SUM>"
    "<ZHGSUPPNAME Align=\"center\" Width=\"120\">正回购方债券交易参与人简称</ZHGSUPPNAME>"
    "<ZHGTRADER Align=\"center\" Width=\"120\">正回购方交易员代码</ZHGTRADER>"
    "<ZHGACCOUNT Align=\"center\" Width=\"110\">正回购方账户</ZHGACCOUNT>"
    "<ZHGPBU Align=\"center\" Width=\"110\">正回购方交易单元</ZHGPBU>"
    "<YHGSUPPNAME Align=\"center\" Width=\"110\">逆回购方债券交易参与人简称</YHGSUPPNAME>"
    "<YHGTRADER Align=\"center\" Width=\"110\">逆回购方交易员代码</YHGTRADER>"
    "<YHGACCOUNT Align=\"center\" Width=\"110\">逆回购方账户</YHGACCOUNT>"
    "<YHGPBU Align=\"center\" Width=\"110\">逆回购方交易单元</YHGPBU>"
    "<HG_ACTUAL_DATE Type=\"number\" Align=\"right\" Width=\"90\">实际占款天数</HG_ACTUAL_DATE>"
    "<MEMO Align=\"center\" Width=\"100\">补充约定</MEMO><BASKET Align=\"center\" Width=\"100\">篮子编码</BASKET>"
    "<ACCOUNTNAME Align=\"center\" Width=\"100\">正回购账户名称</ACCOUNTNAME>"
    "<INVESTORNAME Align=\"center\" Width=\"100\">正回购投资者名称</INVESTORNAME>"
    "<NACCOUNTNAME Align=\"center\" Width=\"100\">逆回购账户名称</NACCOUNTNAME>"
    "<NINVESTORNAME Align=\"center\" Width=\"100\">逆回购投资者名称</NINVESTORNAME></Meta>";

}  // namespace

QuerySpec TSFNegoHGQueryForm::Spec() {
  QuerySpec s;
  s.caption = "三方回购成交查询";
  s.command = 3157;
  s.conditions = {CodeComboCondition("bsType", "成交类型：", "SFHG_TRADE_TYPE"),
                  ParticipantCondition("NAME_COMPANY", "对手方债券交易参与人代码："),
                  TextCondition("edtExceNo", "成交编号：", 10),
                  ParticipantCondition("bsZHGSupp", "正回购方债券交易参与人代码："),
                  ParticipantCondition("bsYHGSupp", "逆回购方债券交易参与人代码："),
                  DateFromCondition("DATE_START", "开始日期："),
                  DateToCondition("DATE_END", "结束日期："),
                  SecurityCategoryCondition("BOND_TYPE", "证券类别："),
                  SecurityCodeCondition({"05"}, "BOND_ID", "证券代码："),
                  SFTypeCondition(),
                  TraderCondition("TRADER", "交易员代码：")};
  // The order of the arguments differs from the order of the conditions on screen. BOND_ID keeps
  // its third place although the constructor hides its condition, so dropping it would shift the
  // arguments behind it.
  s.requestOrder = {"bsZHGSupp", "bsYHGSupp", "BOND_ID", "edtExceNo", "DATE_START", "DATE_END", "bsType"};
  s.steps = {kThrottleStep, "DATE_START", kPageCheck};
  // The names follow the tags of kMeta one for one; a column has to be added, moved or removed in
  // both.
  std::vector<AnsiString> names = {"TYPE",         "EXECNO",      "DATE",        "TIME",       "RATE",
                                   "DATELIMIT",    "HGEND_DATE",  "HG_FIRSTDATE", "HG_BEGINDATE", "FIRST_SUM",
                                   "BQJSLX",       "DQJS_SUM",    "ZHGSUPPNAME", "ZHGTRADER",  "ZHGACCOUNT",
                                   "ZHGPBU",       "YHGSUPPNAME", "YHGTRADER",   "YHGACCOUNT", "YHGPBU",
                                   "HG_ACTUAL_DATE", "MEMO",      "BASKET",      "ACCOUNTNAME", "INVESTORNAME",
                                   "NACCOUNTNAME", "NINVESTORNAME"};
  // Only TYPE is tied to a code table, the same one that feeds the bsType condition.
  s.reply = SFReplyLayout(names, {{"TYPE", "SFHG_TRADE_TYPE"}});
  s.gridName = "XMLGridBoq";
  s.meta = kMeta;
  s.infoColumns = {};
  return s;
}

// Hides four conditions for everybody and the deal number for the roles M, S and J. The pointer
// edtExceNo is taken in either case, so the exit handler can be attached without a test for the
// role.
TSFNegoHGQueryForm::TSFNegoHGQueryForm(QWidget* owner) : TSFSidesQuery(Spec(), owner) {
  for (const char* name : {"BOND_TYPE", "BOND_ID", "TYPE_COMPANY", "TRADER"}) Conditions->HideCondition(name);
  edtExceNo = Conditions->Edit("edtExceNo");
  if (!IsNotUserRoleMSJ()) Conditions->HideCondition("edtExceNo");
  edtExceNo->OnExit = [this](QObject*) { Guard(this, [this] { edtExceNoExit(); }); };
}

// Accepts the empty text and "0" as no deal number and otherwise wants a whole number above zero.
// "12a" fails the conversion, while "-5" and "00" convert and fail the second test. A good number
// stays exactly as typed, since the parsed value is used only for the test.
void TSFNegoHGQueryForm::edtExceNoExit() {
  const AnsiString t = Trim(edtExceNo->Text());
  if (t.empty() || t == "0") return;
  try {
    int value = 0;
    // Both failures are raised and caught within this method, so they share the clearing and the
    // message below.
    if (!TryStrToInt(t, value)) throw AppException("成交编号不正确");
    if (value <= 0) throw AppException("成交编号必须大于零！");
  } catch (const std::exception& e) {
    // The field is emptied before the message appears, so a further exit while it is open finds an
    // empty text and returns at once.
    edtExceNo->SetText("");
    ShowInfoOwned(this, ExceptionMessage(e));
  }
}
