#include "frmQuoteSpace.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenu>
#include <QSaveFile>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "BoardFill.h"
#include "Exceptions.h"
#include "FloatFormat.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "StockString.h"
#include "XmlBuffer.h"
#include "XmlGbk.h"
#include "IniFile.h"
#include "BaseData.h"
#include "KitCommon.h"
#include "Messages.h"
#include "OneToOneTalk.h"
#include "TraderInfo.h"
#include "ListForm.h"
#include "RecordText.h"
#include "SysServices.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmBoqBuyTradeForm.h"
#include "frmIfqBuyResponseForm.h"
#include "frmIfqSellResponseForm.h"
#include "gbk.h"

using namespace Qt::StringLiterals;

namespace {
// One column of a board's definition.
struct Col {
  const char* name;
  const char* title;
  const char* attrs = "";  // further Meta attributes
};

// A pushed quote record: its kind and its action, then the fields of its board; the firm and
// pending quotes have kQuoteWidth fields.
constexpr size_t kPushedWidth = 2, kQuoteWidth = 27;

// The fields of a pushed quote record: its text from the fifth character on, cut at "~" with
// the record's width (a field that ends in a lone lead byte ends at the "~" after it).
void CutPushedFields(const AnsiString& record, size_t width, std::vector<AnsiString>& fields) {
  const std::string_view body = std::string_view(record).substr(4);
  std::vector<size_t> cuts;
  rec::CutFields(body, cuts, width);
  fields.clear();
  for (size_t f = 0; f < cuts.size(); ++f) fields.emplace_back(rec::FieldAt(body, cuts, f));
}

void LogSkippedQuote(const char* why, const AnsiString& record) {
  WriteLogLine(AnsiString("quote record skipped, ") + why + ": " + record.substr(0, 200));
}

// A price, volume or yield as the board can show it: a plain decimal number of at most ten
// digits before the point, not below zero unless signed values are allowed; or empty.
bool IsBoardNumber(const AnsiString& value, bool signedValue) {
  const AnsiString v = Trim(value);
  if (v.empty()) return true;
  size_t i = signedValue && v[0] == '-' ? 1 : 0;
  size_t whole = 0, fraction = 0;
  while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i, ++whole;
  if (i < v.size() && v[i] == '.')
    for (++i; i < v.size() && v[i] >= '0' && v[i] <= '9'; ++i) ++fraction;
  return i == v.size() && whole + fraction > 0 && whole <= 10;
}

// The prices, volumes and yields of a firm or pending quote's fields (the yields may be
// negative): a value the board cannot show as a number is shown blank, and the record logged.
void BlankBadQuoteNumbers(std::vector<AnsiString>& fields, const AnsiString& record) {
  static const std::pair<size_t, bool> kNumbers[] = {{3, false}, {4, true},  {5, false}, {8, false},
                                                     {9, true},  {10, false}, {12, false}};
  bool logged = false;
  for (const auto& [at, signedValue] : kNumbers) {
    if (at >= fields.size() || IsBoardNumber(fields[at], signedValue)) continue;
    if (!logged) LogSkippedQuote("a value out of range shown blank", record);
    logged = true;
    fields[at].clear();
  }
}

AnsiString MetaOf(const AnsiString& prefix, const std::vector<Col>& cols) {
  AnsiString meta = "<Meta>";
  for (const Col& c : cols) {
    const AnsiString name = prefix + c.name;
    // "PK" alone in the attributes marks the key column: it names the column itself.
    AnsiString attrs = c.attrs;
    const size_t pk = attrs == "PK" ? 0 : attrs.find(" PK");
    if (pk != AnsiString::npos) attrs.replace(pk, attrs == "PK" ? 2 : 3, " PK=\"" + name + "\"");
    // Centred unless the column says otherwise.
    meta += "<" + name + (attrs.find("Align=") == AnsiString::npos ? " Align=\"center\" " : " ") + attrs;
    meta += ">" + AnsiString(c.title) + "</" + name + ">";
  }
  return meta + "</Meta>";
}

#define BUYC " Type=\"number\" Color=\"clRed\" BackColor=\"$00B3FFFF\""
#define SELLC " Type=\"number\" Color=\"clBlue\" BackColor=\"$00C4FFFF\""
#define HID " Visible=\"false\""
#define KEY " PK" HID " Type=\"number\""

// The standard firm-quote layout, 32 columns.
const std::vector<Col> kStandard = {
    {"BONDID", "证券代码", "Group=\"true\" Width=\"60\""},
    {"BOND_NAME", "证券简称", "Group=\"true\""},
    {"BUY_COMPANYID", "报价方"},
    {"BUY_VOL", "数量", BUYC},
    {"BUY_PRICE", "买入", BUYC},
    {"BUY_PROFITRATIO", "收益率", BUYC},
    {"SELL_PROFITRATIO", "收益率", SELLC},
    {"SELL_PRICE", "卖出", SELLC},
    {"SELL_VOL", "数量", SELLC},
    {"SELL_COMPANYID", "报价方"},
    {"NEW_PRICE", "最新价", HID " Type=\"number\""},
    {"BUY_ORDERNO", "买入订单号", HID " Type=\"number\""},
    {"SELL_ORDERNO", "卖出订单号", HID " Type=\"number\""},
    {"ORDERNO", "总订单号", KEY},
    {"INTEREST", "应计利息", HID},
    {"FACE", "成交单位", HID},
    {"BUY_TRADERID", "买入交易员", HID},
    {"SELL_TRADERID", "卖出交易员", HID},
    {"BUY_ABSBONDID", "中债代码", HID},
    {"BUY_ABSBONDNAME", "中债简称", HID},
    {"BUY_ABSTGPLACE", "买方结算场所", "Width=\"90\""},
    {"BUY_ABSSPEED", "结算速度", HID},
    {"BUY_ABSPRICE", "价格类型", HID},
    {"BUY_ABSSETTLEDATE", "结算日期", HID},
    {"SELL_ABSBONDID", "中债代码", HID},
    {"SELL_ABSBONDNAME", "中债简称", HID},
    {"SELL_ABSTGPLACE", "卖方结算场所", "Width=\"90\""},
    {"SELL_ABSSPEED", "结算速度", HID},
    {"SELL_ABSPRICE", "价格类型", HID},
    {"SELL_ABSSETTLEDATE", "结算日期", HID},
    {"BUYSETTLEMODE", "买入结算方式", "Width=\"90\""},
    {"SELLSETTLEMODE", "卖出结算方式", "Width=\"90\""},
};

std::vector<Col> Columns(size_t from, size_t to) {  // columns from..to of the standard, from 1
  return {kStandard.begin() + static_cast<long>(from - 1), kStandard.begin() + static_cast<long>(to)};
}

std::vector<Col> EtfColumns() {
  std::vector<Col> cols = Columns(1, 18);
  cols[1].title = "证券名称";
  cols[5].attrs = HID " Type=\"number\"";
  cols[6].attrs = HID " Type=\"number\"";
  return cols;
}

std::vector<Col> IfqColumns() {
  std::vector<Col> cols = Columns(1, 18);
  cols.push_back({"BUYSETTLEMODE", "买入结算方式", "Width=\"90\""});
  cols.push_back({"SELLSETTLEMODE", "卖出结算方式", "Width=\"90\""});
  return cols;
}

// The fields of a pushed quote: the template grids.
const std::vector<Col> kTemplate = {
    {"BONDID", ""},       {"BOND_NAME", ""},     {"BUY_COMPANYID", ""}, {"BUY_VOL", ""},
    {"BUY_PROFITRATIO", ""}, {"BUY_PRICE", ""},  {"BUY_TIME", ""},      {"SELL_TIME", ""},
    {"SELL_PRICE", ""},   {"SELL_PROFITRATIO", ""}, {"SELL_VOL", ""},   {"SELL_COMPANYID", ""},
    {"NEW_PRICE", ""},    {"BUY_ORDERNO", ""},   {"SELL_ORDERNO", ""},  {"ORDERNO", "", "PK"},
    {"INTEREST", ""},     {"FACE", ""},          {"TRADERID", ""},      {"PROD", ""},
};

#define NUM " Type=\"number\""
#define W(n) " Width=\"" #n "\""
#define RIGHT " Align=\"right\""

const std::vector<Col> kHg = {
    {"COMPANY", "报价方", W(70)},          {"TRADERID", "交易员", W(70)},
    {"HG_DIR", "回购方向", W(70)},         {"HG_LMT", "回购期限（天）", NUM W(90) RIGHT},
    {"SPEED", "结算速度", W(70)},          {"HG_JC", "债券代码", W(70)},
    {"HG_RATE", "回购利率（%）", NUM W(80) RIGHT}, {"HG_RATIO", "折算比例（%）", NUM W(90) RIGHT},
    {"HG_CAP", "券面总额（万元）", NUM W(110) RIGHT}, {"HG_SUM", "成交总金额（万元）", NUM W(110) RIGHT},
    {"ORDERNO", "订单号", " PK" HID},
};
const std::vector<Col> kIntent = {
    {"IFQ_BUY_COMPANYID", "报价方", W(80)}, {"IFQ_BUY_TRADERID", "交易员", W(80)},
    {"STOCK_CODE", "证券代码", W(80)},      {"STOCK_NAME", "证券简称", W(80)},
    {"DIR", "买卖方向", W(80)},             {"PRICE", "意向价格", NUM W(80)},
    {"VOLUME", "意向数量", NUM W(80)},      {"ORDERNO", "订单号", KEY},
    {"ABSBONDID", "中债代码", HID},         {"ABSBONDNAME", "中债简称", HID},
    {"ABSTGPLACE", "结算场所"},             {"ABSSPEED", "结算速度", HID},
    {"ABSPRICE", "价格类型", HID},          {"ABSSETTLEDATE", "结算日期", HID W(90)},
};
const std::vector<Col> kHgIntent = {
    {"IFQ_BUY_COMPANYID", "报价方", W(80)}, {"IFQ_BUY_TRADERID", "交易员", W(80)},
    {"STOCK_CODE", "证券代码", W(80)},      {"STOCK_NAME", "证券简称", W(80)},
    {"HGFX", "回购方向", W(80)},            {"HGRATE", "回购利率(%)", W(80)},
    {"VOLUME", "质押数量(手)", NUM W(80)},  {"RATIO", "折算比例(%)", NUM W(80)},
    {"HGDATE", "回购期限(天)", NUM W(80)},  {"AMOUNT", "成交金额(元)", NUM W(90)},
    {"FIRSTDATE", "首次结算日", W(100)},    {"ORDERNO", "订单号", KEY},
};
const std::vector<Col> kSf = {
    {"IFQ_BUY_COMPANYID", "报价方", W(60)}, {"IFQ_BUY_TRADERID", "交易员", W(60)},
    {"HGFX", "回购方向", W(60)},            {"HGRATE", "回购利率(%)", W(80)},
    {"HGDATE", "回购期限(天)", NUM W(80)},  {"AMOUNT", "回购金额(元)", NUM W(80)},
    {"BASKET", "篮子编码", NUM W(80)},      {"INVESTER", "投资者名称", NUM W(80)},
    {"PHONE", "联系方式", W(160)},          {"BASEON", "报价来源", W(80)},
    {"ORDERNO", "订单号", KEY},
};
const std::vector<Col> kCdx = {
    {"TRADERNAME", "报价方"},   {"DEALERID", "交易员ID"},         {"ORDERNO", "订单号", " PK" W(-1)},
    {"CDXNAME", "CDX简称", W(120)}, {"DEADLINE", "期限", W(60)},   {"STARTDATE", "起始日", W(-1)},
    {"DUEDATE", "到期日", W(-1)}, {"BUYINGSPREAD", "买价（BP）", NUM W(100)},
    {"SELLINGSPREAD", "卖价（BP）", NUM W(100)}, {"INVESTORTYPE", "投资者类型", W(90)},
    {"SBDATE", "申报日期", W(-1)}, {"SBTIME", "报价时间"},
};
const std::vector<Col> kOto = {
    {"COMPANY", "报价方"},        {"TRADERID", "交易员"},       {"OTO_BOND", "证券代码"},
    {"OTO_BONDNAME", "证券名称"}, {"OTO_DIRECT", "买卖方向"},   {"OTO_NUM", "数量（手）"},
    {"OTO_PRICE", "价格（元）"},  {"OTO_LIQUIDATE_SPEED", "结算速度"},
    {"OTO_LIQUIDATE_METHOD", "结算方式"}, {"ORDERNO", "订单号", " PK" HID},
};
std::vector<Col> DqColumns() {
  std::vector<Col> cols;
  for (const char* n : {"DATE", "EXCENO", "DIR", "RATE", "HGEND_DATE", "DATE_LIMIT", "TAKE_DATE", "BOND", "BOND_NAME",
                        "STOCK_NUM", "STOCK_SUM", "RATIO", "SJRATIO", "FIRST_SUM", "END_SUM", "REFERLX", "ZHGSUPPCODE",
                        "ZHGSUPPNAME", "ZHGTRADER", "ZHGACCOUNT", "ZHGPBU", "YHGSUPPCODE", "YHGSUPPNAME", "YHGTRADER",
                        "YHGACCOUNT", "YHGPBU", "SETTLE", "TYPE"})
    cols.push_back({n, n, AnsiString(n) == "SETTLE" ? HID : (AnsiString(n) == "DATE" ? " PK" : "")});
  return cols;
}

// The column attributes' spellings above are this file's alone.
#undef BUYC
#undef SELLC
#undef HID
#undef KEY
#undef NUM
#undef W
#undef RIGHT

TXMLGrid* MakeGrid(const char* name, const AnsiString& meta, const char* hint, const AnsiString& group, bool sort) {
  auto* grid = new TXMLGrid();
  grid->setObjectName(QString::fromLatin1(name));
  grid->SetDefaultRowHeight(16);
  grid->SetDefaultColWidth(64);
  grid->SetShowTitle(true);
  grid->SetExpand(true);
  grid->SetSort(sort);
  if (!group.empty()) grid->SetGroupField(group);
  grid->SetMeta(meta);
  grid->Loaded();
  if (hint && *hint) grid->setToolTip(FromGbk(hint));
  TOptionsSet& o = grid->OptionsSet();
  o.RowDataBack = 0xEBFFFB;
  o.SetBack(0xEBFFFB);
  o.RowDataFore = clBtnText;
  o.RowStatBack = clInfoBk;
  o.RowStatFore = clYellow;
  o.RowSelectedBack = 0xFCE0AD;
  o.RowSelectedFore = clBlue;
  o.SetTitleBack(0xE2E0E0);
  return grid;
}

// The texts of the codes that the intention boards show in words.
AnsiString CodeText(const std::vector<const char*>& texts, const AnsiString& code) {
  for (size_t i = 0; i < texts.size(); ++i)
    if (code == std::to_string(i)) return texts[i];
  return code;
}
const std::vector<const char*> kInvestorTypes = {"证券公司", "信用增进机构", "商业银行",     "期货公司", "保险公司",
                                                 "信托公司", "财务公司",     "其他金融机构", "其他"};
const std::vector<const char*> kDeadlines = {"3M", "6M", "1Y", "2Y", "3Y", "4Y", "5Y"};

// The product codes of the firm-quote boards, in the order their rows are built.
const char* const kBuildOrder[] = {"01", "03", "04", "09", "21", "15", "24", "06"};

AnsiString Attr(const AnsiString& prefix, const char* name, std::string_view value) {
  AnsiString out = prefix;
  out += name;
  out += "=\"";
  rec::AppendEscaped(out, value);
  out += "\" ";
  return out;
}

// The attributes of a board row, in the order they are written (ORDERNO the row's number).
constexpr std::array<const char*, 32> kRowFields = {
    "BONDID",          "BOND_NAME",        "BUY_COMPANYID",     "BUY_VOL",          "BUY_PROFITRATIO",
    "BUY_PRICE",       "BUY_ORDERNO",      "ORDERNO",           "SELL_PRICE",       "SELL_PROFITRATIO",
    "SELL_VOL",        "SELL_COMPANYID",   "NEW_PRICE",         "SELL_ORDERNO",     "INTEREST",
    "FACE",            "BUY_TRADERID",     "SELL_TRADERID",     "BUY_ABSBONDID",    "BUY_ABSBONDNAME",
    "BUY_ABSTGPLACE",  "BUY_ABSSPEED",     "BUY_ABSPRICE",      "BUY_ABSSETTLEDATE", "SELL_ABSBONDID",
    "SELL_ABSBONDNAME", "SELL_ABSTGPLACE", "SELL_ABSSPEED",     "SELL_ABSPRICE",    "SELL_ABSSETTLEDATE",
    "BUYSETTLEMODE",   "SELLSETTLEMODE"};

bool ToNumber(const AnsiString& text, double& value) {
  const AnsiString t = Trim(text);
  if (t.empty()) return false;
  char* end = nullptr;
  value = std::strtod(t.c_str(), &end);
  return end && *end == '\0' && std::isfinite(value);
}

// The full price in thousandths: the clean price plus the accrued interest, rounded half up to
// three decimals, without the point; empty when either is not a number.
AnsiString FullPriceThousandths(const AnsiString& price, const AnsiString& interest) {
  double p = 0, i = 0;
  if (!ToNumber(price, p) || !ToNumber(interest, i)) return "";
  return std::to_string(static_cast<long long>(std::floor((p * 10000 + i * 10000 + 5) * 0.1)));
}

// Short name of a security from the security list of the initial data (field 2 by field 1).
AnsiString SecurityShortName(const std::map<AnsiString, AnsiString>& names, const AnsiString& code) {
  auto it = names.find(code);
  return it == names.end() ? AnsiString() : it->second;
}

std::map<AnsiString, AnsiString> SecurityNames() {
  std::map<AnsiString, AnsiString> names;
  mox::ForEachRecord(InitData.BondList(), TInitData::kBondListWidth, [&](mox::StockString& r) {
    const AnsiString code = Trim(r.Item(1));
    if (!code.empty()) names[code] = Trim(r.Item(2));
  });
  return names;
}

AnsiString SnapshotLine(const std::map<AnsiString, AnsiString>& names, const AnsiString& code,
                        const NewsortxmlBuy1* buy, const NewsortxmlSale1* sell) {
  AnsiString line;
  auto put = [&line](const AnsiString& text, int width, bool last = false) {
    line += PadText(text, " ", width, true);
    if (!last) line += "|";
  };
  auto putDecimal = [&line](const AnsiString& text, int width, bool last = false) {
    line += PadDecimalText(text, " ", width, true);
    if (!last) line += "|";
  };
  auto company = [](const AnsiString& c) { return c.empty() ? AnsiString("----") : c; };
  put(code, 6);
  put(SecurityShortName(names, code), 30);
  if (buy) {
    const auto& b = buy->Texts;
    put(b[6], 10), put(b[11], 8), put(company(b[2]), 10), putDecimal(b[5], 10), put(b[3], 10);
    put(FullPriceThousandths(b[5], b[9]), 10), put(b[4], 10);
  } else {
    put("", 10), put("", 8), put("", 10), put("", 10), put("", 10), put("", 10), put("", 10);
  }
  if (sell) {
    const auto& s = sell->Texts;
    put(s[6], 10), put(s[10], 8), put(company(s[2]), 10), putDecimal(s[5], 10), put(s[3], 10);
    put(FullPriceThousandths(s[5], s[8]), 10), put(s[4], 10);
  } else {
    put("", 10), put("", 8), put("", 10), put("", 10), put("", 10), put("", 10), put("", 10);
  }
  putDecimal(buy ? buy->Texts[9] : sell->Texts[8], 10, true);
  return line;
}

int RecordCount(TXMLGrid* grid) { return static_cast<int>(grid->DataNode().ChildElements().size()); }
}  // namespace

