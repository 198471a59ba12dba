/*
 * Builds a bond's detail view from tables of rows on three tab pages and decides which rows are
 * visible from the values shown. The constructor adds the rows, connects the change handlers, and
 * then fills the code tables and the product list. Handlers find their controls by row name and
 * react to one changed field, while ShowRules applies the rules to the whole record when the
 * window is shown or refilled. The flag following_ keeps product name and product ID from updating
 * each other in a circle. productSide_ selects the row variants, the size and the product map.
 */
#include "frmBondAddForm.h"

#include <QGridLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "BaseData.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "StockString.h"
#include "gbk.h"

namespace {

using R = DetailRow;

// The first page: product, status and entering trader; code, names, times, attributes and
// prices; base-security, short-selling, put-back, conversion, basket and auction fields; the
// custody place.
std::vector<DetailRow> FirstLeft(bool cp) {
  // The first string of a row is the name by which Combo, As and SetRowVisible find it, so
  // renaming a row means changing the handlers and kTableOrder too. PRODUCTNAME names no code
  // table because LoadProducts fills it.
  return {
      {"PRODUCTNAME", R::Combo, "交易产品"},
      {"BONDSTATUS", R::Combo, "证券状态", "", 0, "BOND_STATUS"},
      {"INPUTTRADER", R::Upper, "录入人"},
      {"BONDID", R::Upper, "证券代码", "", 6},
      {"OBJECTBONDID", R::Upper, "对应质押券代码", "", 6},
      {"OPENTIME", R::Time, "开盘时间"},
      {"BONDNAME", R::Upper, cp ? "扩位简称" : "证券名称", "", 48},
      {"SIMPLENAME", R::Upper, "证券简称", "", 10},
      {"CLOSETIME", R::Time, "收盘时间"},
      {"BONDATTR", R::Combo, "证券属性", "", 0, "BOND_ATTR"},
      {"ISSUINGTYPE", R::Combo, "证券发行方式", "", 0, "ISSUING_TYPE"},
      {"LASTAVG", R::Edit, "上日加权平均价", "元", 10},
      {"LASTCLOSE", R::Edit, "上日收盘价", "元", 10},
      {"PUBLISHER", R::Combo, "能否回购", "", 0, "STOCK_ISEMPTY"},
      {"PUBLISHER3", R::Combo, "是否非担保", "", 0, "IS_BASE_STOCK", true},
      {"ISBASE", R::Combo, "是否基准品种", "", 0, "IS_BASE_STOCK"},
      {"ISEMPTY", R::Combo, "能否做空", "", 0, "STOCK_ISEMPTY"},
  };
}

// On the product side ZGCODE and HGCODE are Y/N choices instead of text fields, so code that
// reaches them by type has to allow for both kinds of control.
std::vector<DetailRow> FirstRight(bool cp) {
  std::vector<DetailRow> rows = {
      {"TOTALLIMIT", R::Upper, cp ? "总做空额度(千元面额)" : "总做空额度(手)", "", 9},
      {"LIMIT", R::Upper, cp ? "债券交易参与人做空额度(千元面额)" : "交易商做空额度(手)", "", 9},
      {"HSCODE", R::Upper, cp ? "回售批次号" : "回售代码", "", cp ? 10 : 9},
      {"HSPRICE", R::Edit, "回售价格", "", 10},
      cp ? DetailRow{"ZGCODE", R::Choice, "转股状态", "", 0, "Y,N", true}
         : DetailRow{"ZGCODE", R::Upper, "转股代码", "", 9},
      {"ZGPRICE", R::Edit, "转股价格", "", 10},
      {"BASKET", R::Upper, "所属篮子", "", 6, "", true},
      {"VALUE", R::Edit, "估值", "", 10, "", true},
      {"CONVERT", R::Edit, "折扣率", "", 10, "", true},
      {"HSCANCELDATE", R::Date, "回售撤销开始日"},
      {"HSCANCELEND", R::Date, "回售撤销结束日"},
      {"TWOWAY", R::Combo, "是否竞价挂牌", "", 0, "IS_BASE_STOCK", true},
      {"ABSTGPLACE", R::Combo, "托管场所", "", 0, "ABS_PLACE"},
      {"ABSBONDID", R::Upper, "中债代码", "", 30},
      {"ABSBONDNAME", R::Upper, "中债简称", "", 22},
      {"ABSPRICE", R::Combo, "价格类型", "", 0, "ABS_PRICE_TYPE"},
      cp ? DetailRow{"HGCODE", R::Choice, "换股状态", "", 0, "Y,N", true}
         : DetailRow{"HGCODE", R::Upper, "换股代码", "", 6},
      {"HGPRICE", R::Edit, "换股价格", "", 10},
  };
  AddCarried(rows, kReviewFields);
  AddCarried(rows, {"ISCHECK"});
  return rows;
}

// Both sides share this page. Its edi_BONDID row repeats the code of the first page through
// BONDIDChange, and its interest and payment rows are the ones the rate rules show and hide.
const std::vector<DetailRow> kSecond = {
    {"edi_BONDID", R::Upper, "证券代码"},
    {"VARIETYID", R::Combo, "国债类型", "", 0, "BOND_TYPE"},
    {"PARVALURE", R::Edit, "证券面额", "元", 9},
    {"LISTINGDATE", R::Date, "上市日期"},
    {"DELOSTINGDATE", R::Date, "到期登记日期"},
    {"MATURITYDATE", R::Date, "到期日期"},
    {"INTERESTTYPE", R::Combo, "利息类型", "", 0, "INTR_TYPE"},
    {"FLOATINTERESTRATE", R::Combo, "基本利率", "", 0, "FLOAT_TYPE"},
    {"FLOATINTERESTDIFF", R::Edit, "基本利差", "%", 9},
    {"PAYMENT", R::Combo, "付息频率", "", 0, "PAY_INTR_TYPE"},
    {"INTEREST", R::Edit, "票面利率", "%", 9},
    {"FORMULA", R::Combo, "应计利息算法", "", 0, "INTR_ARITHMETIC"},
    {"ACTUALISSUINGVOIUME", R::Edit, "实际发行总量", "亿元", 9},
    {"REPURCHASERATE", R::Edit, "标准券折算比例", "", 9},
    {"ISSUINGWAY", R::Combo, "发行方法", "", 0, "ISSUING_WAY"},
    {"PLANINGISSUINGVOLUME", R::Edit, "计划发行总量", "亿元", 9},
    {"OFFERINGPRICE", R::Edit, "发行价格", "元", 9},
    {"PUBLISHER1", R::Carried},
    {"PUBLISHER2", R::CarriedCombo},
};

// Both sides share this page too, and no show rule touches its rows.
const std::vector<DetailRow> kThird = {
    {"DISTRIBUTINGPRICEMAX", R::Edit, "分销价格上限", "元", 9},
    {"BIDDINGMETHOD", R::Combo, "招标方式", "", 0, "BIDDING_TYPE"},
    {"TERM", R::Edit, "期限", "年"},
    {"DISTRIBUTINGPRICEMIN", R::Edit, "分销价格下限", "元", 9},
    {"BIDDINGDATE", R::Date, "招标日期"},
    {"MULTIMARKET", R::Combo, "是否跨市场", "", 0, "MULTI_MARKET"},
    {"FIRSTDAYISSUE", R::Date, "发行开始日期"},
    {"FIRSTDAYDISTRIBUTING", R::Date, "分销开始日期"},
    {"LISTING_BULLETINDATE", R::Date, "上市公告日期"},
    {"LASTDAYISSUE", R::Date, "发行结束日期"},
    {"LASTDAYDISTRIBUTING", R::Date, "分销结束日期"},
    {"REPURCHASESTARTDATE", R::Date, "回购开始日期"},
    {"INTERESTGENERATEDATE", R::Date, "应计利息生成日期"},
    {"FISCALFILECODE", R::Edit, "财政部文件编号", "", 20},
    {"BIDDINGPLACE", R::Edit, "招标地点", "", 98},
    {"DESCRIPTION", R::Edit, "描述", "", 98},
    {"DISTRIBUTINGREGISTDATE", R::Carried},
};

// The combos in the order the view fills them from the code tables.
const char* const kTableOrder[] = {"BONDATTR", "ISSUINGTYPE", "BONDSTATUS", "ISBASE",        "ISEMPTY",
                                   "PUBLISHER", "PUBLISHER3", "BIDDINGMETHOD", "MULTIMARKET", "INTERESTTYPE",
                                   "ISSUINGWAY", "PAYMENT",   "FORMULA",     "VARIETYID",     "FLOATINTERESTRATE",
                                   "ABSPRICE",  "ABSTGPLACE", "TWOWAY"};

// Gives back two widgets: the tab sheet through sheetOut and, as the result, the panel inside it
// that receives the rows. Both have Qt parents, so nobody has to delete them.
TbsSkinPanel* Page(QTabWidget* pages, const char* sheet, const char* panel, const AnsiString& title,
                   QWidget*& sheetOut) {
  sheetOut = new QWidget(pages);
  sheetOut->setObjectName(QString::fromLatin1(sheet));
  auto* box = new QVBoxLayout(sheetOut);
  auto* p = new TbsSkinPanel(sheetOut, panel);
  box->addWidget(p);
  pages->addTab(sheetOut, FromGbk(title));
  return p;
}

}  // namespace

