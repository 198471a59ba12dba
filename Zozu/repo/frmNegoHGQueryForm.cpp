/*
 * Sets up a paged query of concluded agreement repo deals, sent as command 3128. Spec describes
 * the conditions, the order of the request values, the checks before sending, the reply and the
 * grid. One column table feeds both the list of reply fields and the grid description, so the two
 * cannot drift apart. The constructor hands the finished description to the base form and then
 * adapts the conditions to the role of the user.
 */
#include "frmNegoHGQueryForm.h"

#include "Frmhgfirstbuyquotequery.h"
#include "KitCommon.h"

namespace {

// The field name serves as reply field and as element name in the grid description, so it must be
// a valid XML name. The caption is inserted there without escaping and must not contain a
// less-than sign or an ampersand.
struct Column {
  const char *field, *caption;
  bool number;
  int width;
};

// The order of the rows is the order of the reply fields and of the grid columns alike; a new row
// adds both at once.
const Column kColumns[] = {
    {"TYPE", "成交类型", false, 90},          {"EXCENO", "成交编号", true, 90},
    {"DATE", "成交日期", false, 90},          {"TIME", "成交时间", false, 90},
    {"RATE", "回购利率(%)", true, 90},        {"DATELIMIT", "回购期限(天)", true, 90},
    {"HGEND_DATE", "回购到期日", false, 90},  {"HG_FIRSTDATE", "首次交收日", false, 90},
    {"HG_BEGINDATE", "到期交收日", false, 90}, {"BOND", "质押券现券代码", false, 100},
    {"BOND_NAME", "质押券现券简称", false, 100}, {"STOCK_NUM", "质押数量(千元面额/份)", true, 90},
    {"STOCK_SUM", "质押券面值总额", true, 100}, {"SJRATIO", "实际折算比例(%)", true, 90},
    {"FIRST_SUM", "成交金额(元)", true, 100},  {"BQJSLX", "本期结算利息(元)", true, 100},
    {"DQJS_SUM", "到期结算金额(元)", true, 100}, {"ZHGSUPPNAME", "正回购方债券交易参与人简称", false, 120},
    {"ZHGTRADER", "正回购方交易员代码", false, 120}, {"ZHGACCOUNT", "正回购方账户", false, 110},
    {"ZHGPBU", "正回购方交易单元", false, 110}, {"YHGSUPPNAME", "逆回购债券交易参与人简称", false, 110},
    {"YHGTRADER", "逆回购方交易员代码", false, 110}, {"YHGACCOUNT", "逆回购方账户", false, 110},
    {"YHGPBU", "逆回购方交易单元", false, 110}, {"HG_ACTUAL_DATE", "实际占款天数", true, 90},
    {"MEMO", "补充条款", false, 100},         {"ACCOUNTNAME", "账户名称", false, 100},
    {"RESULT", "交收结果", false, 100},       {"CAPTION", "交收结果说明", false, 110},
};

}  // namespace

// Static, because the constructor calls it for the base class argument, before any part of the
// form exists.
QuerySpec TNegoHGQueryForm::Spec() {
  QuerySpec s;
  s.caption = "协议回购成交查询";
  s.command = 3128;
  s.clientSize = {822, 562};
  s.conditions = {SecurityCategoryCondition(),
                  SecurityCodeCondition({"10", "05"}, "BOND_ID", "质押券代码："),
                  ParticipantTypeCondition("TYPE_COMPANY", "交易商类型："),
                  ParticipantCondition("NAME_COMPANY", "对手方债券交易参与人代码："),
                  TextCondition("edtExceNo", "成交编号："),
                  ParticipantCondition("bsZHGSupp", "正回购方债券交易参与人代码："),
                  ParticipantCondition("bsYHGSupp", "逆回购方债券交易参与人代码："),
                  CodeComboCondition("bsType", "成交类型：", "HG_TRADE_TYPE"),
                  DateFromCondition("DATE_START", "开始日期："),
                  DateToCondition("DATE_END", "结束日期："),
                  TraderCondition("TRADER", "交易员代码：")};
  // This order is independent of the order of the conditions: the two participants lead here but
  // stand sixth and seventh there. The names must match those given to the conditions above.
  s.requestOrder = {"bsZHGSupp", "bsYHGSupp", "BOND_ID", "edtExceNo", "DATE_START", "DATE_END", "bsType"};
  s.steps = {kThrottleStep, "DATE_START", kPageCheck};
  std::vector<AnsiString> fields;
  AnsiString meta = "<Meta>";
  for (const Column& c : kColumns) {
    // As an AnsiString the name can be joined to literals with a plus sign, which two char
    // pointers cannot.
    const AnsiString name = c.field;
    fields.push_back(name);
    // The row RATE gives an element RATE with Type number, Align right and Width 90, while TYPE
    // gets Align center and no Type. The parentheses are needed because the conditional operator
    // binds more loosely than the plus sign.
    meta += "<" + name + (c.number ? " Type=\"number\" Align=\"right\"" : " Align=\"center\"") + " Width=\"" +
            std::to_string(c.width) + "\">" + c.caption + "</" + name + ">";
  }
  // TYPE arrives as a code and is shown through HG_TRADE_TYPE, the list that also fills the
  // condition bsType.
  s.reply = RepoQueryReply(fields, {{"TYPE", "HG_TRADE_TYPE"}});
  s.gridName = "XMLGridBoq";
  s.meta = meta + "</Meta>";
  // The grid offers no pop-up menu: the deal records name no security to show.
  s.infoColumns = {};
  return s;
}

TNegoHGQueryForm::TNegoHGQueryForm(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  // None of these three names stands in requestOrder, so hiding them takes nothing out of the
  // request.
  for (const char* name : {"BOND_TYPE", "TYPE_COMPANY", "TRADER"}) Conditions->HideCondition(name);
  Conditions->UseSideLists();
  if (!IsNotUserRoleMSJ()) Conditions->HideCondition("edtExceNo");
  // Runs for every role, so the edit has to exist even where the line before has hidden its
  // condition.
  Conditions->Edit("edtExceNo")->SetCharCase(ecUpperCase);
}
