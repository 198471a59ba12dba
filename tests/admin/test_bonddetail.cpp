// The detail views of the securities query: a double-click on a row opens the view of the
// security's kind, filled from the row and its attribute record (3031), locked and shown; the
// bond views' show rules; failures that leave no half-filled view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "grid_input.h"
#include "BaseData.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "commands.h"
#include "exsim.h"
#include "frmBondAddForm.h"
#include "frmBondDetailQueryForm.h"
#include "frmBondDetailQueryFormCP.h"
#include "frmDetailForms.h"
#include "menu_windows.h"
#include "tables.h"
#include "terminal_fixture.h"
#include "when_modal.h"
#include "window_sim.h"
#include "trader_input.h"

namespace {

class BondDetail : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = StartWindowSim("zuser", quiet);
    InitData.UserRole() = "Z";
    InitData.ProductList() = "01~国债^03~企业债^09~贴现国债^24~公司债";
  }
  void TearDown() override {
    for (const char* key : {"BondMidif", "BondMidifCP"}) delete WindowManager->GetWindow(key);
    Flush();
    w.reset();
    StopWindowSim(sim, quiet);
  }
  static void Flush() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  // The query window of either side with every security listed.
  TBondDetailQueryForm& Open(bool productSide) {
    w.reset(productSide ? new TBondDetailQueryFormCP() : new TBondDetailQueryForm());
    EXPECT_TRUE(traderinput::Click(w->findChild<TbsSkinButton*>(QStringLiteral("TeButton1"))));
    return *w;
  }
  void Select(const AnsiString& bond) {
    const int col = GridColumnOfField(w->Grid, "BONDID");
    for (int row = 1; row <= w->Grid->ShownCount; ++row)
      if (w->Grid->GetCell(col, row) == bond) {
        gridinput::ClickRow(w->Grid, row);
        return;
      }
    ADD_FAILURE() << bond;
  }
  // Double-clicks the selected row; a modal view it shows goes to inspect, then is closed.
  // Returns whether a modal view was shown.
  bool DblClick(const std::function<void(QWidget*)>& inspect = {}) {
    WhenModal modal([&](QWidget* m) {
      if (inspect) inspect(m);
      m->close();
    });
    gridinput::DoubleClickCell(w->Grid, gridinput::FirstShownColumn(w->Grid), w->Grid->SelectedRow);
    Flush();
    return modal.Seen();
  }
  // Changes fields of a security in a scenario table.
  void SetFields(const char* table, const AnsiString& key, const std::vector<std::pair<const char*, AnsiString>>& values) {
    exsim::Table t = sim->GetTable(table);
    for (auto& row : t.rows)
      if (row[0] == key || (t.Column("BONDID") >= 0 && row[t.Column("BONDID")] == key))
        for (const auto& [column, value] : values) row[t.Column(column)] = value;
    sim->SetTable(table, exsim::TableText(t));
  }
  TBondAddForm* BondView(bool productSide) {
    return qobject_cast<TBondAddForm*>(WindowManager->GetWindow(productSide ? "BondMidifCP" : "BondMidif"));
  }
  size_t Requests() { return sim->TradersRequests().size(); }
  AnsiString LastCmd() { return sim->TradersRequests().back().cmd; }
  std::vector<AnsiString> Texts() {
    std::vector<AnsiString> out;
    for (const auto& b : (*quiet)->Boxes()) out.push_back(b.text);
    return out;
  }
  static AnsiString Text(QWidget* view, const char* name) {
    QWidget* c = view->findChild<QWidget*>(QString::fromLatin1(name));
    if (auto* e = qobject_cast<TCustomEdit*>(c)) return e->Text();
    if (auto* b = qobject_cast<TCustomComboBox*>(c)) return b->Text();
    if (auto* d = qobject_cast<TbsSkinDateEdit*>(c)) return d->Text();
    if (auto* t = qobject_cast<QTimeEdit*>(c)) return ToGbk(t->text());
    ADD_FAILURE() << name;
    return {};
  }
  static bool Shown(TDetailView* v, const char* name) { return !v->Field(name)->isHidden(); }

  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<TBondDetailQueryForm> w;
  std::unique_ptr<ScopedMessageRecorder> quiet;
};

