// The eight bondholder declaration queries through their controls, opened from the menu of a
// logged-in terminal, as one table: request texts by role, anonymous participants, security
// classes, status captions, export and a failed page.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <vector>

#include "BaseData.h"
#include "PresetDialog.h"
#include "XmlGrid.h"
#include "bond_terminal.h"
#include "frmBondholderQuery.h"
#include "gbk.h"
#include "tables.h"

namespace {

struct BondholderQueryMember {
  const char* key;
  const char* className;
  const char* caption;
  const char* command;
  const char* table;
  bool status;
};

const BondholderQueryMember kBondholderQueryMembers[] = {
    {"HSSTOCKQUERY", "THSStockQuery", "回售申报查询", "3136", "putbacks", true},
    {"HSSTOCKQUERYCP", "THSStockQueryCP", "回售申报查询", "3136", "putbacks", true},
    {"HSCANCELSTOCKQUERY", "THSCancelStockQuery", "回售撤销申报查询", "3167", "putbackcancels", true},
    {"HSCANCELSTOCKQUERYCP", "THSCancelStockQueryCP", "回售撤销申报查询", "3167", "putbackcancels", true},
    {"TOSTOCKQUERY", "TBondToStockQuery", "双非可转债转股申报查询", "3162", "conversions", true},
    {"TOSTOCKQUERYCP", "TBondToStockQueryCP", "双非可转债转股申报查询", "3162", "conversions", true},
    {"EXCHANGESTOCKQUERY", "TExchangeStockQuery", "换股申报查询", "3134", "exchanges", false},
    {"EXCHANGESTOCKQUERYCP", "TExchangeStockQueryCP", "换股申报查询", "3134", "exchanges", false},
};

class BondholderQuery : public BondTerminalTest, public ::testing::WithParamInterface<BondholderQueryMember> {
 protected:
  const BondholderQueryMember& M() const { return GetParam(); }
  // The member's query from the menu of the trader's terminal (the trader before logged out).
  TPagedQueryForm* OpenAs(const char* user, const char* pwd) {
    if (form) LogOut();
    LogIn(user, pwd);
    if (HasFatalFailure()) return nullptr;
    w = Open<TPagedQueryForm>(M().key);
    return w;
  }
  void Click(const char* name) { EXPECT_TRUE(Press(w, name)) << name; }
  AnsiString LastCmd() const { return LastSent(M().command); }
  // n declarations of participant 101 on the exchange's day.
  void Rows(int n) {
    exsim::Table t = sim->GetTable(M().table);
    const std::vector<AnsiString> first = t.rows.at(0);
    t.rows.clear();
    for (int i = 0; i < n; ++i) {
      t.rows.push_back(first);
      t.rows.back()[t.Column("ORDERNO")] = std::to_string(700100 + i);
      t.rows.back()[t.Column("DATE")] = Day();
    }
    sim->SetTable(M().table, exsim::TableText(t));
  }
  TPagedQueryForm* w = nullptr;
};

// A user of role M: the whole request text, a picked participant by its ID, "匿名" sending "K"
// and rows without their participant, security classes.
TEST_P(BondholderQuery, RequestTextsOfTheMarketRole) {
  ASSERT_NE(OpenAs("muser", "mpass"), nullptr);
  TPagedQueryForm& f = *w;
  EXPECT_STREQ(f.metaObject()->className(), M().className);
  EXPECT_EQ(f.Caption(), M().caption);
  // The scenario's securities but those of the products 05 and 10, by code.
  EXPECT_EQ(f.Conditions->Combo("BOND_ID")->Items.Strings(),
            (std::vector<AnsiString>{"全部证券", "019001", "019002", "019101", "102101", "122001", "127001", "128001",
                                     "130001", "132001", "136001", "149001", "155001", "159901", "159902", "159903",
                                     "199001", "210001", "580001", "580002"}));
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), AnsiString(M().command) + "1~30~0~~0~~~" + Day() + "~" + Day() + "~");
  TbsSkinComboBox* type = f.Conditions->Combo("TYPE_COMPANY");
  TbsSkinComboBox* party = f.Conditions->Combo("NAME_COMPANY");
  Choose(party, "[101]东方证券交易商");
  Type(f.Conditions->Edit("TRADER"), "T10101");
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), AnsiString(M().command) + "1~30~0~101~0~~T10101~" + Day() + "~" + Day() + "~");
  ASSERT_GT(f.Grid->ShownCount, 0);
  EXPECT_EQ(Shown(f.Grid, "COMPANY_CODE", 1), "101");
  if (M().status) { EXPECT_EQ(Shown(f.Grid, "STATUS", 1), BaseData().GetCaption("ORDER_STATUS", "1", "")); }
  Choose(type, "匿名");
  EXPECT_EQ(party->Items.Strings(), std::vector<AnsiString>{"全部债券交易参与人"});
  Type(f.Conditions->Edit("TRADER"), "");
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), AnsiString(M().command) + "1~30~K~~0~~~" + Day() + "~" + Day() + "~");
  ASSERT_GT(f.Grid->ShownCount, 0);
  EXPECT_EQ(Shown(f.Grid, "COMPANY_CODE", 1), "");
  // The scenario's benchmark securities (bond type Y).
  Choose(f.Conditions->Combo("BOND_TYPE"), "基准证券");
  EXPECT_EQ(f.Conditions->Combo("BOND_ID")->Items.Strings(),
            (std::vector<AnsiString>{"全部证券", "019001", "019002", "019101"}));
}

