/*
 * Lays out the detail views for REITs, bond ETFs, warrants and agreement repos from tables of
 * DetailRow. Each layout follows one order: build the rows, place them with AddRows, fill the code
 * tables, then write the fixed values by field name through As. The last step looks controls up by
 * name, so it can only come after the controls exist. The three TReitsForm kinds share one
 * constructor; the warrant and repo views have their own tables.
 */
#include "frmDetailForms.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "BaseData.h"

namespace {

using R = DetailRow;

// Gives the rows for all three kinds. The captions 交易产品 and 证券属性 keep their places, and
// productFirst only decides which control name sits on which: with false, PRODUCTNAME is on the
// 证券属性 row, with true on the 交易产品 row. The etf flag adds one name row.
std::vector<DetailRow> ReitsRows(bool productFirst, bool etf) {
  const DetailRow product{productFirst ? "PRODUCTNAME" : "bsSkinEdit1", R::Edit, "交易产品", "", 0, "", true};
  const DetailRow attr{productFirst ? "bsSkinEdit1" : "PRODUCTNAME", R::Edit, "证券属性", "", 0, "", true};
  std::vector<DetailRow> rows = {
      product,
      attr,
      {"BONDSTATUS", R::Combo, "证券状态", "", 0, "BOND_STATUS"},
      {"bsSkinEdit2", R::Edit, "价格类型", "", 0, "", true},
      {"BONDID", R::Upper, "证券代码", "", 6},
      {"SIMPLENAME", R::Edit, "证券简称", "", 8},
  };
  // Pushed before the rest is appended, so that it stands directly below the short name.
  if (etf) rows.push_back({"BONDNAME", R::Edit, "扩位简称", "", 30});
  const std::vector<DetailRow> rest = {
      {"OPENTIME", R::Time, "开盘时间"},
      {"CLOSETIME", R::Time, "收盘时间"},
      {"LISTINGDATE", R::Date, "上市日期"},
      {"DELOSTINGDATE", R::Date, "摘牌日期"},
      {"LASTCLOSE", R::Edit, "上日收盘价", "元", 10},
      {"LASTAVG", R::Edit, "加权平均价", "元", 10},
      {"PUBLISHER3", R::Combo, "是否非担保", "", 0, "IS_BASE_STOCK", true},
      {"TWOWAY", R::Combo, "是否竞价挂牌", "", 0, "IS_BASE_STOCK", true},
      {"PARVALURE", R::Edit, "净     值", "元", 9},
  };
  rows.insert(rows.end(), rest.begin(), rest.end());
  AddCarried(rows, {"MATURITYDATE", "REPURCHASESTARTDATE", "INTERESTGENERATEDATE"});
  AddCarried(rows, kReviewFields);
  return rows;
}

// A panel of the view's body with its field grid.
TbsSkinPanel* FieldPanel(TKitForm* form, const char* name, QGridLayout*& grid) {
  // The grid is installed as the panel's own layout, so fields placed in it belong on this panel;
  // callers pass the panel on to AddRows for that reason.
  auto* panel = new TbsSkinPanel(form->ImagePanel1, name);
  form->Body->addWidget(panel);
  grid = new QGridLayout(panel);
  return panel;
}

}  // namespace

// Reits passes false for productFirst, ReitsCP and Etf pass true, and only Etf gets the extra name
// row and a panel of its own.
TReitsForm::TReitsForm(Kind kind) : TDetailView(kind == Kind::Etf ? "ETFFormCP" : "公募REITs", 560, 420) {
  const std::vector<DetailRow> rows = ReitsRows(kind != Kind::Reits, kind == Kind::Etf);
  QWidget* panel = ImagePanel1;
  QGridLayout* grid = nullptr;
  if (kind == Kind::Etf) {
    // TETFFormCP searches for the panel under this name, so the two must stay equal.
    panel = FieldPanel(this, "bsSkinPanel1", grid);
  } else {
    // The other kinds put their grid straight into Body and keep ImagePanel1 as the parent of the
    // fields.
    grid = new QGridLayout();
    Body->addLayout(grid);
  }
  AddRows(panel, grid, 0, rows);
  FillCodeTables(rows);
  // An index can be chosen only once the list has items, so this comes after FillCodeTables.
  As<TbsSkinComboBox>("PUBLISHER3")->SetItemIndex(1);
  As<TbsSkinComboBox>("TWOWAY")->SetItemIndex(0);
  const AnsiString kindText = kind == Kind::Etf ? "债券ETF" : "公募REITs";
  // Both fields get the same text, so the swapped control names make no visible difference here.
  As<TbsSkinEdit>("bsSkinEdit1")->SetText(kindText);
  As<TbsSkinEdit>("PRODUCTNAME")->SetText(kindText);
  As<TbsSkinEdit>("bsSkinEdit2")->SetText("净价");
  As<TbsSkinEdit>("PRODUCTID")->SetText("15");
  As<TbsSkinEdit>("LASTCLOSE")->SetText("100");
  As<TbsSkinEdit>("LASTAVG")->SetText("100");
  SetTime("OPENTIME", "09:30:00");
  SetTime("CLOSETIME", "15:30:00");
  As<TbsSkinDateEdit>("DELOSTINGDATE")->SetDate(QDate(2099, 12, 31));
  // The row is built and then hidden, so the field can still be reached by name although the user
  // does not see it.
  SetRowVisible("PARVALURE", false);
}