// The order matters: the rows must exist before any handler is attached or table filled, because
// both look the controls up by name.
TBondAddForm::TBondAddForm(bool productSide)
    : TDetailView("证券详情", productSide ? 1164 : 694, productSide ? 806 : 537), productSide_(productSide) {
  PageControl = new QTabWidget(ImagePanel1);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  Body->addWidget(PageControl);
  ImagePanel2 = Page(PageControl, "TeTabSheet1", "ImagePanel2", "交易品种基本数据", TeTabSheet1);
  ImagePanel3 = Page(PageControl, "TeTabSheet2", "ImagePanel3", "证券信息1", TeTabSheet2);
  ImagePanel4 = Page(PageControl, "TeTabSheet3", "ImagePanel4", "证券信息2", TeTabSheet3);

  auto* first = new QGridLayout(ImagePanel2);
  AddRows(ImagePanel2, first, 0, FirstLeft(productSide_));
  AddRows(ImagePanel2, first, 1, FirstRight(productSide_));
  NoteLabel = new TLabel(ImagePanel2, "NoteLabel");
  NoteLabel->SetCaption("注:证券详情,不能做任何修改");
  first->addWidget(NoteLabel, first->rowCount(), 0, 1, 6);
  auto* second = new QGridLayout(ImagePanel3);
  AddRows(ImagePanel3, second, 0, kSecond);
  auto* third = new QGridLayout(ImagePanel4);
  AddRows(ImagePanel4, third, 0, kThird);
  if (productSide_) SetRowVisible("OBJECTBONDID", false);
  if (productSide_) {
    // Position 1 of the choice "Y,N" is N, so both states start as N until a record is shown.
    As<TComboBox>("ZGCODE")->SetItemIndex(1);
    As<TComboBox>("HGCODE")->SetItemIndex(1);
  }
  SetTime("OPENTIME", "09:00:00");
  SetTime("CLOSETIME", "18:00:00");
  btn_commit->hide();
  btn_commit->OnClick = [this](QObject*) { Close(); };

  Combo("PRODUCTNAME")->OnChange = [this](QObject*) { PRODUCTNAMEChange(); };
  As<TbsSkinEdit>("PRODUCTID")->OnChange = [this](QObject*) { PRODUCTIDChange(); };
  // HGCODE is a text field only on the bond side; on the product side it is a TComboBox, and the
  // test of e skips it.
  for (const char* name : {"BONDID", "BASKET", "ABSBONDID", "HGCODE"})
    if (auto* e = As<TbsSkinEdit>(name)) e->OnChange = [this](QObject*) { BONDIDChange(); };
  Combo("ISBASE")->OnChange = [this](QObject*) { ISBASEChange(); };
  Combo("ISEMPTY")->OnChange = [this](QObject*) { ISEMPTYChange(); };
  Combo("INTERESTTYPE")->OnChange = [this](QObject*) { INTERESTTYPEChange(); };
  Combo("ISSUINGTYPE")->OnChange = [this](QObject*) { ISSUINGTYPEChange(); };
  // The attribute shares the issuing type's handler, because for type A the attribute decides how
  // the interest rate is shown.
  Combo("BONDATTR")->OnChange = [this](QObject*) { ISSUINGTYPEChange(); };

  // The rows of all pages are pooled so that each name in kTableOrder is found whichever page
  // holds it, and the tables are filled in that order rather than in row order.
  std::vector<DetailRow> all = FirstLeft(productSide_);
  for (const DetailRow& r : FirstRight(productSide_)) all.push_back(r);
  all.insert(all.end(), kSecond.begin(), kSecond.end());
  all.insert(all.end(), kThird.begin(), kThird.end());
  for (const char* name : kTableOrder)
    for (const DetailRow& r : all)
      if (AnsiString(r.name) == name) FillCodeTables({r});
  LoadProducts();
}

