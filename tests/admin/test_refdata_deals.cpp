// The deal detail query (3004) through its controls, against the exchange simulator: the
// request per condition, the captions and the settlement columns, the checks and the pages.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

#include "BaseData.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "PresetDialog.h"
#include "SecurityInfo.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "commands.h"
#include "exsim.h"
#include "frmDealQueryForm.h"
#include "gbk.h"
#include "tables.h"
#include "window_sim.h"
#include "trader_input.h"

namespace {

class DealQuery : public ::testing::Test {
 protected:
  void SetUp() override { Start("zuser", "Z"); }
  void Start(const char* user, const char* role) {
    TearDown();
    sim = StartWindowSim(user, quiet, [this](exsim::Server& s) {
      kit = exsim::RegisterKitCommands(s);
      kit->participants = "101~东方证券交易商~M^102~南山银行~ ^107~同名证券~M^105~同名证券~N^ALL~全部~";
      kit->auctionParticipants = "T10102~李四 ^T10101~张三^ALL~全部";
    });
    InitData.UserRole() = role;
    InitData.ParticipantInfo() = sim->scenario().FindTrader(user)->participant + "~";
    InitData.BondList() =
        "019001~国债~01~Y^122001~电力~03~N^580001~权证~04~N^R00007~回购~05~N^209907~三方~10~N^130001~地方~02~N";
    // the exchange's day, the scenario's trading day: its deals of the day are the query's
    ServerDateTime = "2024-01-02 10:00:00";
    w = std::make_unique<TDealQueryForm>();
  }
  void TearDown() override {
    w.reset();
    if (sim) StopWindowSim(sim, quiet);
  }
  void Click(const char* name) {
    auto* b = w->findChild<TbsSkinButton*>(QString::fromLatin1(name));
    ASSERT_NE(b, nullptr) << name;
    EXPECT_TRUE(traderinput::Click(b));
  }
  AnsiString LastCmd() { return sim->TradersRequests().back().cmd; }
  // The participant's sides of the scenario's deals of the day that match.
  int Sides(const AnsiString& participant, const std::function<bool(const exsim::ScenarioDeal&, bool buying)>& match =
                                               [](const exsim::ScenarioDeal&, bool) { return true; }) {
    int n = 0;
    for (const exsim::ScenarioDeal& d : sim->scenario().deals)
      for (const bool buying : {true, false})
        n += (buying ? d.buyer : d.seller) == participant && match(d, buying);
    return n;
  }
  // The participant's sides of the connect deals the scenario states (one row a side under the
  // deal's number, a row's trader the other side's) that match the security, the own trader and
  // account and the counterparty, each where given.
  int ConnectSides(const AnsiString& participant, const AnsiString& code = "", const AnsiString& trader = "",
                   const AnsiString& account = "", const AnsiString& rival = "") {
    const exsim::Table& t = sim->scenario().tables.at("otodealdetails");
    std::map<AnsiString, std::vector<const exsim::Row*>> byNumber;
    for (const exsim::Row& row : t.rows) byNumber[t.Value(row, "NO")].push_back(&row);
    int n = 0;
    for (const auto& [number, rows] : byNumber) {
      if (rows.size() != 2) continue;
      for (const bool first : {true, false}) {
        const exsim::Row& mine = *rows[first ? 0 : 1];
        const exsim::Row& theirs = *rows[first ? 1 : 0];
        n += t.Value(mine, "PARTICIPANT") == participant && (code.empty() || t.Value(mine, "BOND") == code) &&
             (trader.empty() || t.Value(theirs, "TRADER") == trader) &&
             (account.empty() || t.Value(mine, "BACNT") == account) &&
             (rival.empty() || t.Value(mine, "RIVALID") == rival);
      }
    }
    return n;
  }
  AnsiString Cell(const char* field, int row) {
    std::vector<AnsiString> names;
    int key = 0;
    w->Grid->GetFieldNames(names, key);
    const int c = static_cast<int>(std::find(names.begin(), names.end(), field) - names.begin()) + 1;
    return w->Grid->GetCell(w->Grid->GridColumnOf(c), row);
  }
  void Choose(const char* combo, const AnsiString& item) {
    TbsSkinComboBox* box = w->Conditions->Combo(combo);
    box->SetItemIndex(box->Items.IndexOf(item));
    ASSERT_EQ(box->Text(), item);
  }
  std::unique_ptr<exsim::Server> sim;
  std::shared_ptr<exsim::KitSettings> kit;
  std::unique_ptr<ScopedMessageRecorder> quiet;
  std::unique_ptr<TDealQueryForm> w;
};

// The request carries "0" and the own participant for every role, then the conditions; a
// trader or counterparty picked from the lists sends its own ID, also where two participants
// share a name.
TEST_F(DealQuery, RequestTextPerCondition) {
  EXPECT_EQ(w->Conditions->Combo("TRADER")->Items.Strings(),
            (std::vector<AnsiString>{"全部交易员", "[T10101]张三", "[T10102]李四"}));
  EXPECT_EQ(w->Conditions->Combo("BOND_ID")->Items.Strings(),
            (std::vector<AnsiString>{"全部证券", "019001", "122001", "130001"}));
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), "30041~30~0~101~0~~20240102~20240102~~~~");
  EXPECT_EQ(w->TotalRecords, Sides("101") + ConnectSides("101"));
  Choose("TRADER", "[T10102]李四");
  Choose("RIVAL", "[105]同名证券");
  w->Conditions->Combo("ACCOUNTID")->SetText("A101000001");
  Choose("BOND_ID", "130001");
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), "30041~30~0~101~0~130001~20240102~20240102~A101000001~T10102~105~");
  EXPECT_TRUE(w->Grid->IsEmpty());
  // 张三's deals of 019001 with 102 on the account
  Choose("TRADER", "[T10101]张三");
  Choose("BOND_ID", "019001");
  Choose("RIVAL", "[102]南山银行");
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), "30041~30~0~101~0~019001~20240102~20240102~A101000001~T10101~102~");
  const int dealt = Sides("101", [](const exsim::ScenarioDeal& d, bool buying) {
    return d.code == "019001" && (buying ? d.buyTrader + d.buyAccount + d.seller : d.sellTrader + d.sellAccount + d.buyer) ==
                                     "T10101A101000001102";
  });
  ASSERT_GT(dealt, 1);
  EXPECT_EQ(w->TotalRecords, dealt + ConnectSides("101", "019001", "T10101", "A101000001", "102"));
  Click("BtnReset");
  EXPECT_EQ(w->Conditions->Combo("TRADER")->Text(), "全部交易员");
  EXPECT_EQ(w->Conditions->Combo("ACCOUNTID")->Text(), kQueryPrompt);

  Start("muser", "M");
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), "30041~30~0~102~0~~20240102~20240102~~~~");
  EXPECT_EQ(w->TotalRecords, Sides("102") + ConnectSides("102"));  // the day's deals of participant 102
  for (const auto& b : (*quiet)->Boxes()) ADD_FAILURE() << b.text;
}

