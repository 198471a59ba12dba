/*
 * Builds the paged queries of CDX lifecycle declarations from one form and three constant kinds.
 * Columns derives the record of a kind from the shared declaration columns, and both the reply
 * layout and the grid's meta are made from that one list, which keeps them in step. The user's
 * role decides which party conditions are visible, and RequestValue maps the visible ones to the
 * buyer and seller of the request.
 */
#include "Frmcdxlifecyclequery.h"

#include <algorithm>

#include "CDXRecords.h"
#include "KitCommon.h"
#include "QueryConditions.h"

// The forms keep a reference to their kind, so a kind must outlive its form, as these objects do.
const CDXLifecycleQueryKind kCDXTerminalQuery{"CDXTERMINALQUERY", "提前终止申报查询", "f", false};
const CDXLifecycleQueryKind kCDXEventQuery{"CDXEVENTQUERY", "信用事件申报查询", "i", true};
const CDXLifecycleQueryKind kCDXSettleQuery{"CDXSETTLEQUERY", "合约了结申报查询", "m", false};

namespace {

// These names stand for no condition; they mark places in the request order that RequestValue
// fills itself.
const AnsiString kBuyer = "#BUYER", kSeller = "#SELLER", kCode = "#CODE";

// The declaration by party: the 52 fields of the negotiated-trade declaration before its
// AGREEMENT, then the process's own tail.
std::vector<CDXColumn> Columns(const CDXLifecycleQueryKind& kind) {
  const std::vector<CDXColumn>& oppo = CDXOppoColumns();
  // Works on a copy, so the changes below don't reach the shared columns. The source must hold at
  // least 52 entries.
  std::vector<CDXColumn> c(oppo.begin(), oppo.begin() + 52);
  for (CDXColumn& col : c) {
    const AnsiString f = col.field;
    // Only the buyer's flag in the credit event gets 130; the seller's flag there, and both flags
    // in the other kinds, get 90.
    if (f == "BPRODUCT_YN" || f == "SPRODUCT_YN") col.width = kind.event && f == "BPRODUCT_YN" ? 130 : 90;
    if (f == "DEADLINE") col.number = true;
    if (f == "CAPITAL") col.number = false;
    // The early termination carries this fee under a different field name. Renaming it here covers
    // both layout and grid. The code is wrapped in AnsiString because comparing two char pointers
    // would compare addresses.
    if (f == "FRONTFEE" && AnsiString(kind.code) == "f") col.field = "FRONDFEE";
  }
  const CDXColumn agreement{"AGREEMENT", "补充约定", true, false, 64},
      status{"STATUS", "申报状态", true, false, 110};
  // The tails bring the record to 57 fields for early termination, 59 for the credit event and 56
  // for close-out. Their order is also the order of the reply layout.
  if (AnsiString(kind.code) == "f") {
    c.insert(c.end(), {agreement, {"EXEC_NO", "原成交编号", true, false, 64},
                       {"TER_DATE", "提前终止日", true, false, 80}, {"TER_AMOUNT", "提前终止金额", true, false, 80},
                       status});
  } else if (kind.event) {
    c.insert(c.end(), {{"SETTLEREFERENCEENTITY", "结算参考实体", true, false, 110}, agreement,
                       {"EXEC_NO", "原成交编号", true, false, 64}, {"EVENT_DATE", "信用事件支付日", true, false, 64},
                       {"EVENT_AMOUNT", "信用事件支付金额", true, false, 64},
                       {"TOTAL_VALUE", "支付债务面值合计", true, false, 64}, status});
  } else {
    c.insert(c.end(), {agreement, {"EXEC_NO", "原成交编号", true, true, 64},
                       {"SETTLE_DATE", "合约了结日", true, false, 80}, status});
  }
  return c;
}

ReplyLayout Layout(const std::vector<CDXColumn>& columns) {
  const std::vector<std::pair<AnsiString, AnsiString>> codes = {{"PAYWAY", "CDX_PAYMODE"},
                                                                {"SETTLE_MODE", "CDX_SETTLEWAY"},
                                                                {"STATUS", "HG_ORDER_STATUS"},
                                                                {"BPRODUCT_YN", "IS_BASE_STOCK"},
                                                                {"SPRODUCT_YN", "IS_BASE_STOCK"}};
  std::vector<ReplyField> fields;
  for (const CDXColumn& c : columns) {
    // Five fields are translated through a code list; a field without an entry here is kept as it
    // arrives.
    auto t = std::find_if(codes.begin(), codes.end(), [&](const auto& p) { return p.first == c.field; });
    fields.push_back(t == codes.end() ? Kept(c.field) : Translated(c.field, t->second));
  }
  return ReplyLayout(fields);
}

}  // namespace