// The maps are function statics, one for each side, so all views of a side share one. That is also
// why a const method can return a changeable reference.
std::map<AnsiString, AnsiString>& TBondAddForm::Products() const {
  static std::map<AnsiString, AnsiString> bonds, productSide;
  return productSide_ ? productSide : bonds;
}

// Only the reading of the product list is inside the try: after a failure the box is still filled
// with whatever the map holds, including products from an earlier view.
void TBondAddForm::LoadProducts() {
  try {
    mox::ForEachRecord(InitData.ProductList(), TInitData::kProductListWidth, [this](mox::StockString& fields) {
      if (Trim(fields.Text()).empty()) return;
      Products()[Trim(fields.Item(1))] = Trim(fields.Item(2));
    });
  } catch (const std::exception& e) {
    ShowException(e);
  }
  auto* box = Combo("PRODUCTNAME");
  // Names, not codes: the record's product name selects its item.
  box->NeedConvert = false;
  // Keeps PRODUCTNAMEChange from reacting while the box is being filled. The items come in order
  // of product code, the key of the map.
  following_ = true;
  for (const auto& [code, name] : Products()) box->Items.Add(name);
  following_ = false;
}

TbsSkinComboBox* TBondAddForm::Combo(const AnsiString& name) const { return As<TbsSkinComboBox>(name); }