void PutQuote(XMLRecordMap& map, const AnsiString& key, Newsortxml* record) {
  Newsortxml* old = map.Find(key);
  map.Put(key, record);
  if (old != record) delete old;
}

void RemoveQuote(XMLRecordMap& map, const AnsiString& key) {
  Newsortxml* old = map.Find(key);
  map.Remove(key);
  delete old;
}

TfrmQuoteSpace::TfrmQuoteSpace(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName(u"frmQuoteSpace"_s);
  setWindowTitle(u"报价信息"_s);
  // Minimise and maximise only: the board is never closed by the user.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowMinMaxButtonsHint);
  resize(855, 423);
  for (const char* p : kBuildOrder) boards_[p];

  const AnsiString standard = MetaOf("BOQ_", kStandard);
  BOQGrid = MakeGrid("BOQGrid", standard, "确定报价区", "BOQ_BONDID", false);
  BOQGrid_Com = MakeGrid("BOQGrid_Com", standard, "确定报价区", "BOQ_BONDID", false);
  ABSGrid = MakeGrid("ABSGrid", MetaOf("BOQ_", Columns(1, 30)), "确定报价区", "BOQ_BONDID", false);
  OTO_XMLGrid = MakeGrid("OTO_XMLGrid", MetaOf("", kOto), "债市互联行情区", "", false);
  BOQGrid_ETF = MakeGrid("BOQGrid_ETF", MetaOf("BOQ_", EtfColumns()), "确定报价区", "BOQ_BONDID", false);
  IntentXMLGrid = MakeGrid("IntentXMLGrid", MetaOf("", kIntent), "意向申报行情区", "", true);
  BOQGrid_HG = MakeGrid("BOQGrid_HG", MetaOf("", kHg), "谈判式回购行情区", "", false);
  HGIntentXMLGrid = MakeGrid("HGIntentXMLGrid", MetaOf("", kHgIntent), "协议回购意向申报行情区", "", true);
  XMLGridDQ = MakeGrid("XMLGridDQ", MetaOf("", DqColumns()), "", "", true);
  SFXMLGrid = MakeGrid("SFXMLGrid", MetaOf("", kSf), "三方回购意向申报行情区", "", true);
  TDXMLGrid = MakeGrid("TDXMLGrid", standard, "特定债券区", "BOQ_BONDID", false);
  JJGrid = MakeGrid("JJGrid", standard, "确定报价区", "BOQ_BONDID", false);
  PPNGrid = MakeGrid("PPNGrid", standard, "确定报价区", "BOQ_BONDID", false);
  CDXXMLGrid = MakeGrid("CDXXMLGrid", MetaOf("", kCdx), "意向申报行情区", "", true);
  ETFGrid = MakeGrid("ETFGrid", standard, "确定报价区", "BOQ_BONDID", false);
  IFQGrid = MakeGrid("IFQGrid", MetaOf("IFQ_", IfqColumns()), "待定报价区", "IFQ_BONDID", false);
  IniBoqGrid = MakeGrid("IniBoqGrid", MetaOf("BOQ_", kTemplate), "", "", false);
  IniIfqGrid = MakeGrid("IniIfqGrid", MetaOf("IFQ_", kTemplate), "", "", false);

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  TeSplitter1 = new QSplitter(Qt::Vertical, this);
  TeSplitter1->setHandleWidth(2);
  root->addWidget(TeSplitter1);

  auto* upper = new QGroupBox(TeSplitter1);
  auto* upperLayout = new QVBoxLayout(upper);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  BOQ_AREA = new QTabWidget(upper);
  BOQ_AREA->setObjectName(u"BOQ_AREA"_s);
  upperLayout->addWidget(BOQ_AREA);
  IniBoqGrid->setParent(upper);
  IniBoqGrid->hide();
  const std::pair<TXMLGrid*, const char16_t*> pages[] = {
      {BOQGrid, u"利率债现券"},     {BOQGrid_Com, u"公司债现券"},       {ABSGrid, u"信贷ABS"},
      {OTO_XMLGrid, u"债市互联"},   {BOQGrid_ETF, u"ETF权证"},          {IntentXMLGrid, u"意向申报"},
      {BOQGrid_HG, u"协议回购合约"}, {HGIntentXMLGrid, u"协议回购意向"}, {XMLGridDQ, u"当日到期协议回购"},
      {SFXMLGrid, u"三方回购报价"}, {TDXMLGrid, u"特定债券"},           {JJGrid, u"公募REITs"},
      {PPNGrid, u"仅在平台挂牌债券"}, {CDXXMLGrid, u"CDX合约意向申报"}, {ETFGrid, u"债券ETF"},
  };
  for (const auto& [grid, caption] : pages) BOQ_AREA->addTab(grid, QString::fromUtf16(caption));
  for (int hidden : {3, 4, 6, 8}) BOQ_AREA->setTabVisible(hidden, false);

  auto* lower = new QGroupBox(TeSplitter1);
  auto* lowerLayout = new QVBoxLayout(lower);
  lowerLayout->setContentsMargins(0, 0, 0, 0);
  IFQ_AREA = new QTabWidget(lower);
  IFQ_AREA->setObjectName(u"IFQ_AREA"_s);
  IFQ_AREA->setToolTip(u"上方的列表是确定报价区；下方的为待定报价区"_s);
  IFQ_AREA->addTab(IFQGrid, u"待定报价"_s);
  lowerLayout->addWidget(IFQ_AREA);
  IniIfqGrid->setParent(lower);
  IniIfqGrid->hide();
  TeSplitter1->setStretchFactor(0, 1);
  TeSplitter1->setSizes({293, 130});

  for (TXMLGrid* g : {BOQGrid, BOQGrid_Com, ABSGrid, OTO_XMLGrid, BOQGrid_ETF, IntentXMLGrid, BOQGrid_HG,
                      HGIntentXMLGrid, XMLGridDQ, SFXMLGrid, TDXMLGrid, JJGrid, PPNGrid, CDXXMLGrid, ETFGrid, IFQGrid})
    Selection[g];

  for (TXMLGrid* g : {BOQGrid, BOQGrid_Com, ABSGrid, TDXMLGrid, JJGrid, PPNGrid, ETFGrid, IFQGrid})
    g->OptionsSet().HorizontalLine = true;
  const TIniFile ini(BaseFolder + "/Config.ini");
  CdxNames[0] = ini.ReadString("SETTINGS", "CdxName0", CdxNames[0]);
  CdxNames[1] = ini.ReadString("SETTINGS", "CdxName1", CdxNames[1]);

  // Hover and selection; a trader of type "N" records no pointer cell, but on 特定债券.
  for (auto& [grid, sel] : Selection) {
    TXMLGrid* g = grid;
    g->OnFormat = [this](TXMLGrid* board, const AnsiString& field, AnsiString& value) {
      BoardFormat(board, field, value);
    };
    g->OnMouseMove = [this, g](TXMLGrid*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
      BoardMouseMove(g, x, y);
    };
    g->OnRowSelect = [this, g](TXMLGrid*, int, int, const AnsiString& record) { Selection[g].SelectedRecord = record; };
  }
  for (TXMLGrid* g : {BOQGrid, BOQGrid_Com, ABSGrid, TDXMLGrid, JJGrid, PPNGrid, ETFGrid, IFQGrid})
    g->OnDblClick = [this](TXMLGrid* grid, int col, int row, const AnsiString& record) {
      GridDblClick(grid, col, row, record);
    };
  MakeMenu(BOQGrid, FirmMenu, "BoqPMenu", {"BoqInfo", "BoqBuy", "BoqSell", "BOQTRADERINFO"});
  MakeMenu(BOQGrid_Com, FirmMenu, "BoqPMenu_Com", {"BoqInfo_Com", "BoqBuy_Com", "BoqSell_Com", "BOQTRADERINFO_Com"});
  MakeMenu(PPNGrid, FirmMenu, "BoqPMenu_PPN", {"BoqInfo_PPN", "BoqBuy_PPN", "BoqSell_PPN", "BOQTRADERINFO_PPN"});
  MakeMenu(ABSGrid, FirmMenu, "pmPMenu_ABS", {"absBondInfo", "absBuy", "absSell", "abstraderinfo"});
  MakeMenu(TDXMLGrid, FirmMenu, "pm_td", {"tdStockInfo", "tdBuy", "tdSell", "tdTraderInfo"});
  MakeMenu(JJGrid, FirmMenu, "pm_jj", {"jjStockInfo", "jjBuy", "jjSell", "jjTraderInfo"});
  MakeMenu(ETFGrid, FirmMenu, "pm_etf", {"etfStockInfo", "etfBuy", "etfSell", "etfTraderInfo"});
  MakeMenu(IFQGrid, PendingMenu, "IfqPMenu", {"IfqInfo", "IfqBuy", "IfqSell", "IFQTRADERINOF"});
  MakeMenu(HGIntentXMLGrid, RepoIntentMenu, "pm_hgIntention", {"mniStockInfo", nullptr, nullptr, "mniTraderInfo"});
  MakeMenu(SFXMLGrid, TriPartyMenu, "pm_sfintention", {nullptr, nullptr, nullptr, "sfTraderInfo"});
  MakeMenu(CDXXMLGrid, CdxMenu, "pm_CDXIntentdeal", {nullptr, nullptr, nullptr, "cdxtraderInfo"});

  client = new THttpClient(nullptr);
  connect(BOQ_AREA, &QTabWidget::currentChanged, this, [this](int) { BOQ_AREAChange(); });
  FormCreate();
}

