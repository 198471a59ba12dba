/*
 * Turns a CDSDeclarationKind into a complete paged query window. Spec() builds the reply layout
 * and the grid's <Meta> from the same kind, each as a common block followed by the kind's tail, so
 * a field added to one must be added to the other under the same name. The constructor keeps the
 * kind's letter, and RequestValue puts it into the request where the order holds the kKind
 * placeholder. The derived windows supply only their Kind() row.
 */
#include "CDSDeclarationQuery.h"

#include "KitCommon.h"

namespace {

// Stands in requestOrder among the condition names but belongs to no condition; RequestValue
// answers it with the letter.
const AnsiString kKind = "#KIND";  // the declaration kind letter

// The <Meta> elements of the 55 fields every kind's record begins with.
AnsiString CommonMeta(const AnsiString& fee, bool execNo, int productFlagWidth) {
  // One width serves both product flags, BPRODUCT_YN and SPRODUCT_YN.
  const AnsiString flagWidth = std::to_string(productFlagWidth);
  // The empty AnsiString makes each + a string concatenation; two bare literals could not be
  // added. The name of the fee element comes from the caller, because it differs between kinds,
  // and EXEC_NO closes the block only for kinds that have it.
  return AnsiString() +
    "<SB_NO PK=\"SB_NO\" Type=\"number\" Width=\"80\" Align=\"center\">申报编号</SB_NO>"
    "<SB_DATE Type=\"date\" Width=\"90\" Align=\"center\">申报日期</SB_DATE>"
    "<SB_TIME Width=\"90\" Align=\"center\">申报时间</SB_TIME>"
    "<BTRADER Width=\"80\" Align=\"center\">买方交易员</BTRADER>"
    "<BCOMPANY Width=\"80\" Align=\"center\">买方债券交易参与人</BCOMPANY>"
    "<BACCOUNT Width=\"80\" Align=\"center\">买方证券账户</BACCOUNT>"
    "<BFIRM Width=\"80\" Align=\"center\">买方交易单元</BFIRM>"
    "<BBANK_NAME Width=\"80\" Align=\"right\">买方银行账号名称</BBANK_NAME>"
    "<BBANKACCOUNT Width=\"80\" Align=\"center\">买方银行账号</BBANKACCOUNT>"
    "<B_BANK Width=\"80\" Align=\"center\">买方开户行</B_BANK>"
    "<B_LARGER Width=\"110\" Align=\"center\">大额支付系统行号</B_LARGER>"
    "<B_ACCOUNTNAME Width=\"90\" Align=\"center\">证券账户名称</B_ACCOUNTNAME>"
    "<B_SELF Width=\"90\" Align=\"center\">买方发起方</B_SELF>"
    "<B_ADDRESS Width=\"90\" Align=\"center\">买方地址</B_ADDRESS>"
    "<B_PHONE Width=\"90\" Align=\"center\">买方电话</B_PHONE>"
    "<B_FAX Width=\"90\" Align=\"center\">买方传真</B_FAX>"
    "<B_RECIPIENTS Width=\"90\" Align=\"center\">买方收件人</B_RECIPIENTS>"
    "<BPRODUCT_YN Width=\"" + flagWidth + "\" Align=\"center\">买方是否代表产品</BPRODUCT_YN>"
    "<B_PRODUCT Width=\"90\" Align=\"center\">买方金融产品</B_PRODUCT>"
    "<B_MANAGER Width=\"90\" Align=\"center\">买方投资经理</B_MANAGER>"
    "<B_TOUCH Width=\"90\" Align=\"center\">买方联系方式</B_TOUCH>"
    "<B_TRUST Width=\"90\" Align=\"center\">买方托管机构</B_TRUST>"
    "<STRADER Width=\"80\" Align=\"center\">卖方交易员</STRADER>"
    "<SCOMPANY Width=\"80\" Align=\"center\">卖方债券交易参与人</SCOMPANY>"
    "<SACCOUNT Width=\"80\" Align=\"center\">卖方证券账户</SACCOUNT>"
    "<SFIRM Width=\"80\" Align=\"center\">卖方交易单元</SFIRM>"
    "<SBANK_NAME Type=\"number\" Width=\"80\" Align=\"right\">卖方银行账号名称</SBANK_NAME>"
    "<SBANKACCOUNT Width=\"80\" Align=\"center\">卖方银行账号</SBANKACCOUNT>"
    "<S_BANK Width=\"80\" Align=\"center\">卖方开户行</S_BANK>"
    "<S_LARGER Width=\"110\" Align=\"center\">卖方大额支付系统行号</S_LARGER>"
    "<S_ACCOUNTNAME Width=\"90\" Align=\"center\">卖方证券账户名称</S_ACCOUNTNAME>"
    "<S_SELF Width=\"90\" Align=\"center\">卖方发起方</S_SELF>"
    "<S_ADDRESS Width=\"90\" Align=\"center\">卖方地址</S_ADDRESS>"
    "<S_PHONE Width=\"90\" Align=\"center\">卖方电话</S_PHONE>"
    "<S_FAX Width=\"90\" Align=\"center\">卖方传真</S_FAX>"
    "<S_RECIPIENTS Width=\"90\" Align=\"center\">卖方收件人</S_RECIPIENTS>"
    "<SPRODUCT_YN Width=\"" + flagWidth + "\" Align=\"center\">卖方是否代表产品</SPRODUCT_YN>"
    "<S_PRODUCT Width=\"90\" Align=\"center\">卖方金融产品</S_PRODUCT>"
    "<S_MANAGER Width=\"90\" Align=\"center\">卖方投资经理</S_MANAGER>"
    "<S_TOUCH Width=\"90\" Align=\"center\">卖方联系方式</S_TOUCH>"
    "<S_TRUST Width=\"90\" Align=\"center\">卖方托管机构</S_TRUST>"
    "<STARTDATE Type=\"date\" Width=\"80\" Align=\"center\">起始日</STARTDATE>"
    "<DEADLINE Type=\"number\" Width=\"100\" Align=\"center\">截止日</DEADLINE>"
    "<LIMIT Type=\"number\" Width=\"100\" Align=\"right\">期限</LIMIT>"
    "<CAPITAL Type=\"alpha\" Width=\"110\" Align=\"right\">名义本金</CAPITAL>"
    "<PAYWAY Width=\"100\" Align=\"center\">保护费支付方式</PAYWAY>"
    "<SETTLE_MODE Width=\"110\" Align=\"center\">结算方式</SETTLE_MODE>"
    "<PROTECTRATE Width=\"110\" Align=\"center\">保护费率</PROTECTRATE>"
    "<" + fee + " Width=\"110\" Align=\"center\">前端费用</" + fee + ">"
    "<FRONTDATE Type=\"date\" Width=\"110\" Align=\"center\">保护费支付日</FRONTDATE>"
    "<REFERENCEBODY Width=\"110\" Align=\"center\">参考实体</REFERENCEBODY>"
    "<REFERENCELEVEL Width=\"110\" Align=\"center\">参考实体主体评级</REFERENCELEVEL>"
    "<RATEBACK Align=\"center\">约定回收率</RATEBACK>"
    "<AGREEMENT Align=\"center\">补充约定</AGREEMENT>" +
    (execNo ? "<EXEC_NO Align=\"center\">原成交编号</EXEC_NO>" : "");
}

// Lists the fields of a reply record in the order they arrive: the common names, the kind's front
// fee name at its place, then the tail. Each field is then either kept as it is or translated
// through a code table.
ReplyLayout DeclarationLayout(const CDSDeclarationKind& kind) {
  // The front fee is not among these 54 names, since its name depends on the kind; it is inserted
  // below and brings the count to 55.
  static const char* const names[] = {
      "SB_NO", "SB_DATE", "SB_TIME", "BTRADER", "BCOMPANY", "BACCOUNT", "BFIRM", "BBANK_NAME",
      "BBANKACCOUNT", "B_BANK", "B_LARGER", "B_ACCOUNTNAME", "B_SELF", "B_ADDRESS", "B_PHONE", "B_FAX",
      "B_RECIPIENTS", "BPRODUCT_YN", "B_PRODUCT", "B_MANAGER", "B_TOUCH", "B_TRUST", "STRADER", "SCOMPANY",
      "SACCOUNT", "SFIRM", "SBANK_NAME", "SBANKACCOUNT", "S_BANK", "S_LARGER", "S_ACCOUNTNAME", "S_SELF",
      "S_ADDRESS", "S_PHONE", "S_FAX", "S_RECIPIENTS", "SPRODUCT_YN", "S_PRODUCT", "S_MANAGER", "S_TOUCH",
      "S_TRUST", "STARTDATE", "DEADLINE", "LIMIT", "CAPITAL", "PAYWAY", "SETTLE_MODE", "PROTECTRATE", "FRONTDATE", "REFERENCEBODY", "REFERENCELEVEL", "RATEBACK", "AGREEMENT", "EXEC_NO"};
  std::vector<AnsiString> all(std::begin(names), std::end(names));
  // EXEC_NO is the last name, so removing the last element drops exactly that one. This has to
  // happen before the tail is appended.
  if (!kind.execNo) all.pop_back();
  // Index 48 lies between PROTECTRATE, the 48th name, and FRONTDATE, which moves to 50th place.
  // The same order is used in CommonMeta. A name added earlier in the list would shift this
  // position.
  all.insert(all.begin() + 48, kind.frontFee);
  // With EXEC_NO present, the two tail fields of the close-out kind make 57 fields and the three
  // of the termination kind 58.
  for (const auto& [name, meta] : kind.tail) all.push_back(name);
  std::vector<ReplyField> fields;
  for (const AnsiString& name : all) {
    // Fields whose reply value is a code name the table that translates it; an empty table name
    // means the value is kept. STATUS is not a common field and arrives through a kind's tail.
    const AnsiString table = name == "PAYWAY"                                   ? "CDS_PAYMODE"
                             : name == "SETTLE_MODE"                            ? "CDS_SETTLEWAY"
                             : name == "REFERENCELEVEL"                         ? "CDS_RANK"
                             : name == "STATUS"                                 ? "HG_ORDER_STATUS"
                             : name == "BPRODUCT_YN" || name == "SPRODUCT_YN" ? "IS_BASE_STOCK"
                                                                                : "";
    fields.push_back(table.empty() ? Kept(name) : Translated(name, table));
  }
  return ReplyLayout(std::move(fields));
}

}  // namespace

