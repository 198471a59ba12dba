// The trader limit query, opened from the trader list of the logged-in terminal's menu: the
// products of the condition, the client-side filter, the message when nothing is set, reset, and
// the trader list's hand-over.
#include <QPointer>

#include <fstream>
#include <string>
#include <vector>

#include "Controls.h"
#include "Frmtradermanage.h"
#include "admin_terminal.h"
#include "frmTraderLimitQueryForm.h"
#include "grid_input.h"
#include "trader_input.h"

namespace {

class LimitQuery : public AdminTerminalTest {
 protected:
  // The exchange's products in an order of their own (the scenario's, last first), as the login
  // gives them.
  void Configure(exsim::Options&) override {
    const std::string path = scenario + "/products.txt";
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && line[0] != '#') lines.push_back(line);
    in.close();
    std::ofstream out(path);
    for (auto l = lines.rbegin(); l != lines.rend(); ++l) out << *l << "\n";
  }
  // The names the condition offers: the login's products but 04 and 05, in the login's order.
  std::vector<AnsiString> Offered() const {
    std::vector<AnsiString> names;
    for (const auto& [code, name] : sim->scenario().products)
      if (code != "04" && code != "05") names.push_back(name);
    return names;
  }
  void TearDown() override {
    if (WindowManager)
      if (QWidget* w = WindowManager->GetWindow(TTraderLimitQueryForm::Key)) delete w;
    if (list) list->close();
    AdminTerminalTest::TearDown();
  }
  // Opens the limit query of trader from the trader list, as its button does.
  TTraderLimitQueryForm* FromList(const AnsiString& trader) {
    if (!list) list = Open<TTraderManageForm>("JYYGL");
    if (!list) return nullptr;
    EXPECT_TRUE(gridinput::ClickKey(list->Grid, trader));
    EXPECT_TRUE(traderinput::Click(list->Button("TeButton2")));  // 限额查询
    return qobject_cast<TTraderLimitQueryForm*>(WindowManager->GetWindow(TTraderLimitQueryForm::Key));
  }
  std::vector<AnsiString> Shown(TTraderLimitQueryForm* w) {
    std::vector<AnsiString> out;
    for (int r = w->Grid->FirstDataRow; r < w->Grid->FirstDataRow + w->Grid->ShownCount; ++r)
      out.push_back(w->Grid->GetCell(1, r) + "/" + w->Grid->GetCell(3, r));
    return out;
  }
  QPointer<TTraderManageForm> list;
};

TEST_F(LimitQuery, OpensForTheChosenTraderFiltersAndResets) {
  TTraderLimitQueryForm* w = FromList("T10101");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(LastCmd("3027"), "3027" + me->participant);
  ASSERT_GT(sim->scenario().products.front().first, sim->scenario().products.back().first);  // not by code
  EXPECT_EQ(w->PRODUCTNAME->Items.Strings(), Offered());
  EXPECT_TRUE(w->TRADERID->isEnabled());
  EXPECT_EQ(Shown(w), (std::vector<AnsiString>{"T10101/01", "T10101/03"}));
  w->PRODUCTNAME->SetText("企业债");
  ASSERT_TRUE(traderinput::Click(w->Button("btn_Query")));
  EXPECT_EQ(Shown(w), (std::vector<AnsiString>{"T10101/03"}));
  w->TRADERID->SetText("");
  w->PRODUCTNAME->SetItemIndex(-1);
  ASSERT_TRUE(traderinput::Click(w->Button("btn_Query")));
  EXPECT_EQ(w->Grid->ShownCount, 3);  // the participant's rows only
  ASSERT_TRUE(traderinput::Click(w->Button("btn_Clear")));
  EXPECT_EQ(w->TRADERID->Text(), "T10101");
  EXPECT_EQ(w->PRODUCTNAME->Text(), "");
  EXPECT_EQ(w->Grid->ShownCount, 3);  // not filtered again
  // Opened for another trader while open: loaded again for him.
  const size_t sent = sim->RequestsStartingWith("3027").size();
  EXPECT_EQ(FromList("T10103"), w);
  EXPECT_GT(sim->RequestsStartingWith("3027").size(), sent);
  EXPECT_EQ(Shown(w), (std::vector<AnsiString>{"T10103/01"}));
  EXPECT_EQ(w->FShownTraderId, "T10103");
  EXPECT_TRUE(Texts().empty());
}

TEST_F(LimitQuery, ATraderWithoutLimitsGetsTheMessageOnQueryOnly) {
  TTraderLimitQueryForm* w = FromList("T10104");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Grid->ShownCount, 0);
  EXPECT_TRUE(Texts().empty());
  ASSERT_TRUE(traderinput::Click(w->Button("btn_Query")));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"没有对交易员T10104设置限额!"});
}

TEST_F(LimitQuery, RecordsOfAWrongLengthAreDroppedAndTypeZCannotChangeTheTrader) {
  Start("zuser");
  sim->RegisterCommand("3027", [](exsim::Call&) {
    return exsim::Reply::Text("T10101~张三~01~国债~1~0~1~0~1~0^T10101~张三~02~地方~1~0~1~0~1^"
                              "T10101~张三~03~企业债~1~0~1~0~1~0~9");
  }, "QueryServlet");
  TTraderLimitQueryForm* w = FromList("T10101");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->TRADERID->isEnabled());
  EXPECT_EQ(Shown(w), (std::vector<AnsiString>{"T10101/01"}));
}

}  // namespace