int TfrmQuoteSpace::Depth() const { return BoardDepth ? BoardDepth() : 5; }

void TfrmQuoteSpace::FormCreate() { BOQ_AREA->setCurrentIndex(LoggedTraderType() == "W" ? 2 : 0); }

void TfrmQuoteSpace::BOQ_AREAChange() {
  TXMLGrid* const ten[] = {BOQGrid,         BOQGrid_Com, BOQGrid_ETF, BOQGrid_HG, OTO_XMLGrid,
                           IntentXMLGrid, HGIntentXMLGrid, SFXMLGrid, XMLGridDQ, ABSGrid};
  QWidget* page = BOQ_AREA->currentWidget();
  auto it = std::find(std::begin(ten), std::end(ten), page);
  if (it == std::end(ten)) return;  // the five later boards leave state and hint as they are
  for (TXMLGrid* g : ten) g->setEnabled(g == page);
  QString hint = u"上方的列表是确定报价区；下方的为待定报价区"_s;
  if (page == IntentXMLGrid || page == SFXMLGrid) hint = u"意向申报行情区"_s;
  else if (page == HGIntentXMLGrid) hint = u"协议回购意向申报行情区"_s;
  BOQ_AREA->setToolTip(hint);
}

XMLRecordMap* TfrmQuoteSpace::BoardMap(const AnsiString& product) {
  auto it = boards_.find(product);
  return it == boards_.end() ? nullptr : &it->second;
}

