// The four auction queries through their controls, against the exchange simulator: the
// reservation and declaration queries (3205 by kind), the award query (3204) and the bid query
// (3206) as one table of cases.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>

#include "Frmauctionfuturequery.h"
#include "Frmauctioninfoquery.h"
#include "PresetDialog.h"
#include "XmlGrid.h"
#include "bonds_fixture.h"
#include "XmlString.h"
#include "frmAuctionNegoQuery.h"
#include "frmAuctionQuoteQuery.h"
#include "gbk.h"
#include "tables.h"
#include "trader_input.h"

namespace {

AnsiString ReadFile(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : AnsiString();
}

struct Member {
  const char* name;
  const char* caption;
  const char* table;
  const char* command;  // the command with the kind where it has one
  const char* dateColumn;
  bool datesShown;
  std::function<TPagedQueryForm*()> create;
};

const Member kMembers[] = {
    {"Future", "竞买预约查询", "auctions", "32051~30~0~", "AUCTION_DATE", false, [] { return new TAuctionFutureQuery(); }},
    {"Info", "竞买申报查询", "auctions", "32051~30~1~", "QUOTE_DATE", false, [] { return new TAuctionInfoQuery(); }},
    {"Nego", "竞买中标查询", "auctionawards", "32041~30~", "QUOTE_DATE", true, [] { return new TAuctionNegoQuery(); }},
    {"Quote", "竞买应价申报查询", "auctionbids", "32061~30~", "SB_DATE", false, [] { return new TAuctionQuoteQuery(); }},
};

class AuctionQuery : public BondWindowTest, public ::testing::WithParamInterface<Member> {
 protected:
  void Close() override { w.reset(); }
  const Member& M() const { return GetParam(); }
  TPagedQueryForm& Open() {
    w.reset(M().create());
    return *w;
  }
  // The member's table with n rows of participant 101 on the server's day.
  void Rows(int n, const std::function<void(int, std::map<std::string, AnsiString>&)>& f = {}) {
    exsim::Table t = sim->GetTable(M().table);
    t.rows.clear();
    for (int i = 0; i < n; ++i) {
      std::map<std::string, AnsiString> v = {{"PARTICIPANT", "101"}, {M().dateColumn, "20240103"},
                                             {"KIND", AnsiString(M().command).substr(9, 1)},
                                             {"BONDID", "019001"}, {"SB_NO", std::to_string(i)},
                                             {"ORDERNO", std::to_string(i)}};
      if (f) f(i, v);
      std::vector<AnsiString> row;
      for (const std::string& c : t.columns) row.push_back(v.count(c) ? v[c] : AnsiString());
      t.rows.push_back(row);
    }
    sim->SetTable(M().table, exsim::TableText(t));
  }
  void Click(const char* name) {
    auto* b = w->findChild<TbsSkinButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    EXPECT_TRUE(traderinput::Click(b));
  }
  AnsiString LastCmd() { return sim->Requests().back().cmd; }
  int ColumnOf(const char* field) {
    std::vector<AnsiString> names;
    int key = 0;
    w->Grid->GetFieldNames(names, key);
    for (size_t c = 0; c < names.size(); ++c)
      if (names[c] == field) return w->Grid->GridColumnOf(static_cast<int>(c) + 1);
    return -1;
  }
  // The request tail after the member's fixed head: participant~security~start~end~[status~].
  AnsiString Tail(const AnsiString& participant, const AnsiString& security) {
    AnsiString t = participant + "~" + security + "~20240103~20240103~";
    return AnsiString(M().command).substr(0, 4) == "3205" ? t + "~" : t;
  }

