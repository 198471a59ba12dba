// The four auction queries through their controls, opened from the menu of a logged-in
// terminal: the reservation and declaration queries (3205 by kind), the award query (3204) and the bid query
// (3206) as one table of cases.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <vector>

#include "Frmauctionfuturequery.h"
#include "Frmauctioninfoquery.h"
#include "PresetDialog.h"
#include "XmlGrid.h"
#include "bond_terminal.h"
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
  const char* menu;  // the menu item that opens it
};

const Member kMembers[] = {
    {"Future", "竞买预约查询", "auctions", "32051~30~0~", "AUCTION_DATE", false, "AUCTIONFUTUREQUERY"},
    {"Info", "竞买申报查询", "auctions", "32051~30~1~", "QUOTE_DATE", false, "AUCTIONINFOQUERY"},
    {"Nego", "竞买中标查询", "auctionawards", "32041~30~", "QUOTE_DATE", true, "AUCTIONQUERY"},
    {"Quote", "竞买应价申报查询", "auctionbids", "32061~30~", "SB_DATE", false, "AUCTIONQUOTEQUERY"},
};

class AuctionQuery : public BondTerminalTest, public ::testing::WithParamInterface<Member> {
 protected:
  const Member& M() const { return GetParam(); }
  // The member's query from the menu of the trader's terminal (the trader before logged out).
  TPagedQueryForm& Open(const char* user = "zuser", const char* pwd = "zpass") {
    if (form) LogOut();
    LogIn(user, pwd);
    w = HasFatalFailure() ? nullptr : BondTerminalTest::Open<TPagedQueryForm>(M().menu);
    if (!w) throw std::runtime_error(std::string("no window of ") + M().menu);
    return *w;
  }
  // The member's table with n rows of participant 101 on the exchange's day.
  void Rows(int n, const std::function<void(int, std::map<std::string, AnsiString>&)>& f = {}) {
    exsim::Table t = sim->GetTable(M().table);
    t.rows.clear();
    for (int i = 0; i < n; ++i) {
      std::map<std::string, AnsiString> v = {{"PARTICIPANT", "101"}, {M().dateColumn, Day()},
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
  void Click(const char* name) { EXPECT_TRUE(Press(w, name)) << name; }
  AnsiString LastCmd() const { return LastSent(AnsiString(M().command).substr(0, 4).c_str()); }
  int ColumnOf(const char* field) { return GridColumnOfField(w->Grid, field); }
  // The request tail after the member's fixed head: participant~security~start~end~[status~].
  AnsiString Tail(const AnsiString& participant, const AnsiString& security) {
    AnsiString t = participant + "~" + security + "~" + Day() + "~" + Day() + "~";
    return AnsiString(M().command).substr(0, 4) == "3205" ? t + "~" : t;
  }

  TPagedQueryForm* w = nullptr;
};

// The caption, the one visible condition (and the award query's dates), the offered products,
// and the request text for a security, answered with the rows of the trader's firm or, for the
// market's administrator, of every firm.
TEST_P(AuctionQuery, ConditionsAndRequestText) {
  for (const char* role : {"Z", "M"}) {
    SCOPED_TRACE(role);
    const bool m = AnsiString(role) == "M";
    // One row of 101's, one of 102's.
    Rows(2, [](int i, std::map<std::string, AnsiString>& v) { v["PARTICIPANT"] = i ? "102" : "101"; });
    TPagedQueryForm& f = m ? Open("muser", "mpass") : Open();
    EXPECT_EQ(f.Caption(), M().caption);
    for (const QueryCondition& c : f.Conditions->Conditions()) {
      const bool date = c.name == "DATE_START" || c.name == "DATE_END";
      EXPECT_EQ(f.Conditions->Control(c.name)->isVisibleTo(&f), c.name == "BOND_ID" || (date && M().datesShown))
          << c.name;
    }
    TbsSkinComboBox* codes = f.Conditions->Combo("BOND_ID");
    // The scenario's securities of the products 01, 03, 06 and 21, by code.
    const std::vector<AnsiString> offered = {"全部证券", "019001", "019002", "019101", "122001", "127001",
                                             "128001", "132001", "136001", "210001"};
    EXPECT_EQ(codes->Items.Strings(), offered);
    Click("BtnQuery");
    EXPECT_EQ(LastCmd(), M().command + Tail("", ""));
    Choose(codes, "019001");
    // No participant is sent: the exchange takes the session's, a trader of 101 finds his
    // firm's row, the market's administrator both.
    Click("BtnQuery");
    EXPECT_EQ(LastCmd(), M().command + Tail("", "019001"));
    EXPECT_EQ(f.TotalRecords, m ? 2 : 1);
    for (const auto& b : quiet->Boxes()) ADD_FAILURE() << b.text;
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
  // The exchange's clock moves on to the next day.
  const std::string next = sim->Clock().DayIso(1);
  AnsiString nextDay = next;
  nextDay.erase(std::remove(nextDay.begin(), nextDay.end(), '-'), nextDay.end());
  sim->Push(2000, nextDay + "000001");
  ASSERT_TRUE(Until([&] { return ServerDateTime.substr(0, 10) == next; }));
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), M().command + Tail("", ""));
  if (M().datesShown) {
    ScopedMessageRecorder boxes;
    TypeDay(f.Conditions->Date("DATE_START"), sim->Clock().DayIso(2));
    const size_t sent = sim->RequestsStartingWith(M().command).size();
    Click("BtnQuery");
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"结束日期不能早于起始日期"});
    EXPECT_EQ(sim->RequestsStartingWith(M().command).size(), sent);
  }
  Click("BtnReset");
  Click("BtnQuery");
  AnsiString tail = Tail("", "");
  for (size_t at; (at = tail.find(Day())) != AnsiString::npos;) tail.replace(at, 8, nextDay);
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