namespace {
// A price as TryStrToFloat reads it. A price of plain digits with one point at most, as the
// exchange sends it, is read at once: its digits (15 at most) as an integer over the power of
// ten of its decimals, both exact, give the long double nearest its value, as the reading of
// the text does. Any other text is read by TryStrToFloat.
bool BoardPrice(const AnsiString& text, long double& price) {
  static constexpr long double kTens[] = {1e0L, 1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,
                                          1e8L, 1e9L, 1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L};
  uint64_t digits = 0;
  int count = 0, decimals = 0;
  bool point = false;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9' || ++count > 15) return TryStrToFloat(text, price);
    digits = digits * 10 + static_cast<uint64_t>(c - '0');
    decimals += point;
  }
  if (count == 0) return TryStrToFloat(text, price);
  price = static_cast<long double>(digits) / kTens[decimals];
  return true;
}

// The sort keys (code, price, time) order the prices of one width only: 99.5315 came before
// 102.7593 among the buys. So a security's sides go by their prices (text 5) as numbers, buys
// highest and sells lowest first; equal prices, and a price that is no number, go by the key
// (text keyText), which puts the earlier time first; equal keys stay in order-number order.
// One side of a quote as its security's rows order it: shown when it has an amount (text 3),
// its price (text 5) read once, when the quote comes.
struct PricedSide {
  bool shown = false;
  bool number = false;
  long double price = 0;
};
template <class Part>
PricedSide PriceSide(const Part* part) {
  PricedSide side;
  side.shown = !part->Texts[3].empty();
  if (side.shown) side.number = BoardPrice(part->Texts[5], side.price);
  return side;
}

template <class Part>
struct SideAt {
  const Part* part;
  const PricedSide* side;
};
template <class Part>
void SidesInPriceOrder(std::vector<SideAt<Part>>& sides, size_t keyText, bool highestFirst) {
  std::stable_sort(sides.begin(), sides.end(), [&](const SideAt<Part>& a, const SideAt<Part>& b) {
    if (a.side->number && b.side->number && a.side->price != b.side->price)
      return highestFirst ? a.side->price > b.side->price : a.side->price < b.side->price;
    return a.part->Texts[keyText] < b.part->Texts[keyText];
  });
}

// The text before each attribute's value of a board's rows: " <Record " and the first name,
// then the quote that ends the value before and the next name; a row ends with the last quote.
using RowHeads = std::array<AnsiString, kRowFields.size()>;
RowHeads HeadsOf(const AnsiString& prefix) {
  RowHeads heads;
  for (size_t i = 0; i < kRowFields.size(); ++i) heads[i] = (i ? "\" " : " <Record ") + prefix + kRowFields[i] + "=\"";
  return heads;
}
constexpr size_t kRowNumberField = 7;  // ORDERNO: the row's number on its board
}  // namespace

