/*
 * Turns one ordered list of PostTradeColumn into the XML meta of a grid and the field layout of
 * the reply that fills it, and builds the spec and the request of the post-trade managers on top.
 * ContractMeta and ContractLayout read the same ContractColumns list, so a column added there
 * reaches the grid and the reply in the same position. PostTradeSpec fills the contract half of a
 * spec and leaves the label and meta of the own declarations to SetOwnDeclarations.
 * TPostTradeManage then adds the operation and state that its contract request carries.
 */
#include "PostTradeManage.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "KitCommon.h"
#include "BaseData.h"
#include "Controls.h"
#include "Exceptions.h"
#include "HttpParameter.h"
#include "RecordText.h"
#include "StockString.h"
#include "TextFields.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
// The width a column's values need at least where the window gives it none: a date
// "yyyy-MM-dd", a declaration time with its clock time, a deal number such as "HGC60035"; 0 for
// the others.
int ValueWidth(const AnsiString& field) {
  static const std::map<AnsiString, int> widths = {
      {"EXEC_DATE", 80},     {"MATURITY_DATE", 80},  {"END_DATE", 80},  {"OMATURITY_DATE", 80},
      {"AHEADEND_DATE", 80}, {"OEXEC_DATE", 80},     {"NEXEC_DATE", 80}, {"NMATURITY_DATE", 80},
      {"NEND_DATE", 80},     {"OEND_DATE", 80},      {"SB_DATE", 140},  {"EXEC_NO", 80},
      {"OEXEC_NO", 80},      {"NEXEC_NO", 80}};
  // Looked up with find, because the map is const and an unlisted field has to give 0 rather than
  // a new entry.
  const auto w = widths.find(field);
  return w == widths.end() ? 0 : w->second;
}
}  // namespace

// Fields and captions are joined in as they are, so a field must be a valid element name and a
// caption free of markup characters. The number flag sets the type and the right flag the
// alignment, independently: EXEC_NO in DealColumns is a number but centred.
AnsiString MetaOfColumns(const std::vector<PostTradeColumn>& columns, const AnsiString& key) {
  AnsiString meta = "<Meta>";
  for (const PostTradeColumn& c : columns) {
    meta += "<" + c.field;
    // With the default empty key no named field matches, and the grid gets no PK attribute.
    if (c.field == key) meta += " PK=\"" + key + "\"";
    if (c.number) meta += " Type=\"number\"";
    meta += c.right ? " Align=\"right\"" : " Align=\"center\"";
    if (!c.visible) meta += " Visible=\"false\"";
    // A width the window gives stands; else wide enough for the title and for the values.
    const int width = c.width ? c.width : std::max(CaptionWidth(c.caption), ValueWidth(c.field));
    meta += " Width=\"" + std::to_string(width) + "\">" + c.caption + "</" + c.field + ">";
  }
  return meta + "</Meta>";
}

// Works on its own copy of the columns and throws before changing it when the counts differ. A
// width of 0 is accepted and makes MetaOfColumns work the width out from caption and values.
std::vector<PostTradeColumn> WithWidths(std::vector<PostTradeColumn> columns, const std::vector<int>& widths) {
  if (widths.size() != columns.size()) throw std::logic_error("a width for every column");
  for (size_t i = 0; i < columns.size(); ++i) columns[i].width = widths[i];
  return columns;
}

// Puts the eight deal columns in front of the caller's, whose order stays as given.
std::vector<PostTradeColumn> DealColumns(const AnsiString& takeDays, std::vector<PostTradeColumn> rest) {
  rest.insert(rest.begin(), {{"EXEC_DATE", "成交日期"},
                             {"EXEC_NO", "成交编号", true},
                             {"DIR", "回购方向"},
                             {"HG_RATE", "回购利率（%）", true, true},
                             {"MATURITY_DATE", "回购到期日"},
                             {"END_DATE", "到期结算日"},
                             {"HG_TERM", "回购期限（天）", true, true},
                             {"TAKE_DATE", takeDays, true}});
  return rest;
}

// For a field listed twice in coded the first entry wins; a coded field without a column has no
// effect.
ReplyLayout QueryReplyOf(const std::vector<PostTradeColumn>& columns, const std::vector<CodeCaption>& coded) {
  std::vector<ReplyField> fields;
  for (const PostTradeColumn& c : columns) {
    auto code = std::find_if(coded.begin(), coded.end(), [&](const CodeCaption& k) { return k.field == c.field; });
    fields.push_back(code == coded.end() ? Kept(c.field) : Translated(c.field, code->table));
  }
  return ReplyLayout(std::move(fields));
}

