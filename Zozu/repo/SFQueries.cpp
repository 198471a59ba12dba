/*
 * Provides the window for tri-party queries with two sides, and the spec of the exchange and
 * top-up declaration queries. The window keeps a second bond list equal to the first, copying it
 * at construction, after a reset and whenever the hidden category changes. The spec function puts
 * conditions, request order, reply fields and grid columns together for either query. Reply names
 * and meta are written separately and have to stay in the same order.
 */
#include "SFQueries.h"

#include "KitCommon.h"

// Works with specs that lack some conditions: without BOND_TYPE no handler is set, and without
// NewBondID nothing is copied.
TSFSidesQuery::TSFSidesQuery(QuerySpec spec, QWidget* owner) : TPagedQueryForm(std::move(spec), owner) {
  Conditions->UseSideLists();
  // The hidden security category rebuilds the bond lists when it changes; its caption does not
  // narrow them.
  if (TbsSkinComboBox* category = Conditions->Combo("BOND_TYPE")) {
    Conditions->HideCondition("BOND_TYPE");
    // The first list is refilled before it is copied; the other way round the second list would
    // keep the codes from before the change.
    category->OnChange = [this](QObject*) {
      Conditions->FillSecurityCodes();
      CopyBondChoices();
    };
  }
  // Called here for the first copy, because while the base constructor runs this class's override
  // cannot be reached yet.
  AfterReset();
}

void TSFSidesQuery::AfterReset() { CopyBondChoices(); }

void TSFSidesQuery::CopyBondChoices() {
  // A second bond list holds the first one's codes.
  if (Conditions->Find("NewBondID")) Conditions->CopyChoices("BOND_ID", "NewBondID");
}

// The flag is set on this function's own condition, so other queries that use
// SecurityCodeCondition, such as the post-trade one, are not affected.
QueryCondition SFBondCondition(const AnsiString& name, const AnsiString& label) {
  QueryCondition bond = SecurityCodeCondition({"05"}, name, label);
  bond.anyCategory = true;
  return bond;
}

QueryCondition SFTypeCondition() {
  QueryCondition type = ParticipantTypeCondition("TYPE_COMPANY", "交易商类型：");
  type.anonymous = false;
  return type;
}

// Only the message differs from the general start date condition; the step "DATE_START" in a spec
// refers to this condition by its name.
QueryCondition SFDateFromCondition() {
  QueryCondition from = DateFromCondition("DATE_START", "开始日期：");
  from.message = "结束日期不能早于开始日期";
  return from;
}

// The position in names is the position in the reply. A code table whose field is not among the
// names has no effect, and of two tables for one field the last wins. With {"DIR", "BOND_DIR_HG"},
// DIR is translated while NO stays as it came.
ReplyLayout SFReplyLayout(const std::vector<AnsiString>& names,
                          const std::vector<std::pair<AnsiString, AnsiString>>& codes) {
  std::vector<ReplyField> fields;
  for (const AnsiString& name : names) {
    ReplyField f = Kept(name);
    for (const auto& [field, table] : codes)
      if (field == name) f = Translated(name, table);
    fields.push_back(f);
  }
  return ReplyLayout(std::move(fields));
}

