/*
 * Builds the paged query windows for the bondholder declarations out of one description that takes
 * a kind and a CP flag. The constructor hands the result of Spec to TPagedQueryForm, and Spec
 * takes its grid columns from QueryMeta; the small window classes only fix the two arguments.
 * CreateBondholderQuery goes the other way, from a key back to a kind and flag, by comparing with
 * KeyOf. QueryMeta and the reply layout in Spec name the same columns separately, so a column
 * added, renamed or dropped for a kind has to change in both.
 */
#include "frmBondholderQuery.h"

#include "KitCommon.h"

namespace {

// Caption and attributes go in as they are, with no escaping, so neither may hold characters that
// would break the markup.
AnsiString Column(const AnsiString& name, const AnsiString& caption, const AnsiString& attrs) {
  return "<" + name + " " + attrs + ">" + caption + "</" + name + ">";
}

const char kCentre[] = "Align=\"center\" Width=\"80\"";
const char kNumber[] = "Type=\"number\" Align=\"right\" Width=\"100\"";

// A conversion without CP, for example, gets HSCODE headed 转股代码, VOLUMN headed 转股数量(手), then
// PRICE, and ends with STATUS and TYPE. An exchange has HGCODE instead and neither of the last
// two.
AnsiString QueryMeta(BondholderKind kind, bool cp) {
  const bool exchange = kind == BondholderKind::Exchange, cancel = kind == BondholderKind::PutBackCancel;
  const AnsiString word = kind == BondholderKind::Conversion ? "转股" : exchange ? "换股" : "回售";
  const AnsiString codeCaption = kind == BondholderKind::Conversion ? (cp ? "转股状态" : "转股代码")
                                 : exchange                         ? (cp ? "换股状态" : "换股代码")
                                                                    : (cp ? "回售批次号" : "回售代码");
  const AnsiString volume = (cancel ? AnsiString("回售撤销") : word) + (cp ? "数量(千元面额)" : "数量(手)");
  // Built ahead because its place depends on the kind: right after the quantity normally, but
  // hidden and behind STATUS for a cancellation.
  const AnsiString price = Column("PRICE", word + "价格(元)", AnsiString(kNumber) + (cancel ? " Visible=\"false\"" : ""));
  AnsiString m = "<Meta>" + Column("ORDERNO", "申报编号", "Type=\"number\" Align=\"right\" Width=\"80\"");
  m += Column("DATE", "申报日期", "Type=\"date\" " + AnsiString(kCentre)) + Column("TIME", "申报时间", kCentre);
  m += Column("BOND_ID", "证券代码", kCentre) + Column("BOND_NAME", "证券简称", kCentre);
  m += Column(exchange ? "HGCODE" : "HSCODE", codeCaption, kCentre);
  m += Column("VOLUMN", volume, cancel ? "Type=\"number\" Width=\"100\"" : kNumber);
  if (!cancel) m += price;
  m += Column("ACCOUNTID", "证券账户", "Align=\"center\" Width=\"100\"");
  m += Column("FIRM", cp ? "交易单元号" : "交易席位", kCentre);
  m += Column("TRADER", "交易员代码", "Align=\"center\" Width=\"90\"");
  m += Column("COMPANY_CODE", cp ? "债券交易参与人代码" : "交易商代码", "Align=\"center\" Width=\"90\"");
  m += Column("COMPANY_NAME", cp ? "债券交易参与人简称" : "交易商简称", "Align=\"center\" Width=\"100\"");
  if (!exchange) m += Column("STATUS", "状态", "Align=\"center\" Width=\"100\"");
  if (cancel) m += price;
  if (kind == BondholderKind::Conversion) m += Column("TYPE", "申报类型", "Align=\"center\" Width=\"100\"");
  return m + "</Meta>";
}

}  // namespace

// The CP flag only adds a suffix: Conversion with cp set gives TOSTOCKQUERYCP. The last branch
// takes whatever was not tested before it, so a new kind needs its own test here and in Spec.
AnsiString TBondholderQuery::KeyOf(BondholderKind kind, bool cp) {
  const char* base = kind == BondholderKind::PutBack         ? "HSSTOCKQUERY"
                     : kind == BondholderKind::PutBackCancel ? "HSCANCELSTOCKQUERY"
                     : kind == BondholderKind::Conversion    ? "TOSTOCKQUERY"
                                                             : "EXCHANGESTOCKQUERY";
  return AnsiString(base) + (cp ? "CP" : "");
}