// Codes by their captions; at the exchange's place (中央结算) neither speed nor day, elsewhere "T+"
// and the speed with the settlement day it names (the trading day 2024-01-02): the firm's sides of three
// of the scenario's deals of the day (each the only one of its security at its price).
TEST_F(DealQuery, CaptionsAndSettlementColumns) {
  Click("BtnQuery");
  struct Case {
    const char* code;
    double price;
    // DIR, QUOTE_TYPE, SETTLEMODE, ABSTGPLACE, ABSPRICE, ABSSPEED, ABSSETTLEDATE
    std::vector<AnsiString> shown;
  } cases[] = {
      // bought on a firm quote, net, at the central depository (T+0 in the record)
      {"019101", 100.1850, {"买入", "确定报价", "净额结算", "中央结算", "净价", "", ""}},
      // sold on an RFQ's answer, gross (RTGS), there (T+1 in the record)
      {"102101", 100.0650, {"卖出", "询价成交", "RTGS", "中央结算", "净价", "", ""}},
      // sold in an agreement trade at 上海清算 T+0, the day the settlement date
      {"155001", 100.6157, {"卖出", "协议交易", "净额结算", "上海清算", "净价", "T+0", "2024-01-02"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    int row = -1;
    for (int r = 1; r <= w->Grid->ShownCount; ++r)
      if (Cell("BOND_ID", r) == c.code && std::fabs(std::atof(Cell("DEAL_PRICE", r).c_str()) - c.price) < 0.00005) row = r;
    ASSERT_GT(row, 0);
    std::vector<AnsiString> shown;
    for (const char* f : {"DIR", "QUOTE_TYPE", "SETTLEMODE", "ABSTGPLACE", "ABSPRICE", "ABSSPEED", "ABSSETTLEDATE"})
      shown.push_back(Cell(f, row));
    EXPECT_EQ(shown, c.shown);
  }
}

// The account check and the date order refuse before any request; the account is sent as
// typed, blanks included.
TEST_F(DealQuery, ChecksAndAccountField) {
  struct Case {
    AnsiString account;
    QDate start;
    AnsiString message;  // empty: sent
    AnsiString field;
  } cases[] = {{"A10100000", QDate(2024, 1, 2), "请输入10或者11位成交账户!", ""},
               {"A1010000011X", QDate(2024, 1, 2), "请输入10或者11位成交账户!", ""},
               {" A101000001", QDate(2024, 1, 2), "", " A101000001"},
               {"A101000001", QDate(2024, 1, 2), "", "A101000001"},
               {"全部账户", QDate(2024, 1, 2), "请输入10或者11位成交账户!", ""},
               {"全部账户  ", QDate(2024, 1, 2), "", ""},
               {"   ", QDate(2024, 1, 2), "", ""},
               {kQueryPrompt + "  ", QDate(2024, 1, 2), "账户输入不合法，请重新输入", ""},
               {"A1010~00001", QDate(2024, 1, 2), "存在非法字符~，请重新输入", ""},
               {"", QDate(2024, 1, 3), "结束日期不能早于起始日期", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    w->Conditions->Combo("ACCOUNTID")->SetText(c.account);
    w->Conditions->Date("DATE_START")->SetDate(c.start);
    ScopedMessageRecorder boxes;
    const size_t sent = sim->TradersRequests().size();
    Click("BtnQuery");
    if (c.message.empty()) {
      EXPECT_EQ(LastCmd(), "30041~30~0~101~0~~20240102~20240102~" + c.field + "~~~");
    } else {
      EXPECT_EQ(sim->TradersRequests().size(), sent);
      ASSERT_EQ(boxes->Boxes().size(), 1u);
      EXPECT_EQ(boxes->Boxes()[0].text, c.message);
    }
  }
}

// 30 and 31 deals; the next page; the export of every deal leaves the page as it was.
TEST_F(DealQuery, PagesExportAndEnter) {
  exsim::Table t = sim->GetTable("dealdetails");
  // a row of the firm's: a side of one of the scenario's deals
  const auto own = std::find_if(t.rows.begin(), t.rows.end(), [&](const auto& r) { return t.Value(r, "PARTICIPANT") == "101"; });
  ASSERT_NE(own, t.rows.end());
  const std::vector<AnsiString> model = *own;
  t.rows.clear();
  for (int i = 0; i < 31; ++i) {
    t.rows.push_back(model);
    t.rows.back()[t.Column("NO_DEAL")] = std::to_string(70000 + i);
  }
  sim->SetTable("dealdetails", exsim::TableText(t));
  Click("BtnQuery");
  EXPECT_EQ(w->PageCount, 2);
  Click("BtnNextPage");
  EXPECT_EQ(LastCmd(), "30042~30~0~101~0~~20240102~20240102~~~~");
  EXPECT_EQ(w->Grid->ShownCount, 1);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  auto* dialog = new PresetDialog;
  dialog->answer = ToGbk(dir.path()) + "/all";
  w->SaveDialog1.reset(dialog);
  ScopedMessageRecorder boxes;
  Click("BtnExport");
  SetFileOpener(old);
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, "导出成功!");
  EXPECT_EQ(w->Paging->LabelPage->Caption(), "第2页/共2页");

}

}  // namespace
