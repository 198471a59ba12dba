/*
 * Describes a paged query as data: the conditions on screen, the order of the request fields, the
 * steps before sending and the layout of the reply. The base form works from that description, and
 * RequestValue answers the one field that no condition on screen supplies.
 */
#include "Frmcdxoppoquotequery.h"

#include "CDXRecords.h"
#include "KitCommon.h"
#include "QueryConditions.h"

namespace {

const AnsiString kKind = "#KIND";

}  // namespace

QuerySpec TCDXOppoQuoteQuery::Spec() {
  QuerySpec s;
  s.caption = "CDX合约协商成交申报查询";
  s.command = 3219;
  QueryCondition from = DateFromCondition("DATE_START", "开始日期：");
  from.message = "结束日期不能早于开始日期";
  s.conditions = {CodeComboCondition("STATUS", "状态：", "HG_ORDER_STATUS"),
                  ParticipantCondition("bsZHGSupp", "买方交易商代码："),
                  ParticipantCondition("bsYHGSupp", "卖方交易商代码："),
                  ParticipantCondition("NAME_COMPANY", "对手方交易商代码："),
                  from,
                  DateToCondition("DATE_END", "结束日期：")};
  // The kind has no condition of its own, so kKind holds its fourth place and RequestValue answers
  // it with "d".
  s.requestOrder = {"bsZHGSupp", "bsYHGSupp", "STATUS", kKind, "DATE_START", "DATE_END"};
  s.steps = {kThrottleStep, "DATE_START", kPageCheck};
  s.reply = CDXOppoLayout();
  s.gridName = "XMLGridBoq";
  s.meta = CDXOppoMeta();
  s.infoColumns = {};
  s.keepPageOnFailure = true;
  s.clientSize = {948, 608};
  return s;
}

TCDXOppoQuoteQuery::TCDXOppoQuoteQuery(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  Conditions->UseSideLists();
}

AnsiString TCDXOppoQuoteQuery::RequestValue(const AnsiString& name) {
  if (name == kKind) return "d";
  return TPagedQueryForm::RequestValue(name);
}