// A user outside M, S, J sends "0", its own ID and the dates of the last reset, and sees
// neither choice nor dates.
TEST_P(BondholderQuery, RequestTextsOfAFirmsTrader) {
  ASSERT_NE(OpenAs("zuser", "zpass"), nullptr);
  TPagedQueryForm& own = *w;
  EXPECT_FALSE(own.Conditions->Combo("NAME_COMPANY")->isVisibleTo(&own));
  EXPECT_FALSE(own.Conditions->Date("DATE_START")->isVisibleTo(&own));
  // The exchange's clock moves on to another day: the hidden dates keep the day of the last reset.
  sim->Push(2000, "20240105090000");
  ASSERT_TRUE(Until([&] { return ServerDateTime.substr(0, 10) == "2024-01-05"; }));
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), AnsiString(M().command) + "1~30~0~101~0~~~" + Day() + "~" + Day() + "~");
}

// 31 records give two pages; a failed page keeps the page number; the export fetches all
// records with status captions and leaves the page shown.
TEST_P(BondholderQuery, PagesExportAndFailedPage) {
  Rows(31);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  ASSERT_NE(OpenAs("zuser", "zpass"), nullptr);
  TPagedQueryForm& f = *w;
  auto* dialog = new PresetDialog;
  dialog->answer = ToGbk(dir.path()) + "/all";
  f.SaveDialog1.reset(dialog);
  Click("BtnQuery");
  EXPECT_EQ(f.Paging->LabelPage->Caption(), "第1页/共2页");
  {
    ScopedMessageRecorder boxes;
    Click("BtnExport");
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"导出成功!"});
  }
  SetFileOpener(old);
  EXPECT_EQ(f.Grid->ShownCount, 30);
  QFile csv(dir.filePath(QStringLiteral("all.csv")));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const AnsiString text = csv.readAll().toStdString();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 32);
  if (M().status) { EXPECT_NE(text.find(BaseData().GetCaption("ORDER_STATUS", "1", "")), AnsiString::npos); }
  sim->RegisterCommand(AnsiString(M().command) + "2", [](exsim::Call&) { return exsim::Reply::AppError("E1", "down"); });
  ScopedMessageRecorder boxes;
  Click("BtnNextPage");
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(f.CurrentPage, 1);
  EXPECT_TRUE(f.Grid->IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Members, BondholderQuery, ::testing::ValuesIn(kBondholderQueryMembers),
                         [](const auto& info) { return std::string(info.param.key); });

}  // namespace
