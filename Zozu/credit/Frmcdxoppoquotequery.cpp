#include "Frmcdxoppoquotequery.h"

#include "CDXRecords.h"
#include "KitCommon.h"
#include "QueryConditions.h"

namespace {

const AnsiString kBuyer = "#BUYER", kSeller = "#SELLER", kKind = "#KIND";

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
  s.requestOrder = {kBuyer, kSeller, "STATUS", kKind, "DATE_START", "DATE_END"};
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
  if (IsNotUserRoleMSJ()) {
    Conditions->HideCondition("bsZHGSupp");
    Conditions->HideCondition("bsYHGSupp");
  } else {
    Conditions->HideCondition("NAME_COMPANY");
  }
  AfterReset();
}

void TCDXOppoQuoteQuery::AfterReset() {
  for (const char* name : {"bsYHGSupp", "NAME_COMPANY"}) Conditions->CopyChoices("bsZHGSupp", name);
}

AnsiString TCDXOppoQuoteQuery::RequestValue(const AnsiString& name) {
  const bool own = IsNotUserRoleMSJ();
  if (name == kBuyer) return TPagedQueryForm::RequestValue(own ? "NAME_COMPANY" : "bsZHGSupp");
  if (name == kSeller) return TPagedQueryForm::RequestValue(own ? "NAME_COMPANY" : "bsYHGSupp");
  if (name == kKind) return "d";
  return TPagedQueryForm::RequestValue(name);
}