// The firm-quote boards' books by product code, the pending quotes' book, and what they were
// built with.
struct TfrmQuoteSpace::BoardBooks {
  // The rows of one security, kept between pushes: its quotes in order-number order (as the
  // board's map holds them) and, once built, the text of the rows it shows without their row
  // numbers, where each number goes, the count of its rows (hidden ones included) and their
  // snapshot lines.
  // A quote of a security under its key, with its sides as its rows order them.
  struct Quote {
    Quote(AnsiString key, const Newsortxml* record) : first(std::move(key)) { Set(record); }
    void Set(const Newsortxml* record) {
      second = record;
      buy = PriceSide(record->Buy());
      sell = PriceSide(record->Sale());
    }
    AnsiString first;  // the key
    const Newsortxml* second;
    PricedSide buy, sell;
  };

  struct Security {
    std::vector<Quote> quotes;
    bool built = false;
    AnsiString text;
    std::vector<size_t> numberAt;
    int rows = 0;
    std::vector<AnsiString> lines;
  };

  // One board's securities by code, the order the board shows them in. A push marks the
  // securities whose quotes it put or removed; the board's rows are then built again for those
  // alone and its document put together from the rows kept.
  struct Book {
    std::map<AnsiString, Security> securities;
    bool changed = false;  // since the board was last loaded
    bool utf8 = true;      // the rows' text in UTF-8, for the grid to parse where it stands

    // The quote of key in map becomes record (null: removed).
    void Post(XMLRecordMap& map, const AnsiString& key, Newsortxml* record) {
      auto byKey = [](const auto& q, const AnsiString& k) { return q.first < k; };
      Newsortxml* const old = map.Find(key);
      const AnsiString* const code = record ? &record->Buy()->Texts[0] : nullptr;
      bool placed = false;
      if (old) {
        auto it = securities.find(old->Buy()->Texts[0]);
        if (it != securities.end()) {
          auto& quotes = it->second.quotes;
          auto at = std::lower_bound(quotes.begin(), quotes.end(), key, byKey);
          const bool found = at != quotes.end() && at->first == key;
          if (code && *code == it->first) {
            // The usual change, a new price or amount: the quote stays in its place.
            if (found) at->Set(record);
            else quotes.insert(at, {key, record});
            placed = true;
          } else if (found) {
            quotes.erase(at);
          }
          it->second.built = false;
        }
      }
      if (record && !placed) {
        Security& security = securities[*code];
        auto& quotes = security.quotes;
        auto at = std::lower_bound(quotes.begin(), quotes.end(), key, byKey);
        quotes.insert(at, {key, record});
        security.built = false;
      }
      if (record) map.Put(key, record);
      else map.Remove(key);
      if (old != record) delete old;
      changed = true;
    }

    void Invalidate() {
      for (auto& [code, security] : securities) security.built = false;
      changed = true;
    }

    // Builds the rows of the securities not built (at most limit shown a security); names: the
    // short names for their snapshot lines, null for none.
    void Build(const RowHeads& heads, int limit, const std::map<AnsiString, AnsiString>* names) {
      for (auto it = securities.begin(); it != securities.end();) {
        if (it->second.quotes.empty()) {
          it = securities.erase(it);
          continue;
        }
        if (!it->second.built) BuildSecurity(it->first, it->second, heads, limit, names, utf8);
        ++it;
      }
    }

    // The rows built, numbered from 1 on, appended to rows.
    void AppendRows(AnsiString& rows) const {
      WriteRows([&rows](const char* bytes, size_t n) { rows.append(bytes, n); });
    }

    // The document of the rows built, in UTF-8 (utf8 set), written once where the grid's
    // document takes it over.
    XmlBuffer Document() const {
      size_t size = sizeof "<Root></Root>";
      for (const auto& [code, security] : securities) size += security.text.size() + 11 * security.numberAt.size();
      XmlBuffer text;
      char* w = text.Room(size);
      auto put = [&w](const char* bytes, size_t n) {
        std::memcpy(w, bytes, n);
        w += n;
      };
      put("<Root>", 6);
      WriteRows(put);
      put("</Root>", 7);
      text.Commit(w);
      return text;
    }

    template <class Put>
    void WriteRows(Put&& put) const {
      int number = 0;
      char digits[16];
      for (const auto& [code, security] : securities) {
        size_t from = 0;
        for (size_t r = 0; r < security.numberAt.size(); ++r) {
          put(security.text.data() + from, security.numberAt[r] - from);
          const auto end = std::to_chars(digits, digits + sizeof digits, number + static_cast<int>(r) + 1).ptr;
          put(digits, static_cast<size_t>(end - digits));
          from = security.numberAt[r];
        }
        put(security.text.data() + from, security.text.size() - from);
        number += security.rows;
      }
    }

    void AppendLines(std::vector<AnsiString>& lines) const {
      for (const auto& [code, security] : securities) lines.insert(lines.end(), security.lines.begin(), security.lines.end());
    }

   private:
    // A security's sides in price order, the best buy beside the best sell, then the rest of the
    // longer side alone; the first limit rows shown (the first one always).
    static void BuildSecurity(const AnsiString& code, Security& security, const RowHeads& heads, int limit,
                              const std::map<AnsiString, AnsiString>* names, bool utf8) {
      AnsiString escaped;
      // A value escaped, in UTF-8 when the rows are.
      auto append = [&](const AnsiString& value) {
        if (!utf8 || IsAscii(value)) return rec::AppendEscaped(security.text, value);
        escaped.clear();
        rec::AppendEscaped(escaped, value);
        const size_t at = security.text.size();
        security.text.resize(at + escaped.size() * 3);
        security.text.resize(at + AppendGbkAsUtf8(escaped, security.text.data() + at));
      };
      std::vector<SideAt<NewsortxmlBuy1>> buySides;
      std::vector<SideAt<NewsortxmlSale1>> sellSides;
      for (const Quote& q : security.quotes) {
        if (q.buy.shown) buySides.push_back({q.second->Buy(), &q.buy});
        if (q.sell.shown) sellSides.push_back({q.second->Sale(), &q.sell});
      }
      SidesInPriceOrder(sellSides, 12, false);
      SidesInPriceOrder(buySides, 13, true);
      std::vector<const NewsortxmlBuy1*> buys;
      std::vector<const NewsortxmlSale1*> sells;
      for (const auto& b : buySides) buys.push_back(b.part);
      for (const auto& s : sellSides) sells.push_back(s.part);
      security.text.clear();
      security.numberAt.clear();
      security.lines.clear();
      security.rows = static_cast<int>(std::max(buys.size(), sells.size()));
      security.built = true;
      static const AnsiString none;
      for (size_t row = 0; row < static_cast<size_t>(security.rows); ++row) {
        const NewsortxmlBuy1* buy = row < buys.size() ? buys[row] : nullptr;
        const NewsortxmlSale1* sell = row < sells.size() ? sells[row] : nullptr;
        if (names) security.lines.push_back(SnapshotLine(*names, code, buy, sell));
        if (row > 0 && static_cast<int>(row) >= limit) continue;
        auto b = [&](int i) -> const AnsiString& { return buy ? buy->Texts[static_cast<size_t>(i)] : none; };
        auto s = [&](int i) -> const AnsiString& { return sell ? sell->Texts[static_cast<size_t>(i)] : none; };
        // Latest price, interest and trading unit come from the sell side when there is one.
        const AnsiString& newPrice = sell ? s(7) : b(8);
        const AnsiString& interest = sell ? s(8) : b(9);
        const AnsiString& face = sell ? s(9) : b(10);
        const AnsiString* values[kRowFields.size()] = {
            &code,  buy ? &b(1) : &s(1), &b(2),  &b(3),     &b(4),  &b(5),  &b(6),  nullptr, &s(5),  &s(4),  &s(3),
            &s(2),  &newPrice,           &s(6),  &interest, &face,  &b(12), &s(11), &b(14),  &b(15), &b(16), &b(17),
            &b(18), &b(19),              &s(13), &s(14),    &s(15), &s(16), &s(17), &s(18),  &b(20), &s(19)};
        for (size_t i = 0; i < kRowFields.size(); ++i) {
          security.text += heads[i];
          if (i == kRowNumberField) security.numberAt.push_back(security.text.size());
          else append(*values[i]);
        }
        security.text += "\" />";
      }
    }
  };

  std::map<AnsiString, Book> boards;
  Book pending;
  int depth = -1;
  bool withLines = false;
  std::map<AnsiString, AnsiString> names;  // for the snapshot lines
};


TfrmQuoteSpace::~TfrmQuoteSpace() { delete client; }

void TfrmQuoteSpace::closeEvent(QCloseEvent* e) { e->ignore(); }