// Each product code opens its view in each of the two windows: the class, caption, modality and
// the one request the view needs (none for the contract views; none at all for a CDX row in the
// bond side's window).
TEST_F(BondDetail, RoutingByProductCode) {
  struct Case {
    bool productSide;
    const char* bond;
    const char* className;  // empty: no view
    const char* caption;
    bool modal;
    const char* request;  // empty: none
  } cases[] = {
      {false, "019001", "TBondAddForm", "证券详情", false, "3031019001"},
      {false, "155001", "TBondAddForm", "证券详情", false, "3031155001"},
      {false, "580001", "TEtfAddForm", "权证详情", true, "3031580001"},
      {false, "R00007", "TBuyBackModifForm", "协议回购详情", true, ""},
      {false, "T00007", "TBuyBackModifForm", "三方回购详情", true, ""},
      {false, "C00001", "TBuyBackModifForm", "CDS合约详情", true, ""},
      {false, "149001", "TReitsForm", "公募REITs详情", true, "3031149001"},
      {false, "X00001", "", "", false, ""},
      {true, "019001", "TBondAddFormCP", "证券详情", false, "3031019001"},
      {true, "155001", "TETFFormCP", "债券ETF详情", true, "3031155001"},
      {true, "580001", "TEtfAddForm", "权证详情", true, "3031580001"},
      {true, "X00001", "TBuyBackModifForm", "CDX合约详情", true, ""},
      {true, "149001", "TReitsFormCP", "公募REITs详情", true, "3031149001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bond) + (c.productSide ? " CP" : ""));
    Open(c.productSide);
    Select(c.bond);
    const size_t before = Requests();
    AnsiString className, caption;
    const bool modal = DblClick([&](QWidget* v) {
      className = v->metaObject()->className();
      caption = static_cast<TbaseForm*>(v)->Caption();
      EXPECT_FALSE(v->findChild<QWidget*>(QStringLiteral("BONDID"))->isEnabled());
    });
    EXPECT_EQ(modal, c.modal);
    if (!c.modal) {
      TBondAddForm* bond = BondView(c.productSide);
      if (*c.className) {
        ASSERT_NE(bond, nullptr);
        EXPECT_TRUE(bond->isVisible());
        className = bond->metaObject()->className();
        caption = bond->Caption();
      }
    }
    EXPECT_EQ(className, c.className);
    EXPECT_EQ(caption, c.caption);
    EXPECT_EQ(Requests() - before, *c.request ? 1u : 0u);
    if (*c.request) { EXPECT_EQ(LastCmd(), c.request); }
    EXPECT_TRUE(Texts().empty()) << Texts().front();
  }
}

// The bond view shows the row and the attribute record, each field under its name, locked; a
// second bond refills the same view and runs its show rules again.
TEST_F(BondDetail, BondViewFilledLockedAndRefilled) {
  Open(false);
  Select("019001");
  DblClick();
  TBondAddForm* v = BondView(false);
  ASSERT_NE(v, nullptr);
  struct Field {
    const char* name;
    const char* shown;
  } fields[] = {
      {"BONDID", "019001"},         {"edi_BONDID", "019001"},      {"PRODUCTID", "01"},
      {"PRODUCTNAME", "国债"},      {"SIMPLENAME", "24国债01"},    {"BONDSTATUS", "正常交易"},
      {"OPENTIME", "09:00:00"},     {"CLOSETIME", "16:30:00"},     {"ABSTGPLACE", "中央结算"},
      {"TWOWAY", "是"},             {"ABSBONDID", "019001A"},      {"BASKET", "三方回购A"},
      // 019001 as the scenario states it: 3.25 a year to 2028-03-15 from its value date
      // 2023-03-15, bid the business day before it and listed two business days after it
      {"PARVALURE", "100"},         {"LISTINGDATE", "2023-03-17"}, {"MATURITYDATE", "2028-03-15"},
      {"PAYMENT", "按年付息"},      {"INTERESTTYPE", "固定利息"},  {"INTEREST", "3.25"},
      {"PUBLISHER", "能"},          {"PUBLISHER3", "否"},          {"BIDDINGDATE", "2023-03-14"},
      {"DESCRIPTION", "记账式附息国债"},
  };
  for (const Field& f : fields) EXPECT_EQ(Text(v, f.name), f.shown) << f.name;
  // the close and weighted average price of the last day of the market's history before today
  const exsim::Table days = sim->GetTable("marketdays");
  AnsiString lastDay;
  double close = 0, average = 0;
  for (const auto& row : days.rows) {
    AnsiString day = days.Value(row, "DATE");
    day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
    if (exsim::Trim(days.Value(row, "BOND_ID")) != "019001" || day <= lastDay) continue;
    lastDay = day;
    close = std::atof(days.Value(row, "CLOSE").c_str());
    average = std::atof(days.Value(row, "AVG_PRICE").c_str());
  }
  ASSERT_FALSE(lastDay.empty());
  ASSERT_LT(lastDay, sim->Clock().Today());
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", close);
  EXPECT_EQ(Text(v, "LASTCLOSE"), text);
  std::snprintf(text, sizeof text, "%.4f", average);
  EXPECT_EQ(Text(v, "LASTAVG"), text);
  for (const char* name : {"BONDID", "BONDSTATUS", "PRODUCTNAME", "INTEREST", "ABSPRICE", "HSCANCELDATE", "CONVERT"})
    EXPECT_FALSE(v->Field(name)->isEnabled()) << name;
  EXPECT_FALSE(v->TeTabSheet3->isEnabled());
  EXPECT_EQ(v->PageControl->currentIndex(), 0);
  EXPECT_EQ(v->LabelOf("BONDNAME")->Caption(), "证券名称");
  EXPECT_TRUE(Shown(v, "ISEMPTY"));

  // 122001: not a base security, its own attributes; the same window.
  v->PageControl->setCurrentIndex(2);
  Select("122001");
  DblClick();
  EXPECT_EQ(BondView(false), v);
  EXPECT_EQ(Text(v, "BONDID"), "122001");
  EXPECT_EQ(Text(v, "edi_BONDID"), "122001");
  EXPECT_EQ(Text(v, "PRODUCTNAME"), "企业债");
  EXPECT_EQ(Text(v, "DESCRIPTION"), "电力&能源企业债");
  EXPECT_EQ(Text(v, "LISTINGDATE"), "2023-11-10");  // two business days after its value date
  EXPECT_EQ(v->PageControl->currentIndex(), 0);
  EXPECT_FALSE(Shown(v, "ISEMPTY"));
  EXPECT_FALSE(v->LabelOf("ISEMPTY")->isVisibleTo(v));
  EXPECT_TRUE(Texts().empty());
}

// The show and change rules of the bond views, by the codes of the row and its attributes.
TEST_F(BondDetail, BondViewRules) {
  struct Case {
    const char* what;
    bool productSide;
    std::vector<std::pair<const char*, AnsiString>> row;    // securitylist fields of 019001
    std::vector<std::pair<const char*, AnsiString>> attrs;  // bondattrs fields
    std::function<void(TBondAddForm*)> check;
  } cases[] = {
      {"zero coupon", false, {{"ISSUINGTYPE", "Z"}}, {},
       [](TBondAddForm* v) {
         EXPECT_EQ(Text(v, "INTEREST"), "0");
         EXPECT_TRUE(v->As<TbsSkinEdit>("INTEREST")->ReadOnly());
         EXPECT_TRUE(Shown(v, "INTEREST"));
         EXPECT_EQ(v->LabelOf("INTEREST")->Caption(), "票面利率");
         EXPECT_FALSE(v->LabelOf("INTEREST")->isHidden());
         for (const char* name : {"PAYMENT", "INTERESTTYPE", "FLOATINTERESTRATE", "FLOATINTERESTDIFF"})
           EXPECT_FALSE(Shown(v, name)) << name;
         EXPECT_TRUE(v->LabelOf("PAYMENT")->isHidden());
         EXPECT_TRUE(v->LabelOf("INTERESTTYPE")->isHidden());
       }},
      {"floating with a floor", false, {{"ISSUINGTYPE", "A"}, {"BONDATTR", "2"}}, {{"INTERESTTYPE", "F"}},
       [](TBondAddForm* v) {
         EXPECT_EQ(v->LabelOf("INTEREST")->Caption(), "保底利率");
         EXPECT_TRUE(Shown(v, "INTEREST"));
         EXPECT_FALSE(v->LabelOf("INTEREST")->isHidden());
         EXPECT_TRUE(Shown(v, "FLOATINTERESTRATE"));
         EXPECT_TRUE(Shown(v, "FLOATINTERESTDIFF"));
         EXPECT_EQ(Text(v, "FLOATINTERESTRATE"), "一年期定期存款利率");
         EXPECT_FALSE(v->As<TbsSkinEdit>("INTEREST")->ReadOnly());
       }},
      {"fixed coupon", false, {{"ISSUINGTYPE", "A"}}, {{"INTERESTTYPE", "X"}},
       [](TBondAddForm* v) {
         EXPECT_TRUE(Shown(v, "INTEREST"));
         EXPECT_FALSE(Shown(v, "FLOATINTERESTRATE"));
         EXPECT_EQ(Text(v, "FLOATINTERESTDIFF"), "");
       }},
      {"not a base security", false, {{"ISBASE", "N"}, {"ISEMPTY", "Y"}}, {},
       [](TBondAddForm* v) {
         for (const char* name : {"ISEMPTY", "TOTALLIMIT", "LIMIT"}) {
           EXPECT_TRUE(v->Field(name)->isHidden()) << name;
           EXPECT_TRUE(v->LabelOf(name)->isHidden()) << name;
         }
         EXPECT_EQ(Text(v, "TOTALLIMIT"), "");
       }},
      {"short selling allowed", false, {{"ISBASE", "Y"}, {"ISEMPTY", "Y"}}, {},
       [](TBondAddForm* v) {
         EXPECT_TRUE(Shown(v, "TOTALLIMIT"));
         EXPECT_EQ(Text(v, "TOTALLIMIT"), "1000000");
       }},
      {"product 09", false, {{"PRODUCTID", "09"}, {"PRODUCTNAME", "贴现国债"}, {"BONDATTR", "1"}}, {},
       [](TBondAddForm* v) {
         EXPECT_EQ(v->As<TbsSkinComboBox>("BONDATTR")->ItemIndex(), 3);
         EXPECT_EQ(Text(v, "PRODUCTNAME"), "贴现国债");
       }},
      {"item 5 on the bond side", false, {{"ISSUINGTYPE", "A"}, {"BONDATTR", "6"}}, {{"INTERESTTYPE", "X"}},
       [](TBondAddForm* v) { EXPECT_TRUE(Shown(v, "INTEREST")); }},
      {"item 5 on the product side", true, {{"ISSUINGTYPE", "A"}, {"BONDATTR", "6"}}, {{"INTERESTTYPE", "X"}},
       [](TBondAddForm* v) {
         EXPECT_FALSE(Shown(v, "INTEREST"));
         EXPECT_TRUE(v->LabelOf("INTEREST")->isHidden());
         EXPECT_EQ(v->LabelOf("BONDNAME")->Caption(), "扩位简称");
         EXPECT_TRUE(v->Field("OBJECTBONDID")->isHidden());
         EXPECT_EQ(v->LabelOf("HSCODE")->Caption(), "回售批次号");
         EXPECT_EQ(Text(v, "ZGCODE"), "N");
         EXPECT_FALSE(v->Field("HGCODE")->isEnabled());
       }},
  };
  const exsim::Table rows = sim->GetTable("securitylist"), attrs = sim->GetTable("bondattrs");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim->SetTable("securitylist", exsim::TableText(rows));
    sim->SetTable("bondattrs", exsim::TableText(attrs));
    SetFields("securitylist", "019001", c.row);
    SetFields("bondattrs", "019001", c.attrs);
    Open(c.productSide);
    Select("019001");
    DblClick();
    TBondAddForm* v = BondView(c.productSide);
    ASSERT_NE(v, nullptr);
    c.check(v);
    delete v;
    Flush();
  }
  EXPECT_TRUE(Texts().empty());
}