// Runs after the shared constructor has built the ETF layout. The standard two buttons are hidden
// and replaced by two with their own captions, which call the same commit and close handlers.
TETFFormCP::TETFFormCP() : TReitsForm(Kind::Etf) {
  // The base constructor keeps the panel only in a local variable, so it is fetched by object
  // name.
  bsSkinPanel1 = findChild<TbsSkinPanel*>(QStringLiteral("bsSkinPanel1"));
  btn_commit->hide();
  btn_close->hide();
  bsSkinButton1 = AddButton("bsSkinButton1", "确定(&O)", [this] { btn_commitClick(this); });
  bsSkinButton2 = AddButton("bsSkinButton2", "关闭(&C)", [this] { btn_closeClick(this); });
}

// Builds the warrant view, whatever the class name suggests: the caption, the product text and the
// exercise ratio and price rows are those of a warrant.
TEtfAddForm::TEtfAddForm() : TDetailView("权证添加", 600, 460) {
  QGridLayout* grid = nullptr;
  ImagePanel2 = FieldPanel(this, "ImagePanel2", grid);
  std::vector<DetailRow> rows = {
      {"PRODUCTNAME", R::Edit, "交易产品", "", 0, "", true},
      {"BONDATTR", R::Combo, "证券属性", "", 0, "BOND_ATTR_ETF"},
      {"BONDSTATUS", R::Combo, "证券状态", "", 0, "BOND_STATUS"},
      {"BONDID", R::Upper, "证券代码", "", 6},
      {"BONDNAME", R::Upper, "证券名称", "", 48},
      {"SIMPLENAME", R::Upper, "证券简称", "", 10},
      {"FORMULA", R::Combo, "结算方式", "", 0, "FORMULA_TYPE_ETF"},
      {"OPENTIME", R::Time, "开盘时间"},
      {"CLOSETIME", R::Time, "收盘时间"},
      {"LISTINGDATE", R::Date, "上市日期"},
      {"DELOSTINGDATE", R::Date, "摘牌日期"},
      {"MATURITYDATE", R::Date, "到期日期"},
      {"REPURCHASERATE", R::Edit, "行权比例", "", 9},
      {"PARVALURE", R::Edit, "行权价格", "元", 9},
      {"OFFERINGPRICE", R::Edit, "结算价格", "元", 9},
      {"PLANINGISSUINGVOLUME", R::Edit, "发行数量", "", 9},
      {"ACTUALISSUINGVOIUME", R::Edit, "持续发售数量", "", 9},
      {"FISCALFILECODE", R::Edit, "发行人账户", "", 10},
      {"LASTAVG", R::Edit, "上日加权平均价", "元", 10},
      {"LASTCLOSE", R::Edit, "上日收盘价", "元", 10},
      {"ISBASE", R::CarriedCombo},
      {"ISEMPTY", R::CarriedCombo},
      {"ISSUINGTYPE", R::CarriedCombo},
  };
  AddCarried(rows, {"LIMIT", "TOTALLIMIT", "INPUTTRADER", "ISCHECK", "OBJECTBONDID"});
  AddCarried(rows, kReviewFields);
  AddRows(ImagePanel2, grid, 0, rows);
  // Gives the label a fixed object name, so a lookup by name must use this one. LabelOf needs the
  // row to have been added first.
  LabelOf("BONDSTATUS")->setObjectName(QStringLiteral("bsSkinStdLabel2"));
  FillCodeTables(rows);
  // The rows of these two boxes name no code table, so their Y and N items are added by hand.
  for (const char* name : {"ISBASE", "ISEMPTY"}) {
    auto* box = As<TbsSkinComboBox>(name);
    box->NeedConvert = false;
    box->Items.Add("Y");
    box->Items.Add("N");
  }
  As<TbsSkinEdit>("PRODUCTNAME")->SetText("权证");
  As<TbsSkinEdit>("PRODUCTID")->SetText("04");
  Label14 = new TLabel(ImagePanel2, "Label14");
  // rowCount() is read after the fields are placed, so the label goes into a new row below them
  // and spans three columns. It starts hidden.
  grid->addWidget(Label14, grid->rowCount(), 0, 1, 3);
  Label14->hide();
}

// Has fewer visible rows than the other views. The last two rows before the review fields have no
// caption and only carry a name and a number.
TBuyBackModifForm::TBuyBackModifForm() : TDetailView("协议回购添加", 420, 300) {
  auto* grid = new QGridLayout();
  Body->addLayout(grid);
  std::vector<DetailRow> rows = {
      {"PRODUCTNAME", R::Edit, "交易产品", "", 0, "", true},
      {"BONDSTATUS", R::Combo, "证券状态", "", 0, "BOND_STATUS"},
      {"BONDID", R::Upper, "证券代码", "", 6},
      {"SIMPLENAME", R::Upper, "证券简称", "", 10},
      {"OPENTIME", R::Time, "开盘时间"},
      {"CLOSETIME", R::Time, "收盘时间"},
      {"BONDNAME", R::Carried, "", "", 48},
      {"TOTALLIMIT", R::Carried, "", "", 3},
  };
  AddCarried(rows, kReviewFields);
  AddRows(ImagePanel1, grid, 0, rows);
  LabelOf("BONDSTATUS")->setObjectName(QStringLiteral("bsSkinStdLabel3"));
  FillCodeTables(rows);
  // The product is fixed for this view: its name and the ID "05" are written here, not chosen by
  // the user.
  As<TbsSkinEdit>("PRODUCTNAME")->SetText("质押式协议回购");
  As<TbsSkinEdit>("PRODUCTID")->SetText("05");
}