QuerySpec SFCollateralQuerySpec(bool exchange) {
  QuerySpec s;
  s.caption = exchange ? "三方回购换券申报查询" : "三方回购补券申报查询";
  s.command = exchange ? 3154 : 3156;
  s.conditions = {SFBondCondition("BOND_ID", exchange ? "换出质押券代码：" : "原质押券代码："),
                  SFBondCondition("NewBondID", exchange ? "换入质押券代码：" : "新质押券代码："),
                  ParticipantCondition("NAME_COMPANY", "对手方债券交易参与人代码："),
                  ParticipantCondition("bsZHGSupp", "正回购方债券交易参与人代码："),
                  ParticipantCondition("bsYHGSupp", "逆回购方债券交易参与人代码："),
                  CodeComboCondition("STATUS", "状态：", "HG_ORDER_STATUS"),
                  SFDateFromCondition(),
                  DateToCondition("DATE_END", "结束日期："),
                  SecurityCategoryCondition("BOND_TYPE", "证券类别："),
                  SFTypeCondition()};
  // Seven of the ten conditions are sent. The counterparty, the security category and the
  // participant type have no field of their own, so adding one here would shift the fields behind
  // it.
  s.requestOrder = {"bsZHGSupp", "bsYHGSupp", "BOND_ID", "NewBondID", "STATUS", "DATE_START", "DATE_END"};
  s.steps = {kThrottleStep, "DATE_START", kPageCheck};
  // These 22 names match the 22 elements of the meta below one by one; a field inserted in one
  // needs the same place in the other.
  std::vector<AnsiString> names = {"NO",          "DATE",        "TIME",       "DIR",        "NEW_BOND",
                                   "NEW_BOND_NAME", "NEW_STOCK_NUM", "NEW_SUM",  "OLD_RATE",   "HGEND_OLD_DATE",
                                   "ZHGSUPPNAME", "ZHGTRADER",   "ZHGACCOUNT", "ZHGPBU",     "YHGSUPPNAME",
                                   "YHGTRADER",   "YHGACCOUNT",  "YHGPBU",     "BASKET",     "STATUS",
                                   "OLD_TRADEDATE", "OLD_TRADE_NO"};
  // Marks the incoming bond in the exchange's captions: "换入质押券代码" there, plain "质押券代码" in the
  // top-up.
  const AnsiString in = exchange ? "换入" : "";
  s.meta = "<Meta><NO Type=\"number\" Align=\"right\" Width=\"90\">申报订单号</NO>"
           "<DATE Type=\"date\" Align=\"center\" Width=\"90\">申报日期</DATE><TIME Align=\"center\" Width=\"90\">申报时间</TIME>"
           "<DIR Align=\"center\" Width=\"90\">回购方向</DIR><NEW_BOND Align=\"center\" Width=\"110\">" + in +
           "质押券代码</NEW_BOND><NEW_BOND_NAME Align=\"center\" Width=\"110\">" + in +
           "质押券简称</NEW_BOND_NAME><NEW_STOCK_NUM Type=\"number\" Align=\"right\" Width=\"130\">" + in +
           "质押券数量(千元面额)</NEW_STOCK_NUM><NEW_SUM Type=\"number\" Align=\"right\" Width=\"100\">回购金额(元)</NEW_SUM>"
           "<OLD_RATE Type=\"number\" Align=\"right\" Width=\"90\">回购利率(%)</OLD_RATE>"
           "<HGEND_OLD_DATE Type=\"date\" Align=\"center\" Width=\"90\">回购到期日</HGEND_OLD_DATE>"
           "<ZHGSUPPNAME Align=\"center\" Width=\"110\">正回购方债券交易参与人简称</ZHGSUPPNAME>"
           "<ZHGTRADER Align=\"center\" Width=\"110\">正回购方交易员代码</ZHGTRADER>"
           "<ZHGACCOUNT Align=\"center\" Width=\"110\">正回购方账户</ZHGACCOUNT><ZHGPBU Align=\"center\" Width=\"110\">正回购方交易单元</ZHGPBU>"
           "<YHGSUPPNAME Align=\"center\" Width=\"110\">逆回购方债券交易参与人简称</YHGSUPPNAME>"
           "<YHGTRADER Align=\"center\" Width=\"110\">逆回购方交易员代码</YHGTRADER>"
           "<YHGACCOUNT Align=\"center\" Width=\"110\">逆回购方账户</YHGACCOUNT><YHGPBU Align=\"center\" Width=\"110\">逆回购方交易单元</YHGPBU>"
           "<BASKET Align=\"center\" Width=\"100\">篮子编码</BASKET><STATUS Align=\"center\" Width=\"80\">申报状态</STATUS>"
           "<OLD_TRADEDATE Type=\"date\" Align=\"center\" Width=\"90\">原成交日期</OLD_TRADEDATE>"
           "<OLD_TRADE_NO Type=\"number\" Align=\"right\" Width=\"100\">原成交编号</OLD_TRADE_NO>";
  // The exchange's reply has three more fields at its end, the outgoing bond. They are appended to
  // names and meta in the same order, which makes 25 columns.
  if (exchange) {
    for (const char* f : {"OLD_BOND", "OLD_BOND_NAME", "OLD_STOCK_NUM"}) names.push_back(f);
    s.meta += "<OLD_BOND Align=\"center\" Width=\"110\">换出质押券代码</OLD_BOND>"
              "<OLD_BOND_NAME Align=\"center\" Width=\"110\">换出质押券简称</OLD_BOND_NAME>"
              "<OLD_STOCK_NUM Type=\"number\" Align=\"right\" Width=\"90\">换出质押券数量(千元面额)</OLD_STOCK_NUM>";
  }
  s.meta += "</Meta>";
  // Built only now, because names has to hold the exchange's three extra fields before the layout
  // is made from it.
  s.reply = SFReplyLayout(names, {{"DIR", "BOND_DIR_HG"}, {"STATUS", "HG_ORDER_STATUS"}});
  s.gridName = "XMLGridCurb";
  s.queryButton = {"BtnQuery", "查询(&Q)"};
  s.resetButton = {"BtnClear", "重置(&R)"};
  s.infoColumns = {};
  return s;
}