namespace {
// The hidden columns stay in the list with visible off instead of being left out, so the eight
// deal columns and these 22 keep their positions whatever the arguments are.
std::vector<PostTradeColumn> ContractColumns(bool hideReverseSide, const AnsiString& bondNumCaption) {
  return DealColumns("实际占款天数", {
      {"BOND_ID", "质押券代码"},
      {"BOND_NAME", "质押券简称"},
      {"BOND_NUM", bondNumCaption, true},
      {"BOND_AMOUNT", "质押券面值总额", true, true},
      {"ACTUAL_RATIO", "实际折算比例（%）", true, true},
      {"HG_CHENGJIAO", "成交金额（元）"},
      {"SETTLE_AMOUNT", "到期结算金额（元）"},
      {"INTEREST", "参考应计利息（元）"},
      {"B_COMPANYID", "正回购债券交易参与人代码"},
      {"B_COMPANY", "正回购债券交易参与人简称"},
      {"B_TRADER", "正回购交易员代码"},
      {"B_ACCOUNTID", "正回购证券账户"},
      {"B_FIRMID", "正回购交易单元"},
      {"S_COMPANYID", "逆回购债券交易参与人代码"},
      {"S_COMPANY", "逆回购债券交易参与人简称"},
      {"S_TRADER", "逆回购交易员代码"},
      {"S_ACCOUNTID", "逆回购证券账户", false, false, !hideReverseSide},
      {"S_FIRMID", "逆回购交易单元", false, false, !hideReverseSide},
      {"MATURE_STATUS", "到期状态"},
      {"OPERATE_TYPE", "已操作类型"},
      {"USER_NAME", "质权人名称"},
      {"KEY", "pk", false, false, false},
  });
}
}  // namespace

AnsiString ContractMeta(bool hideReverseSide, const AnsiString& bondNumCaption) {
  return MetaOfColumns(ContractColumns(hideReverseSide, bondNumCaption), "KEY");
}

// The arguments passed to ContractColumns don't matter, since just the field names are read. KEY
// becomes a sequence number because the grid uses it as its primary key.
ReplyLayout ContractLayout() {
  std::vector<ReplyField> fields;
  for (const PostTradeColumn& c : ContractColumns(false, ""))
    fields.push_back(c.field == "KEY" ? SequenceNo("KEY") : Kept(c.field));
  return ReplyLayout(std::move(fields));
}

// The meta is built with ContractMeta's defaults; a manager that hides the reverse side or
// captions BOND_NUM otherwise has to replace m.list.meta. The layout can stay, as the field order
// is the same.
ManageSpec PostTradeSpec(const AnsiString& caption, const AnsiString& contractLabel, const AnsiString& entryCaption,
                         const AnsiString& noSelection, const AnsiString& entryKey, TWindowCreator entryCreator) {
  ManageSpec m;
  m.list.caption = caption;
  m.list.width = 722;
  m.list.height = 722;
  m.list.meta = ContractMeta();
  m.list.captions = kContractCaptions;
  m.contractLabel = contractLabel;
  m.entryCaption = entryCaption;
  m.noSelection = noSelection;
  m.entryKey = entryKey;
  m.entryCreator = std::move(entryCreator);
  m.contractQuery = 3121;
  m.contractLayout = ContractLayout();
  m.own.cancelQuestion = "是否要撤销该条数据？";
  m.own.captions = kDeclarationCaptions;
  return m;
}

// Widths, when given, must count the three leading columns too: five columns of the caller need
// eight widths, otherwise WithWidths throws.
void SetOwnDeclarations(ManageSpec& m, const AnsiString& label, std::vector<PostTradeColumn> columns,
                        const std::vector<int>& widths) {
  columns.insert(columns.begin(), {{"SB_NO", "申报编号", true}, {"SB_DATE", "申报时间"}, {"DIR", "本方回购方向"}});
  m.own.label = label;
  m.own.meta = MetaOfColumns(widths.empty() ? columns : WithWidths(columns, widths));
}

TPostTradeManage::TPostTradeManage(const ManageSpec& spec, const AnsiString& operation, const AnsiString& state,
                                   QWidget* owner)
    : TContractManageForm(spec, owner), operation_(operation), state_(state) {}

// The participant fills both party places, followed by an empty item: participant P, operation A
// and state B give "1~200~P~P~~A~B".
AnsiString TPostTradeManage::ContractRequest() {
  const AnsiString participant = mox::StockString(InitData.ParticipantInfo(), TInitData::kParticipantInfoWidth).Item(1);
  return "1~200~" + participant + "~" + participant + "~~" + operation_ + "~" + state_;
}

QDate ContractDate(const AnsiString& text) { return DateOfText(text); }

// Parsing first, rather than cutting out the hyphens, lets ContractDate raise on an unusable text
// before anything is formatted.
AnsiString CompactDate(const AnsiString& text) {
  return ToGbk(ContractDate(text).toString(u"yyyyMMdd"_s));
}

// The result is kept in the global ServerDate, so a value set there earlier wins. While the
// initial data yields an empty text, each call tries again.
AnsiString CurrentServerDate() {
  if (ServerDate.empty()) ServerDate = Trim(GetNthField(GetNthField(InitData.InitPart14(), "^", 1), "~", 1));
  return ServerDate;
}

// The handler holds both raw pointers, so the name edit must live as long as the code edit can
// report changes. Nothing is filled in until the first change.
void ShowTraderNames(TbsSkinEdit* code, TbsSkinEdit* name) {
  code->OnChange = [code, name](QObject*) { name->SetText(ListedTraderName(code->Text())); };
}
