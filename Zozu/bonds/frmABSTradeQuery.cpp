#include "frmABSTradeQuery.h"

#include <QBoxLayout>

#include "ExcelPrint.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "TextFields.h"
#include "XmlDom.h"
#include "XmlGrid.h"

namespace {

struct Column {
  const char* field;
  const char* title;
  bool number;
  int width;
};

// The reply's fields in reply order, each its grid column.
const Column kColumns[] = {
    {"ABSCJDATE", "成交日期", false, 90},          {"ABSCJNO", "成交编号", true, 64},
    {"ABSALLNAME", "证券全称", false, 90},         {"BONDID", "证券代码", false, 80},
    {"BONDNAME", "证券名称", false, 64},           {"ABSBONDID", "中债代码", false, 80},
    {"ABSBONDNAME", "中债简称", false, 90},        {"ABSNETPRICE", "净价价格(元)", true, 100},
    {"ABSCJNUMBER", "成交数量(千元面额)", true, 100}, {"ABSDQYIELD", "到期收益率(%)", true, 100},
    {"ABSFULLPRICE", "全价(元)", true, 100},       {"ABSINTEREST", "参考应计利息(元)", true, 110},
    {"ABSINTERESTZE", "参考应计利息总额(元)", true, 130}, {"ABSJYAMOUNT", "交易金额(万元)", true, 100},
    {"ABSQMAMOUNT", "券面总额(万元)", true, 100},  {"ABSSETTLEAMOUNT", "参考结算金额(万元)", true, 110},
    {"ABSSPEED", "结算速度", true, 80},            {"ABSPAYTYPE", "结算方式", false, 80},
    {"ABSPAYDATE", "结算日", false, 90},           {"ABSBSUPNAME", "买入方名称", false, 100},
    {"ABSBACCOUNT", "买方债券账户", false, 90},    {"ABSBACCOUNTNAME", "买方资金账户户名", false, 110},
    {"ABSBBANK", "买方资金开户行", false, 110},    {"ABSBACCOUNO", "买方资金帐号", false, 100},
    {"ABSBTRADE", "买方交易员", false, 90},        {"ABSBTELE", "买方联系电话", false, 90},
    {"ABSSSUPNAME", "卖出方名称", false, 100},     {"ABSSACCOUNT", "卖方债券账户", false, 90},
    {"ABSSACCOUNTNAME", "卖方资金账户户名", false, 110}, {"ABSSBANK", "卖方资金开户行", false, 110},
    {"ABSSACCOUNO", "卖方资金帐号", false, 100},   {"ABSSTRADE", "卖方交易员", false, 90},
    {"ABSSTELE", "卖方联系电话", false, 90}};

// The ticket's values after the settlement date: buyer's and seller's data in turn.
const char* const kSides[] = {"ABSBSUPNAME",     "ABSSSUPNAME", "ABSBACCOUNT", "ABSSACCOUNT", "ABSBACCOUNTNAME",
                              "ABSSACCOUNTNAME", "ABSBBANK",    "ABSSBANK",    "ABSBACCOUNO", "ABSSACCOUNO",
                              "ABSBTRADE",       "ABSSTRADE",   "ABSBTELE",    "ABSSTELE"};

AnsiString Meta() {
  AnsiString meta = "<Meta>";
  for (const Column& c : kColumns) {
    const AnsiString f = c.field;
    // The trade number keys the rows: two trades of one day are told apart by it.
    meta += "<" + f + (f == "ABSCJNO" ? " PK=\"ABSCJNO\"" : "") + (c.number ? " Type=\"number\" Align=\"right\"" : " Align=\"center\"") + " Width=\"" +
            std::to_string(c.width) + "\">" + c.title + "</" + f + ">";
  }
  return meta + "</Meta>";
}

ReplyLayout Layout() {
  std::vector<ReplyField> fields;
  for (const Column& c : kColumns) fields.push_back(Kept(c.field));
  // The settlement speed n shown as T+n.
  fields[16] = Computed("ABSSPEED", [](const ReplyRow& row) {
    const AnsiString v = row.Value("ABSSPEED");
    return v.empty() ? v : "T+" + v;
  });
  return ReplyLayout(std::move(fields));
}

}  // namespace