// A product list of three records: names in code order, a repeated code replacing its name.
TEST_F(BondDetail, ProductListInCodeOrder) {
  InitData.ProductList() = "73~旧名^71~丙^72~乙^73~甲";
  TBondAddForm v;
  const std::vector<AnsiString> items = v.As<TbsSkinComboBox>("PRODUCTNAME")->Items.Strings();
  auto at = [&](const char* name) { return std::find(items.begin(), items.end(), name) - items.begin(); };
  EXPECT_LT(at("丙"), at("乙"));
  EXPECT_LT(at("乙"), at("甲"));
  EXPECT_EQ(at("旧名"), static_cast<long>(items.size()));
  v.As<TbsSkinEdit>("PRODUCTID")->SetText("72");
  EXPECT_EQ(v.As<TbsSkinComboBox>("PRODUCTNAME")->Text(), "乙");
  v.As<TbsSkinComboBox>("PRODUCTNAME")->SetItemIndex(static_cast<int>(at("甲")));
  EXPECT_EQ(v.As<TbsSkinEdit>("PRODUCTID")->Text(), "73");
}

// Failures of the double-click: an attribute reply that is not 34 fields or a failed request
// shows its message and no view; a value a control refuses half-way leaves the open bond view
// empty and hidden rather than showing two securities, and the next double-click shows it whole.
TEST_F(BondDetail, FailuresLeaveNoHalfFilledView) {
  const AnsiString full = [&] {
    exsim::Table t = sim->GetTable("bondattrs");
    std::vector<AnsiString> row(t.rows[0].begin() + 1, t.rows[0].end());
    AnsiString s;
    for (const AnsiString& f : row) s += f + "~";
    s.pop_back();
    return s;
  }();
  struct Case {
    const char* what;
    const char* bond;
    std::function<exsim::Reply()> reply;
  } cases[] = {
      {"empty", "019001", [] { return exsim::Reply::Text(""); }},
      {"33 fields", "019001", [full] { return exsim::Reply::Text(full.substr(0, full.rfind('~'))); }},
      {"35 fields", "019001", [full] { return exsim::Reply::Text(full + "~x"); }},
      {"error", "019001", [] { return exsim::Reply::AppError("E3031", "证券不存在"); }},
      {"warrant, 33 fields", "580001", [full] { return exsim::Reply::Text(full.substr(0, full.rfind('~'))); }},
      {"REITs, error", "149001", [] { return exsim::Reply::AppError("E3031", "证券不存在"); }},
  };
  const exsim::CommandHandler normal = sim->Handler("3031", "QueryServlet");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sim->RegisterCommand("3031", [&c](exsim::Call&) { return c.reply(); });
    quiet.reset();
    quiet = std::make_unique<ScopedMessageRecorder>();
    Open(false);
    Select(c.bond);
    EXPECT_FALSE(DblClick());
    EXPECT_EQ(Texts().size(), 1u);
    if (TBondAddForm* v = BondView(false)) { EXPECT_FALSE(v->isVisible()); }
  }
  sim->RegisterCommand("3031", normal);

  quiet.reset();
    quiet = std::make_unique<ScopedMessageRecorder>();
  Open(false);
  Select("019001");
  DblClick();
  TBondAddForm* v = BondView(false);
  ASSERT_NE(v, nullptr);
  ASSERT_TRUE(v->isVisible());
  SetFields("bondattrs", "122001", {{"BIDDINGDATE", "2024AB01"}});
  Select("122001");
  DblClick();
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_FALSE(v->isVisible());
  EXPECT_EQ(BondView(false), v);
  for (const char* name : {"BONDID", "edi_BONDID", "SIMPLENAME", "DESCRIPTION", "PARVALURE"})
    EXPECT_EQ(Text(v, name), "") << name;
  Select("019001");
  DblClick();
  EXPECT_TRUE(v->isVisible());
  EXPECT_EQ(Text(v, "BONDID"), "019001");
  EXPECT_EQ(Text(v, "DESCRIPTION"), "记账式附息国债");
  EXPECT_EQ(Texts().size(), 1u);
}

