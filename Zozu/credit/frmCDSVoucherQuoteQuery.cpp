/*
 * Queries the negotiated-trade declarations of CDS vouchers through the paged query base class.
 * Spec lays down conditions, request order, reply columns and grid, while the two overrides supply
 * what depends on the session: AfterReset fills the voucher list from InitData, and RequestValue
 * narrows the request by the user's role.
 */
#include "frmCDSVoucherQuoteQuery.h"

#include "HttpParameter.h"
#include "CreditShapes.h"
#include "KitCommon.h"
#include "StockString.h"
#include "TextFields.h"

namespace {

// Used both for the code condition and for filling the list, so that the two agree on what a
// voucher is.
const AnsiString kVoucherProduct = "12";

}  // namespace

// Walks the list record by record, compares the trimmed product and keeps the trimmed code.
// Duplicates are kept, and a list without vouchers gives an empty result.
std::vector<AnsiString> CdsVoucherCodes(const AnsiString& securityList) {
  std::vector<AnsiString> codes;
  mox::ForEachRecord(securityList, TInitData::kBondListWidth, [&](mox::StockString& r) {
    if (Trim(r.Item(3)) == kVoucherProduct) codes.push_back(Trim(r.Item(1)));
  });
  return codes;
}

QuerySpec TCDSVoucherQuoteQuery::Spec() {
  QuerySpec s;
  s.caption = "CDS凭证协商成交申报查询";
  s.command = 3190;
  QueryCondition type = ParticipantTypeCondition("TYPE_COMPANY", "交易商类型：");
  type.anonymous = false;
  QueryCondition codes = SecurityCodeCondition({}, "BOND_ID", "证券代码：");
  codes.onlyProducts = {kVoucherProduct};
  QueryCondition from = DateFromCondition("DATE_START", "开始日期：");
  from.message = "结束日期不能早于开始日期";
  s.conditions = {codes,
                  ParticipantCondition("bsZHGSupp", "债券交易参与人代码："),
                  from,
                  DateToCondition("DATE_END", "结束日期："),
                  SecurityCategoryCondition(),
                  type,
                  CodeComboCondition("STATUS", "状态：", "ORDER_STATUS"),
                  TraderCondition("TRADER", "交易员代码：", 6)};
  // Only five of the eight conditions are requested. TRADER is among them although the constructor
  // hides it, because RequestValue fills it for users limited to their own declarations.
  s.requestOrder = {"bsZHGSupp", "BOND_ID", "TRADER", "DATE_START", "DATE_END"};
  s.steps = {kThrottleStep, "DATE_START", kPageCheck};
  // Names and order match the 14 columns of the meta below; a column added to one has to be added
  // to the other.
  s.reply = ReplyLayout({Kept("DATE"), Kept("TIME"), Kept("ORDERNO"), Kept("REQUEST"), Kept("BONDID"),
                         Translated("DIR", "QUOTE_DIRECTION"), Kept("VOLUMN"), Kept("PRICE"), Kept("ACCOUNTID"),
                         Kept("FIRMID"), Kept("CAPITAL"), Kept("AMOUNT"), Kept("OTHERTRADE"),
                         Translated("STATUS", "ORDER_STATUS")});
  s.gridName = "XMLGridBoq";
  s.meta =
      "<Meta><DATE Type=\"date\" Align=\"center\">申报日期</DATE><TIME Align=\"center\">申报时间</TIME>"
      "<ORDERNO PK=\"ORDERNO\" Type=\"number\" Align=\"center\">订单号</ORDERNO>"
      "<REQUEST Align=\"center\">约定号</REQUEST><BONDID Align=\"center\">证券代码</BONDID>"
      "<DIR Align=\"center\">买卖方向</DIR><VOLUMN Type=\"number\" Align=\"center\">数量</VOLUMN>"
      "<PRICE Type=\"number\" Align=\"center\">价格</PRICE><ACCOUNTID>账户</ACCOUNTID>"
      "<FIRMID Align=\"center\">交易单元号</FIRMID>"
      "<CAPITAL Type=\"number\" Width=\"110\" Align=\"right\">名义本金(万元)</CAPITAL>"
      "<AMOUNT Type=\"number\" Align=\"center\">结算金额</AMOUNT><OTHERTRADE Align=\"center\">对手方</OTHERTRADE>"
      "<STATUS Align=\"center\">状态</STATUS></Meta>";
  s.infoColumns = {};
  s.keepPageOnFailure = true;
  s.clientSize = {825, 540};
  return s;
}

TCDSVoucherQuoteQuery::TCDSVoucherQuoteQuery(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  for (const char* name : {"BOND_TYPE", "TYPE_COMPANY", "STATUS", "TRADER"}) Conditions->HideCondition(name);
  if (IsNotUserRoleMSJ()) Conditions->HideCondition("bsZHGSupp");
  // Called here because the base constructor cannot reach this override: while it runs, the object
  // is not yet a TCDSVoucherQuoteQuery.
  AfterReset();
}

void TCDSVoucherQuoteQuery::AfterReset() {
  TbsSkinComboBox* box = Conditions->Combo("BOND_ID");
  // Cleared first, so repeated resets do not pile up entries. The entry for all securities stays
  // at index 0 and is selected even when there are no vouchers.
  box->Items.Clear();
  box->Items.Add(kAllSecurities);
  for (const AnsiString& code : CdsVoucherCodes(InitData.BondList())) box->Items.Add(code);
  box->SetItemIndex(0);
}

AnsiString TCDSVoucherQuoteQuery::RequestValue(const AnsiString& name) {
  // Outside the roles M, S and J the user asks for its own declarations by its trader ID.
  const bool own = IsNotUserRoleMSJ();
  // Returns an empty value instead of leaving the field out, so the fields after it keep their
  // places.
  if (name == "bsZHGSupp" && own) return "";
  // Overwrites the hidden input on each request and then falls through to the base, which handles
  // the ID like a typed one.
  if (name == "TRADER" && own) Conditions->Edit("TRADER")->SetText(Trim(GetNthField(InitData.TraderInfo(), "~", 1)));
  return TPagedQueryForm::RequestValue(name);
}