// The index is checked against Codes, not Items, because the code is read from there. On false,
// code keeps its former value, so callers must test the result before using it.
bool TBondAddForm::CodeOf(const AnsiString& name, AnsiString& code) const {
  auto* box = Combo(name);
  if (!box || box->ItemIndex() < 0 || box->ItemIndex() >= box->Codes.Count()) return false;
  code = box->Codes.Objects(box->ItemIndex()).Code;
  return true;
}

// Gives the position in the box, not the code; -1 means no selection. Rules that compare BONDATTR
// with a number therefore depend on the order of the entries in its code table.
int TBondAddForm::Index(const AnsiString& name) const { return Combo(name)->ItemIndex(); }

// Writes the code of the chosen name into PRODUCTID. If two products share a name, the one with
// the lowest code is taken; a name that matches none empties the field.
void TBondAddForm::PRODUCTNAMEChange() {
  if (following_) return;
  // Setting PRODUCTID below can call PRODUCTIDChange, which returns at once while this is set.
  following_ = true;
  AnsiString code;
  const AnsiString text = Combo("PRODUCTNAME")->Text();
  for (const auto& [c, name] : Products())
    if (name == text) {
      code = c;
      break;
    }
  As<TbsSkinEdit>("PRODUCTID")->SetText(code);
  following_ = false;
}

// The reverse direction: a known ID selects its name. An unknown one, such as a half-entered ID,
// leaves the box as it is.
void TBondAddForm::PRODUCTIDChange() {
  if (following_) return;
  auto it = Products().find(As<TbsSkinEdit>("PRODUCTID")->Text());
  if (it == Products().end()) return;
  following_ = true;
  auto* box = Combo("PRODUCTNAME");
  box->SetItemIndex(box->Items.IndexOf(it->second));
  following_ = false;
}