void TfrmQuoteSpace::BuildBoardRows(const AnsiString& prefix, XMLRecordMap& map, AnsiString& rows,
                                    std::vector<AnsiString>& lines, bool withLines) const {
  const std::map<AnsiString, AnsiString> names = withLines && prefix == "BOQ_" && LoggedTraderType() == "I"
                                                     ? SecurityNames()
                                                     : std::map<AnsiString, AnsiString>{};
  BoardBooks::Book book;
  book.utf8 = false;  // the rows as LoadXml takes them
  map.First();
  while (const Newsortxml* r = map.Next()) book.securities[r->Buy()->Texts[0]].quotes.emplace_back(AnsiString(), r);
  book.Build(HeadsOf(prefix), Depth(), withLines ? &names : nullptr);
  book.AppendRows(rows);
  if (withLines) book.AppendLines(lines);
}

AnsiString TfrmQuoteSpace::SnapshotFileName() {
  if (!IsSafeDateText(ServerDate) || ServerDate.size() != 10) return "";
  const AnsiString day = ServerDate.substr(0, 4) + ServerDate.substr(5, 2) + ServerDate.substr(8, 2);
  const QDir folder(FromGbk(DataFolder));
  return ToGbk(QDir::cleanPath(folder.filePath(u"quot"_s)) + u"/ZQ_QDBJ"_s + FromGbk(day) + u".txt"_s);
}

void TfrmQuoteSpace::WriteSnapshot(const std::vector<AnsiString>& lines) const {
  const AnsiString name = SnapshotFileName();
  if (name.empty()) return;
  QDir().mkpath(QFileInfo(FromGbk(name)).absolutePath());  // a failure shows when the file is opened
  AnsiString text = ServerDateTime + "|" + std::to_string(lines.size()) + "\r\n";
  for (const AnsiString& line : lines) text += line + "\r\n";
  // Written whole: a reader never finds half a snapshot.
  QSaveFile file(FromGbk(name));
  if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), static_cast<qint64>(text.size())) !=
                                              static_cast<qint64>(text.size()) || !file.commit())
    throw AppException("写快照文件失败：" + name);
}

void TfrmQuoteSpace::ClosePendingResponse(const AnsiString& orderNo, const char* windowClass) {
  if (orderNo.empty() || WindowManager == nullptr) return;
  QWidget* w = WindowManager->GetWindow(orderNo);
  // Only a response window of the expected side: another window under the same key stays.
  if (w == nullptr || !w->inherits(windowClass)) return;
  w->setProperty("ClosedBySystem", true);
  w->close();
}

void TfrmQuoteSpace::ApplyQuoteRecords(const AnsiString& text) {
  const bool rebuild = TakeRebuildRequest && TakeRebuildRequest();
  if (text.empty() && !rebuild) return;
  if (!books_) books_ = std::make_unique<BoardBooks>();
  std::vector<AnsiString> names;
  int boqKey = 15, ifqKey = 15;
  IniBoqGrid->GetFieldNames(names, boqKey);
  IniIfqGrid->GetFieldNames(names, ifqKey);
  std::vector<AnsiString> fields;
  rec::ForEachLine(text, kPushedWidth + kQuoteWidth, [&](std::string_view line) {
    const AnsiString record(line);
    if (record.size() < 4) return;
    const char kind = record[0], action = record[2];
    if (kind != 'B' && kind != 'I') return;
    if (record.find('\0') != AnsiString::npos) {
      LogSkippedQuote("it holds a NUL", record);
      return;
    }
    CutPushedFields(record, kQuoteWidth, fields);
    const bool remove = action == 'D';
    const size_t needed = !remove ? kQuoteWidth : kind == 'B' ? 20 : 16;
    if (fields.size() < needed) {
      LogSkippedQuote("too few fields", record);
      return;
    }
    if (!remove) BlankBadQuoteNumbers(fields, record);
    if (kind == 'B') {
      XMLRecordMap* map = BoardMap(fields[19]);
      if (map == nullptr) return;
      books_->boards[fields[19]].Post(*map, fields[static_cast<size_t>(boqKey)], remove ? nullptr : new Newsortxml(fields));
    } else if (!remove) {
      books_->pending.Post(pending_, fields[static_cast<size_t>(ifqKey)], new Newsortxml(fields));
    } else {
      books_->pending.Post(pending_, fields[static_cast<size_t>(ifqKey)], nullptr);
      auto noBlanks = [](AnsiString s) {
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
      };
      ClosePendingResponse(noBlanks(fields[13]), "TIfqBuyResponseForm");
      ClosePendingResponse(noBlanks(fields[14]), "TIfqSellResponseForm");
    }
  });
  // Built without letting other events run, so no push changes a map under a walk. Only the
  // securities a push touched are built again, and only the boards that hold them reloaded; a
  // rebuild asked for, another depth or other snapshot lines build and reload every board.
  BoardBooks& books = *books_;
  const int depth = Depth();
  const bool snapshot = LoggedTraderType() == "I";
  bool all = rebuild || depth != books.depth || snapshot != books.withLines;
  if (snapshot) {
    std::map<AnsiString, AnsiString> names = SecurityNames();
    if (names != books.names) books.names = std::move(names), all = true;
  }
  books.depth = depth, books.withLines = snapshot;
  const RowHeads boardHeads = HeadsOf("BOQ_");
  std::vector<AnsiString> lines;
  for (const char* product : kBuildOrder) {
    BoardBooks::Book& book = books.boards[product];
    if (all) book.Invalidate();
    book.Build(boardHeads, depth, snapshot ? &books.names : nullptr);
    if (snapshot) book.AppendLines(lines);
  }
  if (snapshot) WriteSnapshot(lines);
  auto reload = [&](TXMLGrid* grid, BoardBooks::Book& book, bool pending) {
    if (!book.changed) return;
    ReloadBoard(grid, book.Document(), pending);
    book.changed = false;
  };
  const std::pair<TXMLGrid*, const char*> boards[] = {{BOQGrid, "01"},     {TDXMLGrid, "21"},   {JJGrid, "15"},
                                                      {ETFGrid, "24"},     {PPNGrid, "06"},     {BOQGrid_Com, "03"},
                                                      {BOQGrid_ETF, "04"}, {ABSGrid, "09"}};
  for (const auto& [grid, product] : boards) reload(grid, books.boards[product], false);
  if (all) books.pending.Invalidate();
  books.pending.Build(HeadsOf("IFQ_"), depth, nullptr);
  reload(IFQGrid, books.pending, true);
}

void TfrmQuoteSpace::ReloadBoard(TXMLGrid* grid, XmlBuffer&& document, bool pending) {
  const int top = grid->GetTopRow();
  // LoadXml puts the document in place of the rows the grid holds: no clearing first, which
  // would take the rows down and put them up again for nothing.
  grid->LoadXml(std::move(document));
  const int count = RecordCount(grid);
  if (top <= 0 || count <= 1) return;
  int row = std::min(top, count - 1);
  if (pending && Depth() != 5) return;
  if (!pending && count < grid->height() / 16 - 1) row = 1;  // everything fits in view
  if (grid->GetTopRow() != row) grid->SetTopRow(row);
}

void TfrmQuoteSpace::UpdateBoard(TXMLGrid* grid, char kind, size_t orderNoPos, const AnsiString& text) {
  if (text.empty()) return;
  std::vector<AnsiString> fields, names;
  int key = 0;
  grid->GetFieldNames(names, key);
  AnsiString updates, removals;
  rec::ForEachLine(text, kPushedWidth + names.size(), [&](std::string_view line) {
    const AnsiString record(line);
    if (record.size() < 4 || record[0] != kind) return;
    if (record.find('\0') != AnsiString::npos) {
      LogSkippedQuote("it holds a NUL", record);
      return;
    }
    const AnsiString body = record.substr(4);
    if (record[2] == 'D') {
      CutPushedFields(record, names.size(), fields);
      if (fields.size() <= orderNoPos) {
        LogSkippedQuote("too few fields", record);
        return;
      }
      removals += " <Record ";
      removals += Attr("", "ORDERNO", Trim(fields[orderNoPos])) + "/>";
    } else {
      const AnsiString row = grid->FieldsToRecord(body);
      if (row.empty()) LogSkippedQuote("not a record of its board (width, NUL)", record);
      updates += row;
    }
  });
  // Every insertion and change first, then the removals.
  if (!updates.empty()) grid->UpdateRecords("<Root>" + updates + "</Root>", "*", "");
  if (!removals.empty()) grid->RemoveRecords("<Root>" + removals + "</Root>");
}