// Static, because its result is an argument of the base constructor and so is needed before the
// object exists.
QuerySpec TCDSDeclarationQuery::Spec(const CDSDeclarationKind& kind) {
  QuerySpec s;
  s.caption = kind.caption;
  s.command = 3175;
  QueryCondition type = ParticipantTypeCondition("TYPE_COMPANY", "交易商类型：");
  // Changes to the type and from conditions must be made on these copies before they go into the
  // list below.
  type.anonymous = false;
  QueryCondition from = DateFromCondition("DATE_START", "开始日期：");
  from.message = "结束日期不能早于开始日期";
  s.conditions = {CodeComboCondition("STATUS", "状态：", "HG_ORDER_STATUS"),
                  ParticipantCondition("NAME_COMPANY", "对手方债券交易参与人代码："),
                  ParticipantCondition("bsZHGSupp", "买方债券交易参与人代码："),
                  ParticipantCondition("bsYHGSupp", "卖方债券交易参与人代码："),
                  from,
                  DateToCondition("DATE_END", "结束日期："),
                  SecurityCategoryCondition(),
                  SecurityCodeCondition({"05"}, "BOND_ID", "质押券代码："),
                  type,
                  CodeComboCondition("bsSBTYPE", "申报类型：", "HG_ORDER_TYPE")};
  // The values go out in this order, which is not the order of the conditions on the window:
  // buyer, seller, status, kind letter, then the two dates.
  s.requestOrder = {"bsZHGSupp", "bsYHGSupp", "STATUS", kKind, "DATE_START", "DATE_END"};
  s.steps = {kThrottleStep, "DATE_START", kPageCheck};
  s.reply = DeclarationLayout(kind);
  s.gridName = kind.grid;
  // The fee name, the EXEC_NO switch and the tail come from the same kind as in DeclarationLayout,
  // so columns and reply fields agree.
  AnsiString meta = "<Meta>" + CommonMeta(kind.frontFee, kind.execNo, kind.productFlagWidth);
  for (const auto& [name, element] : kind.tail) meta += element;
  s.meta = meta + "</Meta>";
  s.infoColumns = {};
  s.keepPageOnFailure = true;
  s.clientSize = {825, 540};
  return s;
}

