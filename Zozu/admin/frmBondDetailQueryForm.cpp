#include "frmBondDetailQueryForm.h"

#include <QLayout>

#include "BaseData.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "StockString.h"
#include "Validators.h"
#include "XmlGrid.h"

namespace {

struct Column {
  const char* name;
  const char* title;
  bool shown;
  bool centred;
  int width;  // 0: 64 pixels
};

// In the grid's column order; the reply's order differs at the basket and conversion fields.
const Column kColumns[] = {
    {"PRODUCTID", "产品代码", true, true, 0},      {"PRODUCTNAME", "交易产品", true, true, 0},
    {"BONDID", "证券代码", true, false, 0},        {"SIMPLENAME", "证券简称", true, false, 0},
    {"CREATDATE", "录入日期", true, false, 0},     {"INPUTTRADER", "录入人", true, true, 0},
    {"CHECKDATE", "审核日期", true, true, 0},      {"CHECKTRADER", "审核人", true, true, 0},
    {"STATUS", "状态", true, true, 0},             {"OBJECTBONDID", "对应质押券代码", true, true, 90},
    {"ISBASE", "是否基准", true, true, 0},         {"ISEMPTY", "能否做空", true, true, 0},
    {"TOTALLIMIT", "总做空额度", true, false, 0},  {"TOTALLIMITSUN", "已用总做空额度", true, true, 90},
    {"LIMIT", "交易商额度", true, true, 0},        {"BONDATTR", "国债属性", false, false, 0},
    {"OPENTIME", "开盘时间", false, false, 0},     {"BONDNAME", "证券名称", false, false, 0},
    {"CLOSETIME", "关闭时间", false, false, 0},    {"ISSUINGTYPE", "证券发行方式", false, false, 0},
    {"CREATEID", "录入人代码", false, true, 0},    {"CHECKID", "审核人代码", false, true, 0},
    {"ISCHECK", "审核否", false, false, 0},        {"LASTCLOSE", "审核否", false, false, 0},
    {"LASTAVG", "审核否", false, false, 0},        {"ABSBONDID", "中债代码", true, true, 0},
    {"ABSBONDNAME", "中债简称", true, true, 0},    {"ABSTGPLACE", "托管场所", true, true, 0},
    {"ABSPRICE", "价格类型", true, true, 0},       {"HGCODE", "换股代码", true, true, 0},
    {"HGPRICE", "换股价格", true, true, 0},        {"HSCODE", "回售代码", true, true, 0},
    {"HSPRICE", "回售价格", true, true, 0},        {"HSCANCELDATE", "回售撤销开始日", true, true, 100},
    {"HSCANCELEND", "回售撤销结束日", true, true, 100}, {"TWOWAY", "是否竞价挂牌", true, true, 0},
    {"ZGCODE", "转股代码", true, true, 0},         {"ZGPRICE", "转股价格", true, true, 0},
    {"BASKET", "所属篮子", true, true, 0},         {"VALUE", "估值(元)", true, true, 0},
    {"CONVERT", "折扣率(%)", true, true, 0},
};

// The reply fields of 3184 in reply order.
const char* const kReplyNames[] = {
    "PRODUCTID",  "PRODUCTNAME", "BONDID",      "SIMPLENAME",   "CREATDATE",   "INPUTTRADER", "CHECKDATE",
    "CHECKTRADER", "STATUS",     "OBJECTBONDID", "ISBASE",      "ISEMPTY",     "TOTALLIMIT",  "TOTALLIMITSUN",
    "LIMIT",      "BONDATTR",    "OPENTIME",    "BONDNAME",     "CLOSETIME",   "ISSUINGTYPE", "CREATEID",
    "CHECKID",    "ISCHECK",     "LASTCLOSE",   "LASTAVG",      "ABSBONDID",   "ABSBONDNAME", "ABSTGPLACE",
    "ABSPRICE",   "HGCODE",      "HGPRICE",     "HSCODE",       "HSPRICE",     "HSCANCELDATE", "HSCANCELEND",
    "TWOWAY",     "BASKET",      "VALUE",       "CONVERT",      "ZGCODE",      "ZGPRICE"};

AnsiString Meta() {
  AnsiString meta = "<Meta>";
  for (const Column& c : kColumns) {
    const AnsiString name = c.name;
    meta += "<" + name;
    if (name == "BONDID") meta += " PK=\"BONDID\"";
    if (c.centred) meta += " Align=\"center\"";
    if (name == "TOTALLIMIT") meta += " Type=\"number\"";
    meta += " Width=\"" + std::to_string(c.width ? c.width : 64) + "\"";
    if (!c.shown) meta += " Visible=\"false\"";
    meta += ">" + AnsiString(c.title) + "</" + name + ">";
  }
  return meta + "</Meta>";
}

// Field n (from 1) of each "^" record of an initial-data list, trimmed; none for an empty list
// or "0".
std::vector<AnsiString> FieldOfRecords(const AnsiString& list, int n) {
  std::vector<AnsiString> out;
  if (Trim(list).empty() || Trim(list) == "0") return out;
  for (const AnsiString& record : mox::StockString(list).Split("^")) {
    const AnsiString value = Trim(mox::StockString(record).Item(n));
    if (!record.empty()) out.push_back(value);
  }
  return out;
}

}  // namespace