void TfrmQuoteSpace::UpdateHgBoard(const AnsiString& text) { UpdateBoard(BOQGrid_HG, 'G', 10, text); }
void TfrmQuoteSpace::UpdateIntentBoard(const AnsiString& text) { UpdateBoard(IntentXMLGrid, 'K', 7, text); }
void TfrmQuoteSpace::UpdateHgIntentBoard(const AnsiString& text) { UpdateBoard(HGIntentXMLGrid, '4', 11, text); }
void TfrmQuoteSpace::UpdateSfIntentBoard(const AnsiString& text) { UpdateBoard(SFXMLGrid, 'b', 10, text); }
void TfrmQuoteSpace::UpdateCdxIntentBoard(const AnsiString& text) { UpdateBoard(CDXXMLGrid, 'n', 2, text); }

void TfrmQuoteSpace::MakeMenu(TXMLGrid* grid, MenuKind kind, const char* name, std::vector<const char*> items) {
  BoardMenu m;
  m.kind = kind;
  m.menu = new QMenu(this);
  m.menu->setObjectName(QString::fromLatin1(name));
  const bool td = grid == TDXMLGrid || grid == JJGrid || grid == ETFGrid;
  const char16_t* deal = kind == PendingMenu ? u"待定回复" : td ? u"确认成交" : u"成交确认";
  const char16_t* captions[] = {u"证券信息", deal, deal, u"交易员信息"};
  QAction** places[] = {&m.info, &m.buy, &m.sell, &m.trader};
  for (size_t i = 0; i < 4; ++i) {
    if (items[i] == nullptr) continue;
    QAction* a = m.menu->addAction(QString::fromUtf16(captions[i]));
    a->setObjectName(QString::fromLatin1(items[i]));
    *places[i] = a;
  }
  if (m.trader && (kind == FirmMenu || kind == PendingMenu)) {
    m.talk = m.menu->addAction(u"洽谈"_s);
    m.talk->setObjectName(QString::fromLatin1(name) + u"_Talk"_s);
    connect(m.talk, &QAction::triggered, this, [this, grid] { TalkClick(grid); });
  }
  if (m.info) connect(m.info, &QAction::triggered, this, [this, grid] { SecurityInfoClick(grid); });
  if (m.trader) connect(m.trader, &QAction::triggered, this, [this, grid] { TraderInfoClick(grid); });
  if (m.buy) connect(m.buy, &QAction::triggered, this, [this, grid] { DealClick(grid, false); });
  if (m.sell) connect(m.sell, &QAction::triggered, this, [this, grid] { DealClick(grid, true); });
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint& at) {
    MenuPopup(grid);
    const BoardMenu& menu = Menus[grid];
    for (QAction* a : menu.menu->actions())
      if (a->isVisible()) {
        menu.menu->popup(grid->mapToGlobal(at));
        return;
      }
  });
  Menus[grid] = m;
}

void TfrmQuoteSpace::BoardFormat(TXMLGrid* g, const AnsiString& field, AnsiString& value) const {
  auto caption = [&value](const char* table) { value = BaseData().GetCaption(table, value, ""); };
  auto settlementTerms = [&](const AnsiString& place, const AnsiString& priceType, const AnsiString& speed) {
    if (field == place) caption("ABS_PLACE");
    else if (field == priceType) caption("ABS_PRICE_TYPE");
    else if (field == speed && !Trim(value).empty()) value = "T+" + value;
  };
  const bool bond = g == BOQGrid || g == BOQGrid_Com || g == ABSGrid || g == TDXMLGrid || g == JJGrid ||
                    g == PPNGrid || g == ETFGrid;
  if (bond || g == IFQGrid) {
    const AnsiString prefix = bond ? "BOQ_" : "IFQ_";
    if (field == prefix + "NEW_PRICE") {
      if (Trim(value) == "0") value.clear();
    } else if (field == prefix + "BUYSETTLEMODE" || field == prefix + "SELLSETTLEMODE") {
      if (g != ABSGrid) caption("PAIR_SETTLEMODE");
    } else if (bond) {
      for (const char* side : {"BOQ_BUY_", "BOQ_SELL_"})
        settlementTerms(AnsiString(side) + "ABSTGPLACE", AnsiString(side) + "ABSPRICE", AnsiString(side) + "ABSSPEED");
    }
  } else if (g == IntentXMLGrid) {
    if (field == "DIR") caption("QUOTE_DIRECTION");
    else settlementTerms("ABSTGPLACE", "ABSPRICE", "ABSSPEED");
  } else if (g == HGIntentXMLGrid || g == SFXMLGrid) {
    if (field == "HGFX") caption(g == SFXMLGrid ? "SFHG_DIR" : "BOND_DIR_HG");
    else if (field == "AMOUNT" && value == "0") value.clear();
  } else if (g == CDXXMLGrid) {
    if (field == "CDXNAME" && (value == "0" || value == "1")) value = CdxNames[value == "1"];
    else if (field == "INVESTORTYPE") value = CodeText(kInvestorTypes, value);
    else if (field == "DEADLINE") value = CodeText(kDeadlines, value);
  }
}

void TfrmQuoteSpace::BoardMouseMove(TXMLGrid* g, int x, int y) {
  const AnsiString type = LoggedTraderType();
  const bool firm = g == BOQGrid || g == BOQGrid_Com || g == ABSGrid || g == TDXMLGrid || g == JJGrid ||
                    g == PPNGrid || g == ETFGrid || g == IFQGrid;
  const bool intent = g == IntentXMLGrid || g == HGIntentXMLGrid || g == CDXXMLGrid;
  const char* hint = g == TDXMLGrid        ? "特定债券报价区"
                     : firm                ? "上方的列表是确定报价区；下方的为待定报价区"
                     : g == IntentXMLGrid  ? "意向申报行情区"
                     : g == HGIntentXMLGrid ? "协议回购意向申报行情区"
                     : g == CDXXMLGrid     ? "CDX意向申报行情区"
                     : g == SFXMLGrid      ? "三方回购意向申报行情区"
                                           : nullptr;
  if (type == "N" && g != TDXMLGrid) {
    // The firm boards keep only their hint; the intention boards do nothing at all.
    if (firm && hint) BOQ_AREA->setToolTip(FromGbk(hint));
    return;
  }
  Selection[g].HoverCol = x;
  Selection[g].HoverRow = y;
  const AnsiString cell = y >= 1 ? g->GetCell(x, y) : AnsiString();
  const bool filled = !cell.empty();
  Qt::CursorShape cursor = Qt::ArrowCursor;
  if (firm) {
    if (filled && (x == 5 || x == 8) && (type == "Z" || type == "X")) cursor = Qt::PointingHandCursor;
    else if (filled && x == 2) cursor = Qt::PointingHandCursor;
    else if (filled && (x == 3 || x == 10) && Trim(cell) != "匿名") cursor = Qt::WhatsThisCursor;
  } else if (intent) {
    if (filled && (x == 1 || x == 5)) cursor = type != "Q" && type != "I" ? Qt::WhatsThisCursor : Qt::ArrowCursor;
    else if (filled && x == 4) cursor = Qt::PointingHandCursor;
    else if (filled && x == 2) cursor = Qt::WhatsThisCursor;
  } else if (g == SFXMLGrid) {
    if (filled && x == 2) cursor = Qt::WhatsThisCursor;
  } else {
    return;
  }
  g->SetActCur(cursor);
  if (hint) BOQ_AREA->setToolTip(FromGbk(hint));
}

bool TfrmQuoteSpace::UsableCell(TXMLGrid* grid) const {
  const BoardSelection& s = Selection.at(grid);
  return !grid->IsEmpty() && s.HoverRow >= 1 && !grid->GetCell(s.HoverCol, s.HoverRow).empty();
}

void TfrmQuoteSpace::MenuPopup(TXMLGrid* grid) {
  BoardMenu& m = Menus.at(grid);
  for (QAction* a : m.menu->actions()) a->setVisible(false);
  if (grid->IsEmpty() || !UsableCell(grid)) return;
  const int col = Selection.at(grid).HoverCol;
  const AnsiString type = LoggedTraderType();
  const bool trades = type == "Z" || type == "X";
  QAction* show = nullptr;
  switch (m.kind) {
    case FirmMenu:
    case PendingMenu: {
      const AnsiString cell = grid->GetCell(col, Selection.at(grid).HoverRow);
      if (col == 2) show = m.info;
      else if ((col == 3 || col == 10) && cell != "匿名") show = m.trader;
      else if (col == 5 && trades) show = m.buy;
      else if (col == 8 && trades) show = m.sell;
      break;
    }
    case RepoIntentMenu: show = col == 4 ? m.info : col == 2 ? m.trader : nullptr; break;
    case TriPartyMenu: show = col == 2 ? m.trader : nullptr; break;
    case CdxMenu: show = col == 1 || col == 2 ? m.trader : nullptr; break;
  }
  if (show) show->setVisible(true);
  if (show && show == m.trader && m.talk && OneToOneTalk() && type != "B") m.talk->setVisible(true);
}

