/*
 * Shows the post-trade declarations of one kind, with the kind choosing caption, visible columns
 * and request letter. Spec turns a single column table into both the reply layout and the grid's
 * meta. Once the window is built, each request asks RequestValue for its fields by name, and the
 * kind letter is supplied there. The enum's order is the index into the flags, letters and
 * captions, so all of them have to change together.
 */
#include "SFPostTradeQuery.h"

#include "Controls.h"
#include "PostTradeManage.h"

namespace {

// Stands in requestOrder like a condition's name, but no condition is made for it here;
// RequestValue answers it.
const AnsiString kKind = "#KIND";  // the member's kind letter

// The shown columns of the members, in the order Termination, Repurchase, Release, Rollover.
struct Column {
  // A null rolloverCaption means that the rollover uses the ordinary caption too.
  const char *field, *caption, *rolloverCaption;
  bool number, right;
  // Indexed by the Kind value, so the flags must follow the enum's order.
  bool shown[4];
};

// The row order is the order of the reply's fields and of the widths in Spec. NEW_RATE with
// {false, false, false, true} is visible for Rollover alone, HG_TQ_DATE for Termination alone.
const Column kColumns[] = {
    {"NO", "申报编号", nullptr, true, true, {true, true, true, true}},
    {"DATE", "申报日期", nullptr, true, true, {true, true, true, true}},
    {"TIME", "申报时间", nullptr, false, false, {true, true, true, true}},
    {"SBTYPE", "申报类型", nullptr, false, false, {true, true, true, true}},
    {"DIR", "回购方向", nullptr, false, false, {true, true, true, true}},
    {"DQJSLX", "到期结算利息(元)", nullptr, true, true, {false, true, false, true}},
    {"OLD_RATE", "回购利率(%)", "原回购利率(%)", true, true, {true, true, true, false}},
    {"NEW_RATE", "续做回购利率(%)", nullptr, true, true, {false, false, false, true}},
    {"HGEND_OLD_DATE", "回购到期日", "原回购到期日", false, false, {true, true, true, false}},
    {"HGEND_DATE", "续做回购到期日", nullptr, false, false, {false, false, false, true}},
    {"TAKE_DATE", "实际占款天数", "原回购实际占款天数", true, true, {true, true, false, false}},
    {"DEAL_SUM", "到期结算金额(元)", nullptr, true, true, {true, true, true, true}},
    {"HG_TQ_DATE", "提前终止日期", nullptr, false, false, {true, false, false, false}},
    {"ZHGSUPPNAME", "正回购方债券交易参与人简称", nullptr, false, false, {true, true, true, true}},
    {"ZHGTRADER", "正回购方交易员代码", nullptr, false, false, {true, true, true, true}},
    {"ZHGACCOUNT", "正回购方证券账户", nullptr, false, false, {true, true, true, true}},
    {"ZHGPBU", "正回购方交易单元", nullptr, false, false, {true, true, true, true}},
    {"YHGSUPPNAME", "逆回购方债券交易参与人简称", nullptr, false, false, {true, true, true, true}},
    {"YHGTRADER", "逆回购方交易员代码", nullptr, false, false, {true, true, true, true}},
    {"YHGACCOUNT", "逆回购方证券账户", nullptr, false, false, {true, true, true, true}},
    {"YHGPBU", "逆回购方交易单元", nullptr, false, false, {true, true, true, true}},
    {"OLD_TRADEDATE", "原成交日期", nullptr, false, false, {true, true, true, true}},
    {"OLD_TRADE_NO", "原成交编号", nullptr, true, true, {true, true, true, true}},
    {"BASKET", "篮子编码", nullptr, false, false, {true, true, true, true}},
    {"MEMO", "补充约定", nullptr, false, false, {false, false, false, true}},
    {"STATUS", "申报状态", nullptr, false, false, {true, true, true, true}},
};

// Hidden columns are passed on as well, with their flag false, so all kinds keep 26 columns and
// the same reply positions. Termination, for example, shows 22 and hides DQJSLX, NEW_RATE,
// HGEND_DATE and MEMO.
std::vector<PostTradeColumn> ColumnsOf(TSFPostTradeQuery::Kind kind) {
  std::vector<PostTradeColumn> columns;
  for (const Column& c : kColumns)
    columns.push_back({c.field,
                       kind == TSFPostTradeQuery::Rollover && c.rolloverCaption ? c.rolloverCaption : c.caption,
                       c.number, c.right, c.shown[kind]});
  return columns;
}

}  // namespace

AnsiString TSFPostTradeQuery::KindLetter(Kind kind) {
  static const char* const letters[] = {"j", "d", "i", "f"};
  return letters[kind];
}

// Static because the constructor needs the result for its base class, before kind_ is set.
QuerySpec TSFPostTradeQuery::Spec(Kind kind) {
  static const char* const captions[] = {"三方回购提前终止查询", "三方回购到期购回查询", "三方回购解除质押查询",
                                         "三方回购到期续做查询"};
  QuerySpec s = PostTradeQuerySpec(captions[kind], 3149, {SecurityCodeCondition({"05"}, "BOND_ID", "证券代码：")}, {});
  // The order in which the values are sent: the kind letter goes between the status and the start
  // date.
  s.requestOrder = {"bsZHGSupp", "bsYHGSupp", "BOND_ID", "STATUS", kKind, "DATE_START", "DATE_END"};
  const std::vector<PostTradeColumn> columns = ColumnsOf(kind);
  s.reply = QueryReplyOf(columns, {{"DIR", "BOND_DIR_HG"}, {"SBTYPE", "SFHG_ORDER_TYPE"}, {"STATUS", "HG_ORDER_STATUS"}});
  // 26 widths, one for each row of kColumns, hidden ones included; a new row needs its width at
  // the same position.
  s.meta = MetaOfColumns(WithWidths(columns, {90, 90, 90, 90, 90, 110, 90, 100, 100, 100, 120, 110, 90,
                                              110, 110, 110, 110, 110, 110, 110, 110, 90, 90, 100, 100, 80}));
  s.clientSize = {825, 540};
  return s;
}

TSFPostTradeQuery::TSFPostTradeQuery(Kind kind, QWidget* owner) : TPostTradeQuery(Spec(kind), owner), kind_(kind) {
  Conditions->HideCondition("BOND_ID");  // keeps "全部证券": no security is sent
  // The export stays built, as the paged shape has it, but no member shows it.
  BtnExport->setVisible(false);
  if (kind == Rollover) BtnExport->setEnabled(false);
}

// Only the kind's placeholder is answered here, from kind_; every other name is left to the base
// class.
AnsiString TSFPostTradeQuery::RequestValue(const AnsiString& name) {
  if (name == kKind) return KindLetter(kind_);
  return TPostTradeQuery::RequestValue(name);
}