// Also connected to other code fields, where it just copies the same BONDID again.
void TBondAddForm::BONDIDChange() { As<TbsSkinEdit>("edi_BONDID")->SetText(As<TbsSkinEdit>("BONDID")->Text()); }

// Hiding alone keeps the two values, so they reappear with the rows; only empty discards them.
void TBondAddForm::SetLimitsVisible(bool visible, bool empty) {
  if (empty) {
    As<TbsSkinEdit>("LIMIT")->SetText("");
    As<TbsSkinEdit>("TOTALLIMIT")->SetText("");
  }
  SetRowVisible("LIMIT", visible);
  SetRowVisible("TOTALLIMIT", visible);
}

// N moves ISEMPTY to position 1 and hides it together with the limits. Going back to Y shows
// ISEMPTY again, but as it still stands at position 1 the limits stay hidden until the flag itself
// becomes Y.
void TBondAddForm::ISBASEChange() {
  AnsiString code;
  if (!CodeOf("ISBASE", code)) return;
  if (code == "N") {
    Combo("ISEMPTY")->SetItemIndex(1);
    SetRowVisible("ISEMPTY", false);
    SetLimitsVisible(false, false);
  } else {
    SetRowVisible("ISEMPTY", true);
    if (Index("ISEMPTY") == 0) SetLimitsVisible(true, false);
  }
}

void TBondAddForm::ISEMPTYChange() {
  AnsiString code;
  if (!CodeOf("ISEMPTY", code)) return;
  SetLimitsVisible(code == "Y", false);
}

// Drops the chosen base rate but keeps the text of the spread; callers that want it gone clear it
// themselves.
void TBondAddForm::HideRateGroup() {
  SetRowVisible("FLOATINTERESTRATE", false);
  Combo("FLOATINTERESTRATE")->SetItemIndex(-1);
  SetRowVisible("FLOATINTERESTDIFF", false);
}

// Selects the first base rate, replacing any earlier choice. ShowRules therefore shows the two
// rows directly, so that the record's own rate is kept.
void TBondAddForm::ShowRateGroup() {
  Combo("FLOATINTERESTRATE")->SetItemIndex(0);
  SetRowVisible("FLOATINTERESTRATE", true);
  SetRowVisible("FLOATINTERESTDIFF", true);
}

// An empty caption leaves the label's text alone, so hiding the row does not rename it.
void TBondAddForm::SetRate(bool visible, const AnsiString& caption) {
  SetRowVisible("INTEREST", visible);
  if (!caption.empty()) LabelOf("INTEREST")->SetCaption(caption);
}

// X shows an editable coupon rate and drops the floating fields. F shows the floating fields, and
// the attribute decides the rate row: position 0 hides it, position 1 shows it as a floor rate,
// and other positions leave it as it was.
void TBondAddForm::INTERESTTYPEChange() {
  AnsiString code;
  if (!CodeOf("INTERESTTYPE", code)) return;
  auto* interest = As<TbsSkinEdit>("INTEREST");
  if (code == "X") {
    interest->SetReadOnly(false);
    SetRate(true, "票面利率");
    HideRateGroup();
    As<TbsSkinEdit>("FLOATINTERESTDIFF")->SetText("");
  } else if (code == "F") {
    if (Index("BONDATTR") == 0)
      SetRate(false);
    else if (Index("BONDATTR") == 1)
      SetRate(true, "保底利率");
    ShowRateGroup();
  }
}