// letter_ is set only after the base constructor has finished, so a request built during that
// constructor could not carry it.
TCDSDeclarationQuery::TCDSDeclarationQuery(const CDSDeclarationKind& kind, QWidget* owner)
    : TPagedQueryForm(Spec(kind), owner), letter_(kind.letter) {
  // None of these four conditions is named in requestOrder, so hiding them takes nothing out of
  // the request.
  for (const char* name : {"BOND_TYPE", "BOND_ID", "TYPE_COMPANY", "bsSBTYPE"}) Conditions->HideCondition(name);
  Conditions->UseSideLists();
}

// Answers the placeholder itself and leaves every other name to the base, which must stay so for
// the conditions to reach the request.
AnsiString TCDSDeclarationQuery::RequestValue(const AnsiString& name) {
  if (name == kKind) return letter_;
  return TPagedQueryForm::RequestValue(name);
}

// The row is a function-local static: it is built at the first call, and the returned reference
// stays valid for the life of the program.
const CDSDeclarationKind& TCDSSettleQuery::Kind() {
  static const CDSDeclarationKind kind{
      "合约了结申报查询", "m", "FRONTFEE",
      {{"SETTLE_DATE", "<SETTLE_DATE Type=\"date\" Width=\"80\" Align=\"center\">合约了结日</SETTLE_DATE>"},
       {"STATUS", "<STATUS Width=\"110\" Align=\"center\">申报状态</STATUS>"}}};
  return kind;
}

TCDSSettleQuery::TCDSSettleQuery(QWidget* owner) : TCDSDeclarationQuery(Kind(), owner) {}

const CDSDeclarationKind& TCDSTerminalQuery::Kind() {
  // The fee field is called FRONDFEE here and FRONTFEE in the close-out kind. The name goes into
  // both the layout and the columns, so it must be changed in this one place only.
  static const CDSDeclarationKind kind{
      "提前终止申报查询", "f", "FRONDFEE",
      {{"TER_DATE", "<TER_DATE Type=\"date\" Width=\"80\" Align=\"center\">提前终止日</TER_DATE>"},
       {"TER_AMOUNT", "<TER_AMOUNT Width=\"80\" Align=\"center\">提前终止金额</TER_AMOUNT>"},
       {"STATUS", "<STATUS Width=\"110\" Align=\"center\">申报状态</STATUS>"}}};
  return kind;
}

TCDSTerminalQuery::TCDSTerminalQuery(QWidget* owner) : TCDSDeclarationQuery(Kind(), owner) {}