// A double-click before any query, or on an empty list, does nothing.
TEST_F(BondDetail, NothingSelectedOpensNothing) {
  w = std::make_unique<TBondDetailQueryForm>();
  const size_t before = Requests();
  EXPECT_FALSE(DblClick());
  exsim::Table t = sim->GetTable("securitylist");
  t.rows.clear();
  sim->SetTable("securitylist", exsim::TableText(t));
  EXPECT_TRUE(traderinput::Click(w->findChild<TbsSkinButton*>(QStringLiteral("TeButton1"))));
  quiet.reset();
    quiet = std::make_unique<ScopedMessageRecorder>();
  EXPECT_FALSE(DblClick());
  EXPECT_EQ(Requests(), before + 1);
  EXPECT_EQ(BondView(false), nullptr);
  EXPECT_TRUE(Texts().empty());
}

// The contract view: an unreviewed row hides the status; a reviewed tri-party repo, CDS or CDX
// row loses status items 2 and 3.
TEST_F(BondDetail, ContractViewStatus) {
  struct Case {
    bool productSide;
    const char* bond;
    bool statusShown;
    std::vector<AnsiString> items;
    int selected;
  } cases[] = {
      {false, "R00007", false, {"正常交易", "停牌", "到期"}, 1},
      {false, "T00007", true, {"正常交易", "停牌"}, 0},
      {false, "C00001", true, {"正常交易", "停牌"}, 0},
      {true, "X00001", false, {"正常交易", "停牌", "到期"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bond);
    Open(c.productSide);
    Select(c.bond);
    EXPECT_TRUE(DblClick([&](QWidget* m) {
      auto* v = qobject_cast<TBuyBackModifForm*>(m);
      ASSERT_NE(v, nullptr);
      auto* status = v->As<TbsSkinComboBox>("BONDSTATUS");
      EXPECT_EQ(!status->isHidden(), c.statusShown);
      EXPECT_EQ(!v->findChild<QWidget*>(QStringLiteral("bsSkinStdLabel3"))->isHidden(), c.statusShown);
      EXPECT_EQ(status->Items.Strings(), c.items);
      EXPECT_EQ(status->ItemIndex(), c.selected);
      EXPECT_EQ(Text(v, "BONDID"), c.bond);
      EXPECT_EQ(Text(v, "OPENTIME"), "09:00:00");
      EXPECT_FALSE(v->btn_commit->isVisibleTo(v));
      for (const char* name : {"BONDID", "BONDSTATUS", "SIMPLENAME", "OPENTIME", "CLOSETIME"})
        EXPECT_FALSE(v->Field(name)->isEnabled()) << name;
    }));
  }
  EXPECT_TRUE(Texts().empty());
}

// The REITs and bond ETF views: the product rows of each side, the dates of the attribute
// record as yyyy-mm-dd, the times of the row or the form's defaults when the row has none.
TEST_F(BondDetail, ReitsAndEtfViews) {
  struct Case {
    bool productSide;
    const char* bond;
    const char* openTime;  // the row's
    const char* productRow;  // the label of the row PRODUCTNAME stands in
    const char* product;
    const char* listing;
    const char* shownOpen;
  } cases[] = {
      // listed before the trading day 2024-01-02, as every security that trades on it
      {false, "149001", "09:00", "证券属性", "资产支持证券", "2023-12-13", "09:00:00"},
      {true, "149001", "09:00", "交易产品", "资产支持证券", "2023-12-13", "09:00:00"},
      {false, "149001", "", "证券属性", "资产支持证券", "2023-12-13", "09:30:00"},
      {true, "155001", "09:00", "交易产品", "公司债", "2023-12-14", "09:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bond) + (c.productSide ? " CP " : " ") + c.openTime);
    SetFields("securitylist", c.bond, {{"OPENTIME", c.openTime}});
    Open(c.productSide);
    Select(c.bond);
    EXPECT_TRUE(DblClick([&](QWidget* m) {
      auto* v = qobject_cast<TReitsForm*>(m);
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(Text(v, "PRODUCTNAME"), c.product);
      EXPECT_EQ(v->LabelOf("PRODUCTNAME")->Caption(), c.productRow);
      EXPECT_EQ(Text(v, "bsSkinEdit1"), qobject_cast<TETFFormCP*>(v) ? "债券ETF" : "公募REITs");
      EXPECT_EQ(Text(v, "LISTINGDATE"), c.listing);
      EXPECT_EQ(Text(v, "OPENTIME"), c.shownOpen);
      EXPECT_EQ(Text(v, "CLOSETIME"), *c.openTime ? "16:30:00" : "15:30:00");
      EXPECT_EQ(Text(v, "BONDID"), c.bond);
      for (const char* name : {"BONDSTATUS", "LISTINGDATE", "LASTCLOSE", "TWOWAY"})
        EXPECT_FALSE(v->Field(name)->isEnabled()) << name;
    }));
  }
  EXPECT_TRUE(Texts().empty());
}

// The warrant view takes the row's times even when empty, shows its note and hides the status.
TEST_F(BondDetail, WarrantView) {
  SetFields("securitylist", "580001", {{"OPENTIME", ""}});
  Open(false);
  Select("580001");
  EXPECT_TRUE(DblClick([&](QWidget* m) {
    auto* v = qobject_cast<TEtfAddForm*>(m);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(Text(v, "OPENTIME"), "00:00:00");
    EXPECT_EQ(Text(v, "CLOSETIME"), "16:30:00");
    EXPECT_EQ(Text(v, "BONDID"), "580001");
    EXPECT_EQ(Text(v, "SIMPLENAME"), "24认购&权证");
    EXPECT_EQ(Text(v, "LISTINGDATE"), "2023-12-15");
    EXPECT_EQ(Text(v, "FISCALFILECODE"), "A000001");
    EXPECT_EQ(v->Label14->Caption(), "注:详情页面不能做任何修改!");
    EXPECT_FALSE(v->Label14->isHidden());
    EXPECT_TRUE(v->Field("BONDSTATUS")->isHidden());
    EXPECT_TRUE(v->findChild<QWidget*>(QStringLiteral("bsSkinStdLabel2"))->isHidden());
    EXPECT_FALSE(v->ImagePanel2->isEnabled());
  }));
  // OK in the warrant and repo views changes nothing and leaves them open.
  for (TDetailView* v : {static_cast<TDetailView*>(new TEtfAddForm()), static_cast<TDetailView*>(new TBuyBackModifForm())}) {
    v->show();
    EXPECT_TRUE(traderinput::Click(v->btn_commit));
    EXPECT_TRUE(v->isVisible());
    EXPECT_TRUE(v->FResultXml.empty());
    delete v;
  }
  EXPECT_TRUE(Texts().empty());
}

// In the running terminal a CDS voucher row opens the CDS voucher view by its key: query 3191
// for the row's code, the reply loaded, the view locked and shown modally.
class VoucherFromQuery : public TerminalTest {};

TEST_F(VoucherFromQuery, VoucherRowOpensTheVoucherView) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  for (const char* code : {"ZQCX", "ZQCXCP"}) {
    SCOPED_TRACE(code);
    ChooseInMenu(code);
    auto* q = qobject_cast<TBondDetailQueryForm*>(WindowManager->GetWindow(code));
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(traderinput::Click(q->findChild<TbsSkinButton*>(QStringLiteral("TeButton1"))));
    ASSERT_TRUE(Until([&] { return q->Grid->ShownCount > 0; }));
    const int col = GridColumnOfField(q->Grid, "BONDID");
    for (int row = 1; row <= q->Grid->ShownCount; ++row)
      if (q->Grid->GetCell(col, row) == "159901") {
        gridinput::ClickRow(q->Grid, row);
      }
    WhenModal view([&](QWidget* m) {
      auto* v = qobject_cast<TbaseForm*>(m);
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(AnsiString(v->metaObject()->className()), "TVoucherForm");
      EXPECT_EQ(v->Caption(), "CDS凭证详情");
      EXPECT_EQ(ToGbk(v->findChild<QLineEdit*>(QStringLiteral("VOUCHERID"))->text()), "159901");
      EXPECT_EQ(ToGbk(v->findChild<QLineEdit*>(QStringLiteral("ORGAN"))->text()), "A00001");
      for (const char* name : {"VOUCHERID", "BONDNAME", "ORGAN", "edtBody", "DELOSTINGDATE", "SettleMode", "XMLGrid2"})
        EXPECT_FALSE(v->findChild<QWidget*>(QString::fromLatin1(name))->isEnabled()) << name;
      EXPECT_TRUE(v->btn_close->isEnabled());
      EXPECT_EQ(WindowManager->GetWindow("VOUCHERINFO"), v);
      v->close();
    });
    gridinput::DoubleClickCell(q->Grid, gridinput::FirstShownColumn(q->Grid), q->Grid->SelectedRow);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(view.Seen());
    const auto sent = sim->TradersRequests();
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const exsim::Request& r) { return r.cmd == "3191159901~0~"; }));
    EXPECT_EQ(WindowManager->GetWindow("VOUCHERINFO"), nullptr);
  }
  for (const auto& b : boxes->Boxes()) ADD_FAILURE() << b.text;
}