QuerySpec TABSTradeQuery::Spec() {
  QuerySpec s;
  s.caption = "中债成交明细打印";
  s.command = 3132;
  s.conditions = {ParticipantTypeCondition("TYPE_COMPANY", "交易商类型："), ParticipantCondition()};
  s.conditions[0].labelName = "LableTypeCompany";
  s.conditions[1].labelName = "LableIDCompany";
  s.requestOrder = {"NAME_COMPANY"};
  s.steps = {kThrottleStep, kPageCheck};
  s.reply = Layout();
  s.gridName = "XMLGrid";
  s.meta = Meta();
  s.infoColumns = {};
  s.ownParticipantOutsideMSJ = true;
  return s;
}

TABSTradeQuery::TABSTradeQuery(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  Conditions->HideCondition("TYPE_COMPANY");
  bsSkinStdLabel9 = new TLabel(ImagePanel1, "bsSkinStdLabel9");
  bsSkinStdLabel9->SetCaption("提示：选择一条数据点击右边打印成交单按钮,打印中债成交明细数据");
  bsSkinStdLabel9->setStyleSheet(QStringLiteral("color: blue"));
  PrintButton = new TbsSkinButton(ImagePanel1, "PrintButton");
  PrintButton->SetCaption("打印成交单(&D)");
  if (auto* column = qobject_cast<QBoxLayout*>(ImagePanel1->layout())) {
    column->insertWidget(1, bsSkinStdLabel9);
    if (auto* buttons = qobject_cast<QBoxLayout*>(column->itemAt(2)->layout())) buttons->insertWidget(3, PrintButton);
  }
  PrintButton->OnClick = [this](QObject* s) { PrintButtonClick(s); };
  // The selection is the trade the user picked: a refill or a sort that raises the selection
  // of whatever trade now stands at its row leaves it as it was.
  for (TbsSkinButton* b : {QueryButton, Paging->BtnLastPage, Paging->BtnNextPage, Paging->BtnGoto, BtnExport})
    b->OnClick = [this](QObject* Sender) {
      const AnsiString chosen = SelectedRecord;
      QueryClick(Sender);
      SelectedRecord = chosen;
    };
  Grid->OnRowSelect = [this](TXMLGrid*, int, int, const AnsiString& record) {
    beforeSelection_ = SelectedRecord;
    SelectedRecord = record;
  };
  Grid->OnHeadClick = [this](TXMLGrid*, const AnsiString&, int) { SelectedRecord = beforeSelection_; };
}

AnsiString TABSTradeQuery::ChineseDate(const AnsiString& date) {
  AnsiString rest = date, year, month, day;
  CutFirstFieldTo(rest, year, "-");
  CutFirstFieldTo(rest, month, "-");
  CutFirstFieldTo(rest, day, "-");
  return year + "年" + month + "月" + day + "日";
}

std::vector<AnsiString> TABSTradeQuery::PrintValues(const AnsiString& record) {
  auto value = [&](const char* field) { return Trim(GetRootAttribute(record, field, "")); };
  std::vector<AnsiString> values;
  values.push_back(ChineseDate(GetRootAttribute(record, "ABSCJDATE", "")));
  for (int c = 1; c < 18; ++c) values.push_back(value(kColumns[c].field));
  values.push_back(ChineseDate(value("ABSPAYDATE")));
  for (const char* field : kSides) values.push_back(value(field));
  return values;
}

// The ticket is that of the trade the user selected, read from its own record: a later page,
// query or sort that puts another trade at its row does not change what is printed.
void TABSTradeQuery::PrintButtonClick(QObject*) {
  if (SelectedRecord.empty() || SelectedRecord == "<Record/>" || SelectedRecord == "0")
    return ShowInfo("点击查询并选择一条成交记录");
  PrintExcelReport(BaseFolder + "/pattern/abscjd.xls", PrintValues(SelectedRecord));
}