QuerySpec TBondholderQuery::Spec(BondholderKind kind, bool cp) {
  QuerySpec s;
  const bool exchange = kind == BondholderKind::Exchange;
  s.caption = kind == BondholderKind::PutBack         ? "回售申报查询"
              : kind == BondholderKind::PutBackCancel ? "回售撤销申报查询"
              : kind == BondholderKind::Conversion    ? "双非可转债转股申报查询"
                                                      : "换股申报查询";
  s.command = kind == BondholderKind::PutBack         ? 3136
              : kind == BondholderKind::PutBackCancel ? 3167
              : kind == BondholderKind::Conversion    ? 3162
                                                      : 3134;
  QueryCondition type = ParticipantTypeCondition("TYPE_COMPANY", cp ? "债券交易参与人类型：" : "交易商类型：");
  type.labelName = "LableTypeCompany";
  QueryCondition party = ParticipantCondition("NAME_COMPANY", cp ? "债券交易参与人代码：" : "交易商代码：");
  party.labelName = "LableIDCompany";
  s.conditions = {SecurityCategoryCondition(), SecurityCodeCondition({"05", "10"}), TraderCondition(), type, party,
                  DateFromCondition(), DateToCondition()};
  // The values go into the request in this order, not in that of the conditions above: the
  // participant's type and code come first, then the security, the trader and the dates.
  s.requestOrder = {"TYPE_COMPANY", "NAME_COMPANY", "BOND_TYPE", "BOND_ID", "TRADER", "DATE_START", "DATE_END"};
  s.steps = {kThrottleStep, "DATE_START", kPageCheck};
  std::vector<ReplyField> reply = {Kept("DATE"),      Kept("TIME"),         Kept("BOND_ID"),
                                   Kept("BOND_NAME"), Kept(exchange ? "HGCODE" : "HSCODE"),
                                   Kept("VOLUMN"),    Kept("PRICE"),        Kept("ACCOUNTID"),
                                   Kept("FIRM"),      Kept("TRADER"),       Kept("COMPANY_CODE"),
                                   Kept("COMPANY_NAME"), Kept("ORDERNO")};
  // The optional fields follow the thirteen common ones, so STATUS is the fourteenth and, for a
  // conversion, TYPE the fifteenth. An exchange stops at ORDERNO, just as QueryMeta gives it no
  // STATUS column.
  if (!exchange) reply.push_back(Translated("STATUS", "ORDER_STATUS"));
  if (kind == BondholderKind::Conversion) reply.push_back(Kept("TYPE"));
  s.reply = ReplyLayout(std::move(reply));
  s.gridName = "XMLGridCurb";
  s.meta = QueryMeta(kind, cp);
  s.queryButton = {"BtnQuery", "查询(&Q)"};
  s.resetButton = {"BtnClear", "重置(&R)"};
  s.ownParticipantOutsideMSJ = true;
  s.keepPageOnFailure = true;
  return s;
}

TBondholderQuery::TBondholderQuery(BondholderKind kind, bool cp, QWidget* owner)
    : TPagedQueryForm(Spec(kind, cp), owner) {
  // Users of none of the roles M, S, J see neither the participant choice nor the dates; the
  // dates of the last reset still go out.
  if (IsNotUserRoleMSJ()) {
    Conditions->HideCondition("DATE_START");
    Conditions->HideCondition("DATE_END");
  }
}

// Tries each kind without and with CP until KeyOf gives the key; TOSTOCKQUERYCP passes over both
// put-back kinds and the plain conversion first. A new kind must join both the loop's list and the
// switch.
QWidget* CreateBondholderQuery(const AnsiString& key) {
  for (BondholderKind k :
       {BondholderKind::PutBack, BondholderKind::PutBackCancel, BondholderKind::Conversion, BondholderKind::Exchange})
    for (bool cp : {false, true}) {
      if (TBondholderQuery::KeyOf(k, cp) != key) continue;
      switch (k) {
        case BondholderKind::PutBack:
          // The cast gives both branches one type; the two window classes are siblings, and
          // neither pointer converts to the other.
          return cp ? static_cast<QWidget*>(new THSStockQueryCP()) : new THSStockQuery();
        case BondholderKind::PutBackCancel:
          return cp ? static_cast<QWidget*>(new THSCancelStockQueryCP()) : new THSCancelStockQuery();
        case BondholderKind::Conversion:
          return cp ? static_cast<QWidget*>(new TBondToStockQueryCP()) : new TBondToStockQuery();
        case BondholderKind::Exchange:
          return cp ? static_cast<QWidget*>(new TExchangeStockQueryCP()) : new TExchangeStockQuery();
      }
    }
  return nullptr;
}