  std::unique_ptr<TPagedQueryForm> w;
};

// The caption, the one visible condition (and the award query's dates), the offered products
// whatever the category, and the request text for a security and for a picked participant.
TEST_P(AuctionQuery, ConditionsAndRequestText) {
  for (const char* role : {"Z", "M"}) {
    SCOPED_TRACE(role);
    if (AnsiString(role) == "M") Start("muser", "M");
    Rows(2);
    TPagedQueryForm& f = Open();
    EXPECT_EQ(f.Caption(), M().caption);
    for (const QueryCondition& c : f.Conditions->Conditions()) {
      const bool date = c.name == "DATE_START" || c.name == "DATE_END";
      EXPECT_EQ(f.Conditions->Control(c.name)->isVisibleTo(&f), c.name == "BOND_ID" || (date && M().datesShown))
          << c.name;
    }
    TbsSkinComboBox* codes = f.Conditions->Combo("BOND_ID");
    const std::vector<AnsiString> offered = {"全部证券", "019001", "060001", "122001", "210001"};
    EXPECT_EQ(codes->Items.Strings(), offered);
    f.Conditions->Combo("BOND_TYPE")->SetItemIndex(1);
    EXPECT_EQ(codes->Items.Strings(), offered);
    Click("BtnQuery");
    EXPECT_EQ(LastCmd(), M().command + Tail("", ""));
    codes->SetItemIndex(1);
    TbsSkinComboBox* party = f.Conditions->Combo("NAME_COMPANY");
    ASSERT_EQ(party->Items.Strings(), (std::vector<AnsiString>{"全部债券交易参与人", "[101]东方证券交易商", "[102]南山银行"}));
    // The user's own participant for Z (the server refuses another), another one for M.
    const bool m = AnsiString(role) == "M";
    party->SetItemIndex(m ? 2 : 1);
    Click("BtnQuery");
    EXPECT_EQ(LastCmd(), M().command + Tail(m ? "102" : "101", "019001"));
    EXPECT_EQ(f.TotalRecords, m ? 0 : 2);
    for (const auto& b : (*quiet)->Boxes()) ADD_FAILURE() << b.text;
  }
}

// Codes shown by their captions, reserved characters of a caption kept as text.
TEST_P(AuctionQuery, CodesShownByCaption) {
  Rows(1, [](int, std::map<std::string, AnsiString>& v) {
    v["DIR"] = "S";
    v["WAY"] = "1";
    v["SETTLE"] = "2";
    v["STATUS"] = "3";
    v["ISNICKED"] = "N";
  });
  TPagedQueryForm& f = Open();
  Click("BtnQuery");
  ASSERT_EQ(f.Grid->ShownCount, 1);
  auto cell = [&](const char* field) { return f.Grid->GetCell(ColumnOf(field), 1); };
  EXPECT_EQ(cell("DIR"), "卖出");
  EXPECT_EQ(cell("WAY"), "单一主体中标");
  EXPECT_EQ(cell("SETTLE"), "RTGS");
  const AnsiString command = AnsiString(M().command).substr(0, 4);
  if (command == "3205") { EXPECT_EQ(cell("STATUS"), "已成交"); }
  if (command == "3206") {
    EXPECT_EQ(cell("STATUS"), "未中标&待定<复核>");
    EXPECT_EQ(cell("ISNICKED"), "否");
  }
}

// Pages of 31 records; a failed page is shown once and leaves the page number where it was.
TEST_P(AuctionQuery, PagingAndFailedPage) {
  Rows(31);
  TPagedQueryForm& f = Open();
  EXPECT_EQ(f.Paging->LabelPage->Caption(), "第1页/共0页");
  Click("BtnQuery");
  EXPECT_EQ(f.Paging->LabelPage->Caption(), "第1页/共2页");
  EXPECT_TRUE(f.Paging->BtnNextPage->isEnabled());
  Click("BtnNextPage");
  EXPECT_EQ(f.Grid->ShownCount, 1);
  EXPECT_EQ(f.Paging->LabelPage->Caption(), "第2页/共2页");
  Click("BtnLastPage");
  sim->RegisterCommand(AnsiString(M().command).substr(0, 4) + "2",
                       [](exsim::Call&) { return exsim::Reply::AppError("E1", "page failed"); });
  ScopedMessageRecorder boxes;
  Click("BtnNextPage");
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_NE(boxes->Boxes()[0].text.find("page failed"), AnsiString::npos);
  EXPECT_EQ(f.CurrentPage, 1);
  EXPECT_EQ(f.Paging->LabelPage->Caption(), "第1页/共0页");
  EXPECT_EQ(f.Paging->RecordsCount->Caption(), "查询到0条记录");
  EXPECT_TRUE(f.Grid->IsEmpty());
}

// The dates: the award query refuses a start after the end; the others send the day of the
// last reset, also after the server's clock has moved on.
TEST_P(AuctionQuery, DatesOfTheQuery) {
  TPagedQueryForm& f = Open();
  ServerDateTime = "2024-01-04 00:00:01";
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), M().command + Tail("", ""));
  if (M().datesShown) {
    ScopedMessageRecorder boxes;
    f.Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 5));
    const size_t sent = sim->Requests().size();
    Click("BtnQuery");
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"结束日期不能早于起始日期"});
    EXPECT_EQ(sim->Requests().size(), sent);
  }
  Click("BtnReset");
  Click("BtnQuery");
  AnsiString tail = Tail("", "");
  for (size_t at; (at = tail.find("20240103")) != AnsiString::npos;) tail.replace(at, 8, "20240104");
  EXPECT_EQ(LastCmd(), M().command + tail);
}

// The export fetches every record and leaves the page shown as it was.
TEST_P(AuctionQuery, Export) {
  Rows(31);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  TPagedQueryForm& f = Open();
  auto* dialog = new PresetDialog;
  dialog->answer = ToGbk(dir.path()) + "/all";
  f.SaveDialog1.reset(dialog);
  Click("BtnQuery");
  ScopedMessageRecorder boxes;
  Click("BtnExport");
  SetFileOpener(old);
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"导出成功!"});
  EXPECT_EQ(f.Paging->LabelPage->Caption(), "第1页/共2页");
  EXPECT_EQ(f.Grid->ShownCount, 30);
  const AnsiString csv = ReadFile(dir.filePath(QStringLiteral("all.csv")).toStdString());
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 32);
}

INSTANTIATE_TEST_SUITE_P(Members, AuctionQuery, ::testing::ValuesIn(kMembers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
