/*
 * Sets up the paged query of concluded CDS deals. One table of columns feeds both DealLayout,
 * which says how each reply field is read, and DealMeta, which describes the grid, so the two
 * agree in names and order. Spec joins them with the search conditions and the steps of a request,
 * and the constructor passes the result to the shared negotiation query form.
 */
#include "frmCDSNegoQuery.h"

#include "QueryConditions.h"

namespace {

struct DealColumn {
  const char* name;
  const char* caption;
  int width;           // 0: the grid's default
  const char* table;   // the code table of a coded field
};

// The 39 fields of a deal, in reply order.
const DealColumn kDealColumns[] = {
    {"TYPE", "成交类型", 100, "CDS_DEAL"},
    {"EXEC_DATE", "成交日期", 100, nullptr},
    {"EXEC_NO", "成交编号", 90, nullptr},
    {"TIME", "成交时间", 100, nullptr},
    {"B_NO", "买方编号", 100, nullptr},
    {"BCOMPANY", "买方债券交易参与人", 90, nullptr},
    {"BTRADER", "买方交易员", 90, nullptr},
    {"BACCOUNT", "买方证券账户", 90, nullptr},
    {"BFIRM", "买方交易单元", 90, nullptr},
    {"BBANK_NAME", "买方银行账号名称", 90, nullptr},
    {"BBANKACCOUNT", "买方银行账号", 90, nullptr},
    {"B_BANK", "买方开户行", 90, nullptr},
    {"S_NO", "卖方编号", 100, nullptr},
    {"SCOMPANY", "卖方债券交易参与人", 90, nullptr},
    {"STRADER", "卖方交易员", 90, nullptr},
    {"SACCOUNT", "卖方证券账户", 90, nullptr},
    {"SFIRM", "卖方交易单元", 90, nullptr},
    {"SBANK_NAME", "卖方银行账号名称", 90, nullptr},
    {"SBANKACCOUNT", "卖方银行账号", 90, nullptr},
    {"S_BANK", "卖方开户行", 90, nullptr},
    {"STARTDATE", "起始日", 90, nullptr},
    {"DEADLINE", "截止日", 100, nullptr},
    {"LIMIT", "期限", 100, nullptr},
    {"CAPITAL", "名义本金", 110, nullptr},
    {"PAYWAY", "保护费支付方式", 100, "CDS_PAYMODE"},
    {"SETTLE_MODE", "结算方式", 110, "CDS_SETTLEWAY"},
    {"PROTECTRATE", "保护费率", 110, nullptr},
    {"PROTECTFEE", "保护费", 110, nullptr},
    {"STDRATE", "标准保护费率", 110, "CDS_STDRATE"},
    {"INTERESTLEVEL", "计息基准", 110, "CDS_INTEREST"},
    {"ADJUST", "计息天数调整", 110, "CDS_ADJUST"},
    {"FRONTFEE", "前端费用", 110, nullptr},
    {"FRONTDATE", "保护费支付日", 110, nullptr},
    {"REFERENCEBODY", "参考实体", 110, nullptr},
    {"REFERENCELEVEL", "参考实体主体评级", 0, "CDS_RANK"},
    {"BACK_RATE", "约定回收率", 0, nullptr},
    {"CONTRACT", "补充约定", 0, nullptr},
    {"OLD_DATE", "原成交日期", 0, nullptr},
    {"OLD_NO", "原成交编号", 0, nullptr},
};

ReplyLayout DealLayout() {
  std::vector<ReplyField> fields;
  // A null table keeps the value as received; seven fields, from TYPE to REFERENCELEVEL, name a
  // table and are translated from code to caption.
  for (const DealColumn& c : kDealColumns) fields.push_back(c.table ? Translated(c.name, c.table) : Kept(c.name));
  return ReplyLayout(std::move(fields));
}

// Type and alignment are chosen by field name, the width by the table. CAPITAL becomes a number
// column, 110 wide and right-aligned; BACK_RATE has width 0, so no Width is written, and it is
// centred without a Type.
AnsiString DealMeta() {
  AnsiString meta = "<Meta>";
  for (const DealColumn& c : kDealColumns) {
    // As an AnsiString the name is compared by content; comparing the bare char pointers would
    // compare addresses.
    const AnsiString name = c.name;
    const bool right = name == "BBANK_NAME" || name == "SBANK_NAME" || name == "LIMIT" || name == "CAPITAL";
    const bool number = name == "EXEC_NO" || name == "LIMIT" || name == "CAPITAL";
    meta += "<" + name + (number ? " Type=\"number\"" : "") +
            (c.width ? " Width=\"" + std::to_string(c.width) + "\"" : AnsiString()) + " Align=\"" +
            (right ? "right" : "center") + "\">" + c.caption + "</" + name + ">";
  }
  return meta + "</Meta>";
}

}  // namespace

QuerySpec TCDSNegoQueryForm::Spec() {
  QuerySpec s;
  s.caption = "合约成交查询";
  s.command = 3178;
  QueryCondition from = DateFromCondition("DATE_START", "开始日期：");
  // Set before from is copied into the conditions below; a later change would touch just the local
  // copy.
  from.message = "结束日期不能早于起始日期";
  s.conditions = {CodeComboCondition("bsType", "成交类型：", "CDS_DEAL"),
                  ParticipantCondition("NAME_COMPANY", "对手方债券交易参与人代码："),
                  TextCondition("edtExceNo", "成交编号：", 10),
                  ParticipantCondition("bsZHGSupp", "买方债券交易参与人代码："),
                  ParticipantCondition("bsYHGSupp", "卖方债券交易参与人代码："),
                  from,
                  DateToCondition("DATE_END", "结束日期：")};
  s.requestOrder = RequestOrder();
  // DATE_START is the name given to the from condition above, so the two have to be changed
  // together.
  s.steps = {kThrottleStep, "DATE_START", kPageCheck};
  s.reply = DealLayout();
  s.gridName = "XMLGridBoq";
  s.meta = DealMeta();
  s.infoColumns = {};
  s.keepPageOnFailure = true;
  s.clientSize = {822, 562};
  return s;
}

TCDSNegoQueryForm::TCDSNegoQueryForm(QWidget* owner) : TCreditNegoQueryForm(Spec(), owner) {
  // Finds the box by the name given in Spec, so a condition renamed there must be renamed here
  // too.
  Conditions->Edit("edtExceNo")->SetCharCase(ecUpperCase);
  PrintButton = new TbsSkinButton(ImagePanel1, "PrintButton");
  PrintButton->SetCaption("成交单(&D)");
  PrintButton->hide();
}

QWidget* CreateCDSNegoQueryForm() { return new TCDSNegoQueryForm(); }
