/*
 * Runs the paged securities query and, on a double-click, opens the detail view that fits the
 * row's product. Spec describes request, reply and grid as data for the paged base form, and the
 * constructor hooks the grid's events. Selecting a row stores its number, record and security
 * code; the double-click works from those stored values, so a selection has to come first. It
 * looks the product code up in kRoutes and calls one of the Open methods, which fill the view,
 * lock it against editing and show it. Most of them fetch the security's attribute record before
 * they touch a view.
 */
#include "frmBondDetailQueryForm.h"

#include <QLayout>

#include "BaseData.h"
#include "Exceptions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "KitCommon.h"
#include "Messages.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "StockString.h"
#include "Validators.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "frmBondAddForm.h"
#include "frmDetailForms.h"

namespace {

// One grid column: the field's XML name, its heading and its layout. Hidden columns still count in
// the numbers that Cell and GetCell take, so OPENTIME is 17 and CLOSETIME 19 although neither is
// shown.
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

// Builds the grid definition as one XML text, an element per column in table order. Titles are
// written unescaped, so a title must not hold an ampersand or angle bracket. PRODUCTID, for
// example, gets a centred alignment, width 64 (its table width is 0) and its title as the
// element's text.
AnsiString Meta() {
  AnsiString meta = "<Meta>";
  for (const Column& c : kColumns) {
    // Held as an AnsiString so that the comparisons below compare text and not the addresses of
    // literals.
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

// Field n (from 1) of each "^" record of an initial-data list, trimmed, cut with the records'
// width where it is known (0 otherwise); none for an empty list or "0".
std::vector<AnsiString> FieldOfRecords(const AnsiString& list, int n, size_t width = 0) {
  std::vector<AnsiString> out;
  if (Trim(list).empty() || Trim(list) == "0") return out;
  mox::ForEachRecord(list, width, [&](mox::StockString& r) {
    // An empty record is passed over, but a record whose field n is blank still adds an empty
    // entry.
    if (!r.Text().empty()) out.push_back(Trim(r.Item(n)));
  });
  return out;
}

// The fields of a security's attribute record (3031), in reply order.
const char* const kAttributeNames[] = {
    "PARVALURE",      "LISTINGDATE",          "MATURITYDATE",         "DELOSTINGDATE",       "PAYMENT",
    "INTEREST",       "INTERESTTYPE",         "FLOATINTERESTRATE",    "FLOATINTERESTDIFF",   "FORMULA",
    "PUBLISHER",      "REPURCHASERATE",       "FISCALFILECODE",       "TERM",                "OFFERINGPRICE",
    "VARIETYID",      "ISSUINGWAY",           "BIDDINGPLACE",         "BIDDINGMETHOD",       "MULTIMARKET",
    "BIDDINGDATE",    "FIRSTDAYISSUE",        "LASTDAYISSUE",         "FIRSTDAYDISTRIBUTING", "LASTDAYDISTRIBUTING",
    "DISTRIBUTINGREGISTDATE", "LISTING_BULLETINDATE", "PLANINGISSUINGVOLUME", "ACTUALISSUINGVOIUME",
    "DISTRIBUTINGPRICEMAX", "DISTRIBUTINGPRICEMIN", "REPURCHASESTARTDATE", "INTERESTGENERATEDATE", "DESCRIPTION"};
constexpr size_t kAttributeCount = std::size(kAttributeNames);

// The CDS voucher view, registered by the CDS windows; its query is posted without the
// leading "/" the other queries carry.
const AnsiString kVoucherKey = "VOUCHERINFO";
const char kVoucherServlet[] = "zori/logic/query/QueryServlet.zq";

// Which view a product code opens, in the bond side's window and in the product side's.
enum class View { None, Bond, Warrant, Contract, Voucher, Reits, Etf };
struct Route {
  const char* product;
  View bondSide, productSide;
  const char* caption;      // of the contract view
  bool removeStatusItems;   // a reviewed contract's status list loses its items 2 and 3
};
// A product code that is not listed opens the bond view on both sides. Each code appears once. The
// sides differ for 23, which opens nothing on the bond side, and for 24, which opens the bond view
// there and the ETF view on the product side.
const Route kRoutes[] = {
    {"04", View::Warrant, View::Warrant, "", false},
    {"05", View::Contract, View::Contract, "协议回购详情", false},
    {"10", View::Contract, View::Contract, "三方回购详情", true},
    {"11", View::Contract, View::Contract, "CDS合约详情", true},
    {"12", View::Voucher, View::Voucher, "", false},
    {"15", View::Reits, View::Reits, "", false},
    {"23", View::None, View::Contract, "CDX合约详情", true},
    {"24", View::Bond, View::Etf, "", false},
};

// The controls the bond view locks.
const char* const kBondLocked[] = {
    "BONDSTATUS", "TeTabSheet3", "ISEMPTY", "ISBASE", "BONDID", "BONDATTR", "BONDNAME", "LIMIT", "TOTALLIMIT",
    "SIMPLENAME", "ISSUINGTYPE", "OPENTIME", "CLOSETIME", "PRODUCTID", "CHECKDATE", "CREATDATE", "INPUTTRADER",
    "CHECKID", "CREATEID", "PRODUCTNAME", "CHECKTRADER", "edi_BONDID", "VARIETYID", "DELOSTINGDATE", "MATURITYDATE",
    "INTERESTTYPE", "FLOATINTERESTDIFF", "FORMULA", "FLOATINTERESTRATE", "PAYMENT", "ACTUALISSUINGVOIUME",
    "REPURCHASERATE", "OFFERINGPRICE", "ISSUINGWAY", "PUBLISHER", "FISCALFILECODE", "BIDDINGMETHOD", "BIDDINGDATE",
    "BIDDINGPLACE", "MULTIMARKET", "FIRSTDAYISSUE", "LASTDAYISSUE", "FIRSTDAYDISTRIBUTING", "LASTDAYDISTRIBUTING",
    "LISTING_BULLETINDATE", "REPURCHASESTARTDATE", "DISTRIBUTINGPRICEMAX", "DISTRIBUTINGPRICEMIN",
    "INTERESTGENERATEDATE", "DISTRIBUTINGREGISTDATE", "DESCRIPTION", "LISTINGDATE", "PLANINGISSUINGVOLUME", "TERM",
    "PARVALURE", "INTEREST", "OBJECTBONDID", "LASTCLOSE", "LASTAVG", "ABSBONDID", "ABSBONDNAME", "ABSTGPLACE",
    "ABSPRICE", "HGCODE", "HGPRICE", "HSCODE", "HSPRICE", "HSCANCELDATE", "HSCANCELEND", "ZGCODE", "ZGPRICE",
    "VALUE", "BASKET", "CONVERT"};
const char* const kContractLocked[] = {"BONDID", "BONDSTATUS", "BONDNAME", "SIMPLENAME", "OPENTIME", "TOTALLIMIT",
                                       "CLOSETIME"};
const char* const kReitsLocked[] = {"BONDSTATUS",    "BONDID",    "SIMPLENAME", "OPENTIME", "CLOSETIME",
                                    "LISTINGDATE",   "DELOSTINGDATE", "LASTCLOSE", "LASTAVG", "TWOWAY"};
const char* const kEtfLocked[] = {"BONDSTATUS",  "BONDID",    "SIMPLENAME", "BONDNAME",      "OPENTIME",
                                  "CLOSETIME",   "LISTINGDATE", "DELOSTINGDATE", "LASTCLOSE", "LASTAVG",
                                  "bsSkinButton1", "TWOWAY"};
// OpenVoucher holds its view only as a QWidget, so the controls are reached by object name.
const char* const kVoucherLocked[] = {"VOUCHERID",     "BONDNAME",   "ORGAN",   "SIMPLENAME",   "LISTINGDATE",
                                      "STARTDATE",     "MATURITYDATE", "ENDDATE", "DELOSTINGDATE", "CREATEPRICE",
                                      "edtBody",       "SettleMode", "XMLGrid2"};

// Disables the first descendant found under each object name. A name the view lacks is skipped, so
// one list can serve views with different controls. Disabling a container also disables its
// children, as Qt does for every widget. Nothing here enables a control again.
template <size_t N>
void Lock(QWidget* view, const char* const (&names)[N]) {
  for (const char* name : names)
    if (auto* w = view->findChild<QWidget*>(QString::fromLatin1(name))) w->setEnabled(false);
}

// The view of a key, made and registered when none is open, not shown.
template <class T>
T* ViewOf(const AnsiString& key) {
  return qobject_cast<T*>(OpenOrActivateWindow(key, [] { return static_cast<QWidget*>(new T()); }, false));
}
// Called once FillWhole has succeeded, with the key given to ViewOf, so that it shows the window
// just filled. The creator is passed again only because the call asks for one.
template <class T>
void ShowView(const AnsiString& key, bool modal) {
  OpenOrActivateWindow(key, [] { return static_cast<QWidget*>(new T()); }, true, modal);
}

// The item of the box whose text is caption; none when no item shows it.
void SelectText(TCustomComboBox* box, const AnsiString& caption) {
  if (box) box->SetItemIndex(box->Items.IndexOf(caption));
}

// A view filled wholly or not at all: a fill that fails on the way leaves the view empty and
// hidden, so that it never shows the fields of two securities.
template <class F>
void FillWhole(TDetailView* view, F&& fill) {
  try {
    fill();
  } catch (...) {
    view->Blank();
    view->hide();
    // Passing the failure on keeps the caller from reaching ShowView and lets
    // BondQueryGridDblClick report it.
    throw;
  }
}

}  // namespace

// Static, because the constructor passes the result to the base class before this object is built.
// The conditions get their lists as functions, so InitData is read when those are called and not
// here.
QuerySpec TBondDetailQueryForm::Spec() {
  QuerySpec s;
  s.caption = "证券查询";
  s.command = 3184;
  s.conditions = {
      ListComboCondition("BONDID", "证券代码",
                         [] { return FieldOfRecords(InitData.BondList(), 1, TInitData::kBondListWidth); }, {}, true),
      ListComboCondition("PRODUCTNAME", "交易产品", [] { return FieldOfRecords(InitData.ProductList(), 2); },
                         "PRODUCT_CODE_P"),
      ListComboCondition("BASKET", "篮子编码", [] { return FieldOfRecords(InitData.Part(15), 2); }),
  };
  // Labels are assigned by position, so reordering the conditions above means reordering these
  // lines too.
  s.conditions[0].labelName = "TeLabel2";
  s.conditions[1].labelName = "TeLabel1";
  s.conditions[2].labelName = "bsSkinStdLabel1";
  // Product, security and basket, then three empty fields.
  s.requestOrder = {"PRODUCTNAME", "BONDID", "BASKET", "", ""};
  s.steps = {kWindowChecks, kPageCheck};
  // Reply fields are matched to columns by name, which lets the two orders differ: BASKET, VALUE
  // and CONVERT arrive as fields 37 to 39 but are grid columns 39 to 41, behind ZGCODE and
  // ZGPRICE.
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
  // A second name for the base form's grid; both pointers mean the same object.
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
  // This grid stays hidden and serves as a converter: its columns are the 34 attribute names in
  // reply order, so AttributeRecord can have it turn a flat reply into a record with named fields.
  BondAttrGrid = new TXMLGrid(this);
  BondAttrGrid->setObjectName(QStringLiteral("BondAttrGrid"));
  AnsiString meta = "<Meta>";
  for (const char* name : kAttributeNames) meta += "<" + AnsiString(name) + ">" + name + "</" + name + ">";
  BondAttrGrid->LoadDefinition(meta + "</Meta>");
  BondAttrGrid->hide();
}

void TBondDetailQueryForm::CheckWindow(const AnsiString&) {
  // Every button, not only the go-to, needs a page number that is an integer.
  CheckInteger(Paging->EdPageNumber->Text(), kBadPageNumber);
}

// Rewrites one cell's text in place, chosen by field name. Codes become captions, and placeholder
// values such as the date 1900-01-01 become blank. A field without a branch keeps its text.
void TBondDetailQueryForm::BondQueryGridFormat(const AnsiString& field, AnsiString& value) {
  // The grid formats a cell when it shows it, not a row in column order: the product code is
  // read from the record of the cell itself.
  const AnsiString product = field == "PRODUCTID" ? value : Grid->GetFieldValue("PRODUCTID");
  // Products 04 and 05 show neither the two yes/no fields nor the two total limits. A Y in ISBASE
  // is therefore blank for product 04 but 是 for product 10.
  rowProduct0405_ = product == "04" || product == "05";
  if (field == "PRODUCTID") {
  } else if (field == "ISBASE" || field == "ISEMPTY") {
    // A value other than Y or N passes through unchanged for the remaining products.
    if (rowProduct0405_)
      value.clear();
    else if (value == "Y")
      value = "是";
    else if (value == "N")
      value = "否";
  } else if (field == "CREATDATE" || field == "CHECKDATE") {
    if (value == "1900-01-01") value.clear();
  } else if (field == "LIMIT") {
    // The test is on the text, so only a bare 0 is blanked; 0.00 would stay.
    if (value == "0") value.clear();
  } else if (field == "TOTALLIMIT") {
    if (value == "0" || rowProduct0405_) value.clear();
  } else if (field == "TOTALLIMITSUN") {
    // For the other products a used total of 0 stays visible, unlike a TOTALLIMIT of 0.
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
  // Column 3 is BONDID. An empty record leaves the previous code in place, but
  // BondQueryGridDblClick returns on such a record before it could use that code.
  if (!record.empty() && record != "<Record/>") SelectedBondId = Grid->GetCell(3, row);
}

// Returned by reference so that the registration can assign to it. The local static is built on
// the first call, so it is ready whatever the order in which other static objects are initialised.
std::function<TWindowCreator()>& TBondDetailQueryForm::VoucherCreator() {
  static std::function<TWindowCreator()> find;
  return find;
}

// Column numbers follow kColumns, counted from 1: 1 PRODUCTID, 7 CHECKDATE, 8 CHECKTRADER, 9
// STATUS, 17 OPENTIME, 19 CLOSETIME. Moving a row of that table means changing the numbers used by
// the callers and in BondQueryGridRowSelect.
AnsiString TBondDetailQueryForm::Cell(int column) const { return Grid->GetCell(column, SelectedRow); }

AnsiString TBondDetailQueryForm::AttributeRecord(const AnsiString& code) {
  // Command number and security code are joined without a separator: code 123456 gives 3031123456.
  http->SetParameter("cmd", "3031" + code);
  http->SendQuiet(servlet::kQuery, "");
  const AnsiString reply = http->GetResult();
  // Cut with the record's 34 fields, as the grid reads a record: a reply of another number of
  // fields gives none.
  const AnsiString record = BondAttrGrid->FieldsToRecord(reply);
  // Callers ask for the record before they call ViewOf, so this throw ends them before a view is
  // made or changed.
  if (record.empty()) throw AppException("证券属性数据不完整!");
  return record;
}

// Picks the view for the selected row and opens it. Failures of the request or of the filling end
// in the catch below, so the list stays usable after a view could not be opened.
void TBondDetailQueryForm::BondQueryGridDblClick() {
  BondAttrGrid->Clear();
  if (SelectedRecord.empty() || SelectedRecord == "<Record/>") return;
  try {
    const AnsiString product = Cell(1);
    View view = View::Bond;
    // Stays null for a code missing from the table. Only the contract case reads it, and
    // View::Contract comes from nowhere but a table row.
    const Route* route = nullptr;
    for (const Route& r : kRoutes)
      if (product == r.product) {
        route = &r;
        // ProductSide is virtual, so this same loop serves both windows and only the chosen table
        // column differs.
        view = ProductSide() ? r.productSide : r.bondSide;
      }
    switch (view) {
      case View::None: break;
      case View::Bond: OpenBond(); break;
      case View::Warrant: OpenWarrant(); break;
      case View::Contract: OpenContract(route->caption, route->removeStatusItems); break;
      case View::Voucher: OpenVoucher(); break;
      case View::Reits: OpenReits(); break;
      case View::Etf: OpenEtf(); break;
    }
  } catch (const std::exception& e) {
    ShowException(e);
  }
}

namespace {

// The times of the row, when it has both; the status of its caption.
void TimesAndStatus(TDetailView* view, const AnsiString& open, const AnsiString& close, const AnsiString& status) {
  // When only one of the two times is known, neither is set.
  if (!open.empty() && !close.empty()) {
    view->SetTime("OPENTIME", open);
    view->SetTime("CLOSETIME", close);
  }
  SelectText(view->As<TCustomComboBox>("BONDSTATUS"), status);
}

}  // namespace

// Fills the bond view from two sources: the selected row goes into ImagePanel2, the attribute
// record into ImagePanel3 and ImagePanel4. The product side uses its own class and key, so the two
// sides' views are separate windows.
void TBondDetailQueryForm::OpenBond() {
  const AnsiString key = ProductSide() ? TBondAddFormCP::Key : TBondAddForm::Key;
  // Asked before ViewOf runs, because ViewOf registers a window under the key and the answer would
  // then be true every time.
  const bool open = WindowManager && WindowManager->GetWindow(key) != nullptr;
  // The attribute record first: a security whose record cannot be had leaves the view as it is.
  const AnsiString attributes = AttributeRecord(SelectedBondId);
  TBondAddForm* v = ProductSide() ? ViewOf<TBondAddFormCP>(key) : ViewOf<TBondAddForm>(key);
  FillWhole(v, [&] {
    TimesAndStatus(v, Cell(17), Cell(19), Cell(9));
    v->SetCaption("证券详情");
    Lock(v, kBondLocked);
    v->As<TbsSkinEdit>("BONDNAME")->setStyleSheet(QStringLiteral("color: silver"));
    // On the product side the two states are choice lists: a value selects its item, none
    // leaves the list as it was.
    std::vector<std::pair<TComboBox*, int>> states;
    if (v->ProductSide())
      for (const char* name : {"HGCODE", "ZGCODE"}) {
        auto* box = v->As<TComboBox>(name);
        // The position is noted before LoadIntoPanel runs, since loading may move it and the loop
        // after it has to restore it.
        states.push_back({box, box->ItemIndex()});
      }
    LoadIntoPanel(SelectedRecord, v->ImagePanel2);
    for (const auto& [box, before] : states) {
      const AnsiString value = GetRootAttribute(SelectedRecord, ControlName(box), "");
      box->SetItemIndex(value.empty() ? before : box->Items.IndexOf(value));
    }
    // The record carries codes while these boxes list captions, so each code is translated through
    // its own table before the item is looked up.
    for (const auto& [name, table] : {std::pair{"TWOWAY", "IS_BASE_STOCK"}, std::pair{"ABSTGPLACE", "ABS_PLACE"},
                                      std::pair{"ABSPRICE", "ABS_PRICE_TYPE"}})
      SelectText(v->As<TCustomComboBox>(name),
                 BaseData().GetCaption(table, GetRootAttribute(SelectedRecord, name, ""), ""));
    LoadIntoPanel(attributes, v->ImagePanel3);
    LoadIntoPanel(attributes, v->ImagePanel4);
    // PUBLISHER packs two flags, one character each: for 10, the 1 sets the PUBLISHER box and the
    // 0 sets PUBLISHER3, each through its own table. The length test matters because substr(1, 1)
    // on an empty text throws.
    const AnsiString flags = GetRootAttribute(attributes, "PUBLISHER", "");
    SelectText(v->As<TCustomComboBox>("PUBLISHER"), BaseData().GetCaption("STOCK_ISEMPTY", flags.substr(0, 1), ""));
    SelectText(v->As<TCustomComboBox>("PUBLISHER3"),
               BaseData().GetCaption("IS_BASE_STOCK", flags.size() > 1 ? flags.substr(1, 1) : "", ""));
  });
  // Done only for a view that was open before this double-click, and after the fill, when it
  // already holds the new security.
  if (open) v->ShowRules();
  // Shown without modality, unlike the other detail views: the list stays usable, and a further
  // double-click refills the open view.
  if (ProductSide())
    ShowView<TBondAddFormCP>(key, false);
  else
    ShowView<TBondAddForm>(key, false);
}

// Shows a warrant in the entry form turned into a read-only page: the commit button and status row
// are hidden, a note says that nothing can be changed, and the input panel is disabled.
void TBondDetailQueryForm::OpenWarrant() {
  const AnsiString attributes = AttributeRecord(SelectedBondId);
  auto* v = ViewOf<TEtfAddForm>(TEtfAddForm::Key);
  FillWhole(v, [&] {
    // Set even when the cells are empty, unlike in TimesAndStatus.
    v->SetTime("OPENTIME", Cell(17));
    v->SetTime("CLOSETIME", Cell(19));
    v->SetCaption("权证详情");
    v->SetRowVisible("BONDSTATUS", false);
    v->btn_commit->hide();
    v->Label14->SetCaption("注:详情页面不能做任何修改!");
    v->Label14->show();
    // Disabling the panel disables the controls inside it, so this view needs no list for Lock.
    v->ImagePanel2->setEnabled(false);
    LoadIntoPanel(SelectedRecord, v->ImagePanel2);
    // Both records go into the same panel. They have no field name in common, so they do not
    // compete for a control.
    LoadIntoPanel(attributes, v->ImagePanel2);
  });
  ShowView<TEtfAddForm>(TEtfAddForm::Key, true);
}

// Fills the contract view from the selected row alone, without an attribute request. One form
// serves several products; the route supplies the caption and says whether the status list is
// shortened.
void TBondDetailQueryForm::OpenContract(const AnsiString& caption, bool removeStatusItems) {
  auto* v = ViewOf<TBuyBackModifForm>(TBuyBackModifForm::Key);
  FillWhole(v, [&] {
    v->SetCaption(caption);
    TimesAndStatus(v, Cell(17), Cell(19), Cell(9));
    auto* status = v->As<TbsSkinComboBox>("BONDSTATUS");
    // Reviewed means that both the review date and the reviewer are filled in; one alone does not
    // count.
    const bool reviewed = !Cell(7).empty() && !Cell(8).empty();
    if (!reviewed) {
      // Replaces the status that TimesAndStatus has just chosen, so this has to come after it.
      status->SetItemIndex(1);
      v->SetRowVisible("BONDSTATUS", false);
    }
    // Item 3 goes before item 2, because removing 2 first would move 3 into its place and the next
    // removal would hit the wrong item. The count test covers shorter lists: four items shrink to
    // two, and on a further pass neither 3 nor 2 is below 2.
    if (removeStatusItems && reviewed)
      for (int item : {3, 2})
        if (item < status->count()) status->removeItem(item);
    Lock(v, kContractLocked);
    v->btn_commit->hide();
    LoadIntoPanel(SelectedRecord, v->ImagePanel1);
  });
  ShowView<TBuyBackModifForm>(TBuyBackModifForm::Key, true);
}

// Both sides take the same steps and differ only in class and key. Row and attribute record share
// ImagePanel1, and the times and status are set after the row is loaded, so they override what it
// put there.
void TBondDetailQueryForm::OpenReits() {
  const AnsiString attributes = AttributeRecord(GetRootAttribute(SelectedRecord, "BONDID", ""));
  const bool cp = ProductSide();
  const AnsiString key = cp ? TReitsFormCP::Key : TReitsForm::Key;
  TReitsForm* v = cp ? ViewOf<TReitsFormCP>(key) : ViewOf<TReitsForm>(key);
  FillWhole(v, [&] {
    v->SetCaption("公募REITs详情");
    LoadIntoPanel(SelectedRecord, v->ImagePanel1);
    TimesAndStatus(v, Cell(17), Cell(19), Cell(9));
    LoadIntoPanel(attributes, v->ImagePanel1);
    Lock(v, kReitsLocked);
    v->btn_commit->hide();
  });
  if (cp)
    ShowView<TReitsFormCP>(key, true);
  else
    ShowView<TReitsForm>(key, true);
}

// Needs no test of the side, because kRoutes names this view only in the product side's column.
void TBondDetailQueryForm::OpenEtf() {
  const AnsiString attributes = AttributeRecord(GetRootAttribute(SelectedRecord, "BONDID", ""));
  auto* v = ViewOf<TETFFormCP>(TETFFormCP::Key);
  FillWhole(v, [&] {
    v->SetCaption("债券ETF详情");
    LoadIntoPanel(SelectedRecord, v->bsSkinPanel1);
    TimesAndStatus(v, Cell(17), Cell(19), Cell(9));
    LoadIntoPanel(attributes, v->bsSkinPanel1);
    // These three texts are taken straight from the record, whatever the panel load did with their
    // controls.
    for (const char* name : {"SIMPLENAME", "BONDID", "BONDNAME"})
      v->As<TbsSkinEdit>(name)->SetText(GetRootAttribute(SelectedRecord, name, ""));
    Lock(v, kEtfLocked);
    v->btn_commit->hide();
  });
  ShowView<TETFFormCP>(TETFFormCP::Key, true);
}

void TBondDetailQueryForm::OpenVoucher() {
  // The voucher view belongs to the CDS windows: it is made by the creator they registered
  // under its key (VoucherCreator finds it) and loaded through its LoadReply slot.
  const TWindowCreator create = VoucherCreator() ? VoucherCreator()() : TWindowCreator();
  // Without a registered creator the method ends here, before a request is sent.
  if (!create) return;
  // The security code is followed by a fixed field of 0: code 123456 gives 3191123456~0~.
  http->SetParameter("cmd", "3191" + GetRootAttribute(SelectedRecord, "BONDID", "") + "~0~");
  http->SendQuiet(kVoucherServlet, "");
  const AnsiString reply = http->GetResult();
  QWidget* v = OpenOrActivateWindow(kVoucherKey, create, false);
  auto* form = qobject_cast<TbaseForm*>(v);
  if (form) form->SetCaption("CDS凭证详情");
  // A reply that does not load wholly leaves the view unshown (its failure was shown).
  bool loaded = false;
  // The slot is called by name because only a QWidget is known here. A direct connection runs it
  // at once, which Qt requires for a return value within one thread. If the slot cannot be called,
  // loaded keeps its false and the view is closed below.
  QMetaObject::invokeMethod(v, "LoadReply", Qt::DirectConnection, Q_RETURN_ARG(bool, loaded),
                            Q_ARG(QByteArray, QByteArray::fromStdString(reply)));
  if (!loaded) {
    v->close();
    return;
  }
  if (form) form->btn_close->setEnabled(true);
  Lock(v, kVoucherLocked);
  // The second call with the same key shows the window made above, now modal. Coming last, it lets
  // the user see the view only after loading and locking.
  OpenOrActivateWindow(kVoucherKey, create, true, true);
}