// Static, because its result goes to the base constructor before FKind is set.
QuerySpec TCDXLifecycleQuery::Spec(const CDXLifecycleQueryKind& kind) {
  QuerySpec s;
  s.caption = kind.caption;
  s.command = 3219;
  QueryCondition from = DateFromCondition("DATE_START", "开始日期：");
  from.message = "结束日期不能早于开始日期";
  s.conditions = {CodeComboCondition("STATUS", "状态：", "HG_ORDER_STATUS"),
                  ParticipantCondition("bsZHGSupp", "买方交易商代码："),
                  ParticipantCondition("bsYHGSupp", "卖方交易商代码："),
                  ParticipantCondition("NAME_COMPANY", "对手方交易商代码："),
                  from,
                  DateToCondition("DATE_END", "结束日期：")};
  // NAME_COMPANY is missing here on purpose of the mapping: its value travels in the buyer and
  // seller places.
  s.requestOrder = {kBuyer, kSeller, "STATUS", kCode, "DATE_START", "DATE_END"};
  s.steps = {kThrottleStep, "DATE_START", kPageCheck};
  const std::vector<CDXColumn> columns = Columns(kind);
  s.reply = Layout(columns);
  s.gridName = "XMLGridCurb";
  s.meta = CDXMeta(columns, "SB_NO", true);
  s.infoColumns = {};
  s.keepPageOnFailure = true;
  s.clientSize = {948, 608};
  return s;
}

TCDXLifecycleQuery::TCDXLifecycleQuery(const CDXLifecycleQueryKind& kind, QWidget* owner)
    : TPagedQueryForm(Spec(kind), owner), FKind(kind) {
  if (IsNotUserRoleMSJ()) {
    Conditions->HideCondition("bsZHGSupp");
    Conditions->HideCondition("bsYHGSupp");
  } else {
    Conditions->HideCondition("NAME_COMPANY");
    if (FKind.event) {
      // the credit event names only the buyer, its list without a caption
      Conditions->HideCondition("bsYHGSupp");
      if (TLabel* label = Conditions->Label("bsZHGSupp")) label->hide();
    }
  }
  // Called here because a base constructor can't reach this class's override.
  AfterReset();
}

void TCDXLifecycleQuery::AfterReset() {
  Conditions->CopyChoices("bsZHGSupp", "bsYHGSupp");
  Conditions->CopyChoices("bsZHGSupp", "NAME_COMPANY");
}

// With a single counterparty X chosen, both buyer and seller are sent as X. For the other roles
// each comes from its own list, except that the credit event sends an empty seller, matching the
// list hidden in the constructor.
AnsiString TCDXLifecycleQuery::RequestValue(const AnsiString& name) {
  const bool own = IsNotUserRoleMSJ();
  if (name == kBuyer) return TPagedQueryForm::RequestValue(own ? "NAME_COMPANY" : "bsZHGSupp");
  if (name == kSeller) {
    if (own) return TPagedQueryForm::RequestValue("NAME_COMPANY");
    return FKind.event ? AnsiString() : TPagedQueryForm::RequestValue("bsYHGSupp");
  }
  if (name == kCode) return FKind.code;
  return TPagedQueryForm::RequestValue(name);
}