// P and Z have no payment frequency or interest type, so both are deselected as well as hidden;
// otherwise CodeOf would still report the old choice. Z also fixes the rate at 0. A brings
// everything back and makes the rate editable again.
void TBondAddForm::ISSUINGTYPEChange() {
  AnsiString code;
  if (!CodeOf("ISSUINGTYPE", code)) return;
  auto* interest = As<TbsSkinEdit>("INTEREST");
  if (code == "P" || code == "Z") {
    SetRowVisible("PAYMENT", false);
    Combo("PAYMENT")->SetItemIndex(-1);
    SetRowVisible("INTERESTTYPE", false);
    Combo("INTERESTTYPE")->SetItemIndex(-1);
    HideRateGroup();
    SetRate(true, "票面利率");
    if (code == "Z") {
      interest->SetText("0");
      interest->SetReadOnly(true);
    }
  } else if (code == "A") {
    for (const auto& [name, table] : {std::pair{"PAYMENT", "PAY_INTR_TYPE"}, std::pair{"INTERESTTYPE", "INTR_TYPE"}}) {
      auto* box = Combo(name);
      // Items and Codes are cleared together because CodeOf uses one index for both; the selection
      // can only be set once the table has been loaded again.
      box->Items.Clear();
      box->Codes.Clear();
      BaseData().InitCtrl(box, table);
      SetRowVisible(name, true);
      box->SetItemIndex(0);
    }
    ShowRateGroup();
    const int attr = Index("BONDATTR");
    // Positions 0, 2 and 3 hide the rate and 1 shows it as a floor rate; any other position leaves
    // the row unchanged.
    if (attr == 0 || attr == 2 || attr == 3)
      SetRate(false);
    else if (attr == 1)
      SetRate(true, "保底利率");
    interest->SetReadOnly(false);
  }
}

void TBondAddForm::FormShow(QObject* Sender) {
  TDetailView::FormShow(Sender);
  // Runs after the base class's show, so that the rules have the last word on what is visible.
  ShowRules();
}

// Works on the values already in the controls, so a refill has to set them all before calling
// this.
void TBondAddForm::ShowRules() {
  // Done first because the rate rules further down read the attribute's position.
  if (As<TbsSkinEdit>("PRODUCTID")->Text() == "09") Combo("BONDATTR")->SetItemIndex(3);
  // An open view may still have these rows hidden for the previous record, so they are shown
  // before the rules decide anew.
  for (const char* name : {"FLOATINTERESTRATE", "FLOATINTERESTDIFF"}) SetRowVisible(name, true);
  Field("INTEREST")->show();
  Field("PAYMENT")->show();
  UnitOf("INTEREST")->show();
  AnsiString code;
  if (CodeOf("ISBASE", code)) {
    if (code == "Y") {
      SetLimitsVisible(true, false);
    } else {
      SetLimitsVisible(false, true);
      SetRowVisible("ISEMPTY", false);
    }
  }
  // A security that is no base security has no short selling, whatever its flag says: its
  // limits stay hidden with the flag.
  AnsiString base;
  const bool notBase = CodeOf("ISBASE", base) && base != "Y";
  // With ISBASE Y and ISEMPTY N the limits shown above are hidden again and emptied; with ISBASE N
  // and ISEMPTY Y this line is skipped and they stay hidden. Without a selected ISBASE the flag
  // alone decides.
  if (!notBase && CodeOf("ISEMPTY", code)) SetLimitsVisible(code == "Y", code != "Y");
  if (CodeOf("ISSUINGTYPE", code)) {
    auto* interest = As<TbsSkinEdit>("INTEREST");
    if (code == "P" || code == "Z") {
      Field("PAYMENT")->hide();
      Combo("PAYMENT")->SetItemIndex(-1);
      SetRowVisible("INTERESTTYPE", false);
      Combo("INTERESTTYPE")->SetItemIndex(-1);
      HideRateGroup();
      if (code == "P") {
        interest->SetReadOnly(false);
      } else {
        interest->SetText("0");
        interest->SetReadOnly(true);
        LabelOf("PAYMENT")->hide();
        LabelOf("INTEREST")->show();
      }
    } else if (code == "A" && CodeOf("INTERESTTYPE", code)) {
      if (code == "X") {
        HideRateGroup();
        As<TbsSkinEdit>("FLOATINTERESTDIFF")->SetText("");
      } else if (code == "F" && Index("BONDATTR") != 1) {
        // A floating bond with a floor keeps its floor rate in sight.
        SetRate(false);
      }
    }
  }
  // Each show or refill starts again on the first page.
  PageControl->setCurrentIndex(0);
  // Has to stay last: on the product side attribute position 5 hides the rate whatever the rules
  // above decided.
  if (productSide_ && Index("BONDATTR") == 5) SetRate(false);
}