void TfrmQuoteSpace::SecurityInfoClick(TXMLGrid* grid) {
  const BoardSelection& s = Selection.at(grid);
  const MenuKind kind = Menus.at(grid).kind;
  const char* attribute = kind == PendingMenu ? "IFQ_BONDID" : kind == RepoIntentMenu ? "STOCK_CODE" : "BOQ_BONDID";
  const AnsiString code = GetRootAttribute(s.SelectedRecord, attribute, "");
  if (s.HoverCol != (kind == RepoIntentMenu ? 4 : 2)) return;
  ShowSecurityInfo(client, code);
}

void TfrmQuoteSpace::TraderInfoClick(TXMLGrid* grid) {
  const BoardSelection& s = Selection.at(grid);
  const AnsiString prefix = Menus.at(grid).kind == PendingMenu ? "IFQ_" : "BOQ_";
  AnsiString attribute;
  switch (Menus.at(grid).kind) {
    case FirmMenu:
    case PendingMenu:
      if (s.HoverCol == 3) attribute = prefix + "BUY_TRADERID";
      else if (s.HoverCol == 10) attribute = prefix + "SELL_TRADERID";
      break;
    case RepoIntentMenu: if (s.HoverCol == 2) attribute = "IFQ_BUY_TRADERID"; break;
    case TriPartyMenu: if (s.HoverCol == 2 && s.HoverRow >= 1) attribute = "IFQ_BUY_TRADERID"; break;
    case CdxMenu: if (s.HoverCol >= 1) attribute = "DEALERID"; break;
  }
  if (attribute.empty()) return;
  ShowTraderInfo(client, GetRootAttribute(s.SelectedRecord, attribute, ""));
}

namespace {
// The name of a participant in the participant list of the initial data, as its own terminals
// give it in what they send; its ID when the list does not hold it.
AnsiString FirmNameOf(const AnsiString& id) {
  AnsiString name;
  mox::ForEachRecord(InitData.DealerList(), TInitData::kDealerListWidth, [&](mox::StockString& r) {
    if (name.empty() && Trim(r.Item(1)) == id) name = Trim(r.Item(2));
  });
  return name.empty() ? id : name;
}
}  // namespace

void TfrmQuoteSpace::TalkClick(TXMLGrid* grid) {
  const BoardSelection& s = Selection.at(grid);
  const AnsiString prefix = Menus.at(grid).kind == PendingMenu ? "IFQ_" : "BOQ_";
  const AnsiString side = s.HoverCol == 3 ? "BUY" : s.HoverCol == 10 ? "SELL" : "";
  if (side.empty() || !OneToOneTalk()) return;
  // The talk is known by the peer and his firm's name, as his answers name it: one window
  // holds what is written both ways.
  OneToOneTalk()(Trim(GetRootAttribute(s.SelectedRecord, prefix + side + "_TRADERID", "")),
                 FirmNameOf(Trim(GetRootAttribute(s.SelectedRecord, prefix + side + "_COMPANYID", ""))));
}

namespace {
// The window under key when it is of the class the side needs; a window of another class under
// the same key is left alone.
QWidget* OpenSideWindow(const AnsiString& key, const TWindowCreator& creator, const char* className) {
  if (!creator) return nullptr;
  if (QWidget* open = WindowManager ? WindowManager->GetWindow(key) : nullptr)
    if (!open->inherits(className)) return nullptr;
  return OpenOrActivateWindow(key, creator, true, false);
}

bool TradingType(const AnsiString& type) { return type == "Z" || type == "X"; }

// An attribute of a board's selected record. No row selected yet is no record: it raises as a
// text that holds no element does.
AnsiString SelectedAttribute(const AnsiString& record, const AnsiString& name) {
  if (Trim(record).empty()) throw AppException("CreateDOM error: error xml: " + record);
  return GetRootAttribute(record, name, "");
}
}  // namespace

void TfrmQuoteSpace::DealClick(TXMLGrid* grid, bool sell) {
  const BoardSelection& s = Selection.at(grid);
  const AnsiString type = LoggedTraderType();
  const int col = sell ? 8 : 5;
  const AnsiString side = sell ? "SELL" : "BUY";
  const QuoteSide quoteSide = sell ? QuoteSide::Sell : QuoteSide::Buy;
  if (grid == IFQGrid) {
    const AnsiString orderNo = SelectedAttribute(s.SelectedRecord, "IFQ_" + side + "_ORDERNO");
    if (s.HoverCol != col || grid->GetCell(col, s.HoverRow).empty() || !TradingType(type)) return;
    QWidget* w = sell ? OpenSideWindow(orderNo, CreateIfqSellResponseForm, "TIfqSellResponseForm")
                      : OpenSideWindow(orderNo, CreateIfqBuyResponseForm, "TIfqBuyResponseForm");
    if (w) FillResponseWindow(w, s.SelectedRecord, quoteSide, s.SelectedRecord, false);
    return;
  }
  (void)SelectedAttribute(s.SelectedRecord, "BOQ_FACE");
  if (s.HoverCol != col || grid->GetCell(col, s.HoverRow).empty() || !TradingType(type)) return;
  QWidget* w = sell ? OpenSideWindow("确定报价卖出", BoqSellTradeCreator, "TBoqSellTradeForm")
                    : OpenSideWindow("确定报价买入", CreateBoqBuyTradeForm, "TBoqBuyTradeForm");
  if (w) FillDealWindow(w, s.SelectedRecord, quoteSide, s.SelectedRecord, grid != ABSGrid);
}

void TfrmQuoteSpace::GridDblClick(TXMLGrid* grid, int aCol, int aRow, const AnsiString& aRecordXML) {
  const AnsiString type = LoggedTraderType();
  const bool price = aCol == 5 || aCol == 8;
  if (grid != TDXMLGrid && (aRecordXML.empty() || (type == "N" && !price))) return;
  const bool pending = grid == IFQGrid;
  const AnsiString prefix = pending ? "IFQ_" : "BOQ_";
  const AnsiString code = GetRootAttribute(aRecordXML, prefix + "BONDID", "");
  if (aCol == 2) {
    ShowSecurityInfo(client, code);
    return;
  }
  if (!price) return;
  const bool sell = aCol == 8;
  const AnsiString side = sell ? "SELL" : "BUY";
  const QuoteSide quoteSide = sell ? QuoteSide::Sell : QuoteSide::Buy;
  const AnsiString& selected = Selection.at(grid).SelectedRecord;
  // A quote on the price a trader who may not deal double-clicked: said, not ignored.
  auto mayDeal = [&] {
    if (TradingType(type)) return true;
    ShowInfoOwned(this, kMayNotDealOnBoard);
    return false;
  };
  if (pending) {
    const AnsiString orderNo = GetRootAttribute(aRecordXML, "IFQ_" + side + "_ORDERNO", "");
    if (orderNo.empty() || grid->GetCell(aCol, aRow).empty() || !mayDeal()) return;
    QWidget* w = sell ? OpenSideWindow(orderNo, CreateIfqSellResponseForm, "TIfqSellResponseForm")
                      : OpenSideWindow(orderNo, CreateIfqBuyResponseForm, "TIfqBuyResponseForm");
    if (w) FillResponseWindow(w, aRecordXML, quoteSide, selected, true);
    return;
  }
  if (GetRootAttribute(aRecordXML, "BOQ_" + side + "_PRICE", "").empty() || !mayDeal()) return;
  const AnsiString key = (sell ? "确定报价卖出-对手方[" : "确定报价买入-对手方[") +
                         GetRootAttribute(aRecordXML, "BOQ_" + side + "_COMPANYID", "") + "]";
  QWidget* w = sell ? OpenSideWindow(key, BoqSellTradeCreator, "TBoqSellTradeForm")
                    : OpenSideWindow(key, CreateBoqBuyTradeForm, "TBoqBuyTradeForm");
  if (w) FillDealWindow(w, aRecordXML, quoteSide, selected, grid != ABSGrid);
}
