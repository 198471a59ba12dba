// The deal detail query (3004) through its controls, against the exchange simulator: the
// request per condition, the captions and the settlement columns, the checks and the pages.
#include <gtest/gtest.h>

#include <QTemporaryDir>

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
    ServerDateTime = "2024-01-03 10:00:00";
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
  AnsiString LastCmd() { return sim->Requests().back().cmd; }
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
  EXPECT_EQ(LastCmd(), "30041~30~0~101~0~~20240103~20240103~~~~");
  EXPECT_EQ(w->TotalRecords, 3);
  Choose("TRADER", "[T10102]李四");
  Choose("RIVAL", "[105]同名证券");
  w->Conditions->Combo("ACCOUNTID")->SetText("A101000001");
  Choose("BOND_ID", "130001");
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), "30041~30~0~101~0~130001~20240103~20240103~A101000001~T10102~105~");
  EXPECT_TRUE(w->Grid->IsEmpty());
  Choose("RIVAL", "[102]南山银行");
  Click("BtnQuery");
  EXPECT_EQ(w->TotalRecords, 1);
  Click("BtnReset");
  EXPECT_EQ(w->Conditions->Combo("TRADER")->Text(), "全部交易员");
  EXPECT_EQ(w->Conditions->Combo("ACCOUNTID")->Text(), kQueryPrompt);

  Start("muser", "M");
  Click("BtnQuery");
  EXPECT_EQ(LastCmd(), "30041~30~0~102~0~~20240103~20240103~~~~");
  EXPECT_EQ(w->TotalRecords, 0);  // the day's deals of participant 102 are none
  for (const auto& b : (*quiet)->Boxes()) ADD_FAILURE() << b.text;
}

// Codes by their captions; the place of code "1" shows no settlement speed or date, another
// place "T+" and the speed, a blank speed as empty.
TEST_F(DealQuery, CaptionsAndSettlementColumns) {
  Click("BtnQuery");
  std::map<AnsiString, std::vector<AnsiString>> shown;
  for (int r = 1; r <= 3; ++r)
    for (const char* f : {"DIR", "QUOTE_TYPE", "SETTLEMODE", "ABSTGPLACE", "ABSPRICE", "ABSSPEED", "ABSSETTLEDATE"})
      shown[Cell("NO_DEAL", r)].push_back(Cell(f, r));
  EXPECT_EQ(shown["60001"], (std::vector<AnsiString>{"买入", "确定报价成交", "净额结算", "中央结算", "净价", "", ""}));
  EXPECT_EQ(shown["60002"][5], "T+1");
  EXPECT_EQ(shown["60002"][6], "20240104");
  EXPECT_EQ(shown["60002"][0], "卖出");
  EXPECT_EQ(shown["60003"][5], "");
  EXPECT_EQ(shown["60003"][6], "20240103");
}

// The account check and the date order refuse before any request; the account is sent as
// typed, blanks included.
TEST_F(DealQuery, ChecksAndAccountField) {
  struct Case {
    AnsiString account;
    QDate start;
    AnsiString message;  // empty: sent
    AnsiString field;
  } cases[] = {{"A10100000", QDate(2024, 1, 3), "请输入10或者11位成交账户!", ""},
               {"A1010000011X", QDate(2024, 1, 3), "请输入10或者11位成交账户!", ""},
               {" A101000001", QDate(2024, 1, 3), "", " A101000001"},
               {"A101000001", QDate(2024, 1, 3), "", "A101000001"},
               {"全部账户", QDate(2024, 1, 3), "请输入10或者11位成交账户!", ""},
               {"全部账户  ", QDate(2024, 1, 3), "", ""},
               {"   ", QDate(2024, 1, 3), "", ""},
               {kQueryPrompt + "  ", QDate(2024, 1, 3), "账户输入不合法，请重新输入", ""},
               {"A1010~00001", QDate(2024, 1, 3), "存在非法字符~，请重新输入", ""},
               {"", QDate(2024, 1, 4), "结束日期不能早于起始日期", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    w->Conditions->Combo("ACCOUNTID")->SetText(c.account);
    w->Conditions->Date("DATE_START")->SetDate(c.start);
    ScopedMessageRecorder boxes;
    const size_t sent = sim->Requests().size();
    Click("BtnQuery");
    if (c.message.empty()) {
      EXPECT_EQ(LastCmd(), "30041~30~0~101~0~~20240103~20240103~" + c.field + "~~~");
    } else {
      EXPECT_EQ(sim->Requests().size(), sent);
      ASSERT_EQ(boxes->Boxes().size(), 1u);
      EXPECT_EQ(boxes->Boxes()[0].text, c.message);
    }
  }
}

// 30 and 31 deals; the next page; the export of every deal leaves the page as it was.
TEST_F(DealQuery, PagesExportAndEnter) {
  exsim::Table t = sim->GetTable("dealdetails");
  const std::vector<AnsiString> model = t.rows.at(0);
  t.rows.clear();
  for (int i = 0; i < 31; ++i) {
    t.rows.push_back(model);
    t.rows.back()[t.Column("NO_DEAL")] = std::to_string(70000 + i);
  }
  sim->SetTable("dealdetails", exsim::TableText(t));
  Click("BtnQuery");
  EXPECT_EQ(w->PageCount, 2);
  Click("BtnNextPage");
  EXPECT_EQ(LastCmd(), "30042~30~0~101~0~~20240103~20240103~~~~");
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