// A voucher reply that does not load wholly (a date that does not convert) is refused in the
// system's words and no view is shown, neither half filled nor modal.
TEST_F(VoucherFromQuery, AVoucherThatDoesNotLoadShowsNoView) {
  ScopedMessageRecorder boxes;
  LogIn("zuser", "zpass");
  sim->RegisterCommand("3191", [](exsim::Call&) {
    return exsim::Reply::Text("159901~n~s~N~1~T10101~body~A00001~202502~20250201~20240205~20250125~20250124~1.20~1~1~");
  });
  ChooseInMenu("ZQCX");
  auto* q = qobject_cast<TBondDetailQueryForm*>(WindowManager->GetWindow("ZQCX"));
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(traderinput::Click(q->findChild<TbsSkinButton*>(QStringLiteral("TeButton1"))));
  ASSERT_TRUE(Until([&] { return q->Grid->ShownCount > 0; }));
  const int row = gridinput::RowOfField(q->Grid, "BONDID", "159901");
  ASSERT_GT(row, 0);
  WhenModal modal([](QWidget* m) { m->close(); });
  gridinput::DoubleClickCell(q->Grid, gridinput::FirstShownColumn(q->Grid), row);
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(modal.Seen());
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, "202502不是正确的日期！");
  EXPECT_EQ(WindowManager->GetWindow("VOUCHERINFO"), nullptr);
}

}  // namespace