QuerySpec TBondDetailQueryForm::Spec() {
  QuerySpec s;
  s.caption = "证券查询";
  s.command = 3184;
  s.conditions = {
      ListComboCondition("BONDID", "证券代码", [] { return FieldOfRecords(InitData.BondList(), 1); }, {}, true),
      ListComboCondition("PRODUCTNAME", "交易产品", [] { return FieldOfRecords(InitData.ProductList(), 2); },
                         "PRODUCT_CODE_P"),
      ListComboCondition("BASKET", "篮子编码", [] { return FieldOfRecords(InitData.Part(15), 2); }),
  };
  s.conditions[0].labelName = "TeLabel2";
  s.conditions[1].labelName = "TeLabel1";
  s.conditions[2].labelName = "bsSkinStdLabel1";
  // Product, security and basket, then three empty fields.
  s.requestOrder = {"PRODUCTNAME", "BONDID", "BASKET", "", ""};
  s.steps = {kWindowChecks, kPageCheck};
  std::vector<ReplyField> reply;
  for (const char* name : kReplyNames) reply.push_back(Trimmed(name));
  s.reply = ReplyLayout(reply);
  s.gridName = "BondQueryGrid";
  s.meta = Meta();
  s.infoColumns = {};
  s.queryButton = {"TeButton1", "查询(&Q)"};
  s.resetButton = {"TeButton2", "重  置(&R)"};
  s.rowsPerPage = 300;
  s.waitWindow = false;
  s.exportButton = false;
  s.emptyMessage = "没有记录!";
  return s;
}

TBondDetailQueryForm::TBondDetailQueryForm(QWidget* owner) : TPagedQueryForm(Spec(), owner) {
  BondQueryGrid = Grid;
  TeEffectButton1->setObjectName(QStringLiteral("TeButton4"));
  auto* hint = new TLabel(TeGroupBox1, "Label1");
  hint->SetCaption("注:双击查看证券详情");
  TeGroupBox1->layout()->addWidget(hint);
  Grid->OnFormat = [this](TXMLGrid*, const AnsiString& field, AnsiString& value) { BondQueryGridFormat(field, value); };
  Grid->OnRowSelect = [this](TXMLGrid*, int col, int row, const AnsiString& record) {
    BondQueryGridRowSelect(col, row, record);
  };
  Grid->OnDblClick = [this](TXMLGrid*, int, int, const AnsiString&) { BondQueryGridDblClick(); };
}

void TBondDetailQueryForm::CheckWindow(const AnsiString&) {
  // Every button, not only the go-to, needs a page number that is an integer.
  CheckInteger(Paging->EdPageNumber->Text(), kBadPageNumber);
}

void TBondDetailQueryForm::BondQueryGridFormat(const AnsiString& field, AnsiString& value) {
  // The grid formats a cell when it shows it, not a row in column order: the product code is
  // read from the record of the cell itself.
  const AnsiString product = field == "PRODUCTID" ? value : Grid->GetFieldValue("PRODUCTID");
  rowProduct0405_ = product == "04" || product == "05";
  if (field == "PRODUCTID") {
  } else if (field == "ISBASE" || field == "ISEMPTY") {
    if (rowProduct0405_)
      value.clear();
    else if (value == "Y")
      value = "是";
    else if (value == "N")
      value = "否";
  } else if (field == "CREATDATE" || field == "CHECKDATE") {
    if (value == "1900-01-01") value.clear();
  } else if (field == "LIMIT") {
    if (value == "0") value.clear();
  } else if (field == "TOTALLIMIT") {
    if (value == "0" || rowProduct0405_) value.clear();
  } else if (field == "TOTALLIMITSUN") {
    if (rowProduct0405_) value.clear();
  } else if (field == "ABSTGPLACE") {
    value = BaseData().GetCaption("ABS_PLACE", value, "");
  } else if (field == "ABSPRICE") {
    value = BaseData().GetCaption("ABS_PRICE_TYPE", value, "");
  } else if (field == "TWOWAY") {
    value = BaseData().GetCaption("IS_BASE_STOCK", value, "");
  } else if (field == "STATUS") {
    value = BaseData().GetCaption("BOND_STATUS", value, "");
  }
}

void TBondDetailQueryForm::BondQueryGridRowSelect(int, int row, const AnsiString& record) {
  SelectedRow = row;
  SelectedRecord = record;
  if (!record.empty() && record != "<Record/>") SelectedBondId = Grid->GetCell(3, row);
}

void TBondDetailQueryForm::BondQueryGridDblClick() {}
