// The trader limit management, opened from the trader list of the logged-in terminal's menu, and
// its dialog: the load and the whole-list save as 1060, the dialog's checks in their order, the
// add and delete refusals, the unsaved-changes question and a row whose names hold markup.
#include <QPointer>

#include "Controls.h"
#include "Frmlimitmanage.h"
#include "Frmtradermanage.h"
#include "TextFields.h"
#include "XmlGrid.h"
#include "admin_terminal.h"
#include "trader_input.h"
#include "grid_input.h"
#include "modal.h"
#include "scenario_copy.h"

namespace {

class LimitManage : public AdminTerminalTest {
 protected:
  void TearDown() override {
    limit.reset();
    if (WindowManager)
      for (const char* key : {TLimitManageForm::Key, TTraderLimitAddForm::AddKey, TTraderLimitAddForm::UpdateKey})
        if (QWidget* w = WindowManager->GetWindow(key)) delete w;
    if (list) list->close();
    AdminTerminalTest::TearDown();
  }
  // Opens the limits of trader from the trader list's 限额设置.
  TLimitManageForm* Open(const AnsiString& trader) {
    if (!list) list = AdminTerminalTest::Open<TTraderManageForm>("JYYGL");
    if (!list) return nullptr;
    EXPECT_TRUE(gridinput::ClickKey(list->Grid, trader));
    EXPECT_TRUE(traderinput::Click(list->Button("TeButton3")));  // 限额设置
    return qobject_cast<TLimitManageForm*>(WindowManager->GetWindow(TLimitManageForm::Key));
  }
  // The three limits typed into the dialog's fields.
  static void TypeLimits(TTraderLimitAddForm& d, const char* buy, const char* sell, const char* rest) {
    traderinput::TypeAndLeave(d.BUYLIMIT, buy);
    traderinput::TypeAndLeave(d.SELLLIMIT, sell);
    traderinput::TypeAndLeave(d.REST, rest);
  }
  // The dialog, each time it comes up, gets the three limits and its 确定.
  void Answer(const char* buy, const char* sell, const char* rest) {
    limit = std::make_unique<testmodal::InModal<TTraderLimitAddForm>>([this, buy, sell, rest](TTraderLimitAddForm& d) {
      dialogs.push_back(ToGbk(d.windowTitle()));
      seen = GroupBoxToRecordText(d);
      TypeLimits(d, buy, sell, rest);
      EXPECT_TRUE(traderinput::Click(d.btn_commit));
    });
  }
  static AnsiString GroupBoxToRecordText(TTraderLimitAddForm& d) {
    AnsiString r;
    for (TbsSkinEdit* e : {d.TRADERID, d.TRADERNAME, d.PRODUCTID, d.PRODUCTNAME, d.BUYSUM, d.SELLSUM, d.NETSUM})
      r += e->Text() + "|";
    return r;
  }
  AnsiString Cell(TLimitManageForm* w, const AnsiString& product, const char* field) {
    const int at = w->FindRow(product);
    return at < 0 ? "?" : GetRootAttribute(w->Rows()[at], field, "?");
  }
  QPointer<TTraderManageForm> list;
  std::unique_ptr<testmodal::InModal<TTraderLimitAddForm>> limit;
  std::vector<AnsiString> dialogs;
  AnsiString seen;
};

TEST_F(LimitManage, LoadedForTheTraderAndSavedWholeAs1060) {
  TLimitManageForm* w = Open("T10101");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(LastCmd("3028"), "3028T10101");
  EXPECT_EQ(w->TRADERID->Text(), "T10101");
  EXPECT_FALSE(w->TRADERID->isEnabled());
  ASSERT_EQ(w->Rows().size(), 2u);
  EXPECT_EQ(Cell(w, "03", "BUYLIMIT"), "600");
  // The products without 04 and 05.
  std::vector<AnsiString> items;
  for (int i = 0; i < w->PRODUCTNAME->Items.Count(); ++i) items.push_back(w->PRODUCTNAME->Items[i]);
  EXPECT_EQ(std::count(items.begin(), items.end(), "权证"), 0);
  EXPECT_EQ(std::count(items.begin(), items.end(), "质押式回购"), 0);
  EXPECT_FALSE(w->Modified());
  // A third product added through the dialog: its used amounts are empty.
  w->PRODUCTNAME->SetText("地方政府债");
  EXPECT_EQ(w->PRODUCTID->Text(), "02");
  Answer("10", "20", " 5");
  EXPECT_TRUE(traderinput::Click(w->Button("TeButton2")));
  EXPECT_EQ(dialogs, std::vector<AnsiString>{"交易员限额添加"});
  EXPECT_EQ(seen, "T10101|" + sim->scenario().FindTrader("zuser")->name + "|02|地方政府债||||");
  ASSERT_EQ(w->Rows().size(), 3u);
  EXPECT_TRUE(w->Modified());
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(traderinput::Click(w->Button("btn_OK")));
  ASSERT_EQ(sim->RequestsOf("1060").size(), 1u);
  EXPECT_EQ(sim->RequestsOf("1060").back().msg, "T10101~01~1000~100~800~50~500~50~T10101~03~600~0~600~0~300~0~T10101~02~10~~20~~ 5~");
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"保存成功!"});
  EXPECT_FALSE(w->Modified());
  // Closing after the save asks nothing.
  (*boxes)->Clear();
  EXPECT_TRUE(traderinput::Click(w->Button("btn_exit")));
  EXPECT_TRUE(Texts().empty());
  EXPECT_FALSE(w->isVisible());
  // Opened again from the trader list, the limits are the three the exchange kept, the used
  // amounts its own.
  ASSERT_TRUE(Until([] { return WindowManager->GetWindow(TLimitManageForm::Key) == nullptr; }));
  TLimitManageForm* again = Open("T10101");
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->Rows().size(), 3u);
  struct Kept {
    const char *product, *buy, *buySum, *sell, *sellSum, *rest, *netSum;
  } kept[] = {{"01", "1000", "100", "800", "50", "500", "50"},
              {"03", "600", "0", "600", "0", "300", "0"},
              {"02", "10", "0", "20", "0", "5", "0"}};
  for (const Kept& k : kept) {
    SCOPED_TRACE(k.product);
    EXPECT_EQ(Cell(again, k.product, "BUYLIMIT"), k.buy);
    EXPECT_EQ(Cell(again, k.product, "BUYSUM"), k.buySum);
    EXPECT_EQ(Cell(again, k.product, "SELLLIMIT"), k.sell);
    EXPECT_EQ(Cell(again, k.product, "SELLSUM"), k.sellSum);
    EXPECT_EQ(Trim(Cell(again, k.product, "REST")), k.rest);
    EXPECT_EQ(Cell(again, k.product, "NETSUM"), k.netSum);
  }
  EXPECT_FALSE(again->Modified());
}

TEST_F(LimitManage, TheDialogsChecksInTheirOrder) {
  struct Case {
    const char *buy, *sell, *rest, *message;
  } cases[] = {
      {" ", "1", "1", "请设置买入额度!"},
      {"1", "", "1", "请设置卖出额度!"},
      {"abc", "1", "", "请设置买卖净额度!"},
      {"abc", "1", "1", "abc不是正确的数值！"},
      {"-1", "1", "1", "买入额度不能为负数!"},
      {"1", "x1", "1", "x1不是正确的数值！"},
      {"1", "-2", "1", "卖出额度不能为负数!"},
      {"1", "1", "1.5", "1.5不是正确的数值！"},
      {"1", "1", "-3", "买卖净额度不能为负数!"},
  };
  TLimitManageForm* w = Open("T10101");
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    (*boxes)->Clear();
    bool stayed = false;
    testmodal::InModal<TTraderLimitAddForm> dialog([&](TTraderLimitAddForm& d) {
      TypeLimits(d, c.buy, c.sell, c.rest);
      EXPECT_TRUE(traderinput::Click(d.btn_commit));
      stayed = d.isVisible();
      EXPECT_EQ(Texts(), std::vector<AnsiString>{c.message});
      EXPECT_TRUE(traderinput::Click(d.btn_close));
    });
    ASSERT_TRUE(gridinput::ClickKey(w->Grid, "01"));
    ASSERT_TRUE(traderinput::Click(w->Button("TeButton3")));  // 修改
    EXPECT_EQ(dialog.Times(), 1);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Texts(), std::vector<AnsiString>{c.message});
    EXPECT_EQ(Cell(w, "01", "BUYLIMIT"), "1000");
  }
}

TEST_F(LimitManage, AddRefusalsDeleteAndTheUnsavedChangesQuestion) {
  TLimitManageForm* w = Open("T10101");
  ASSERT_NE(w, nullptr);
  testmodal::InModal<TTraderLimitAddForm> dialog(
      [&](TTraderLimitAddForm& d) { EXPECT_TRUE(traderinput::Click(d.btn_close)); });
  EXPECT_TRUE(traderinput::Click(w->Button("TeButton2")));
  w->PRODUCTNAME->SetText("国债");
  EXPECT_TRUE(traderinput::Click(w->Button("TeButton2")));
  EXPECT_EQ(Texts(), (std::vector<AnsiString>{"请选择产品!", "该产品已有限额！"}));
  EXPECT_EQ(dialog.Times(), 0);
  EXPECT_FALSE(w->Modified());
  // A cancelled dialog marks the list all the same; the close button asks, No stays.
  w->PRODUCTNAME->SetText("企业债");
  (*boxes)->Clear();
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "03"));
  EXPECT_TRUE(traderinput::Click(w->Button("TeButton3")));
  EXPECT_EQ(dialog.Times(), 1);
  EXPECT_TRUE(w->Modified());
  (*boxes)->SetAnswer(MessageNo);
  EXPECT_TRUE(traderinput::Click(w->Button("btn_exit")));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"您对该交易员设置的产品限额,必须保存才能生效.您确定要退出吗?"});
  EXPECT_TRUE(w->isVisible());
  // Delete after its question; the row at the same place becomes the selection.
  (*boxes)->Clear();
  (*boxes)->SetAnswer(MessageYes);
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "01"));
  EXPECT_TRUE(traderinput::Click(w->Button("TeButton4")));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"您确定要删除吗?"});
  ASSERT_EQ(w->Rows().size(), 1u);
  EXPECT_EQ(w->SelectedKey(), "03");
  EXPECT_TRUE(traderinput::Click(w->Button("TeButton4")));
  EXPECT_TRUE(w->Rows().empty());
  // Modify and delete on the empty list do nothing; the save empties the trader's list.
  (*boxes)->Clear();
  EXPECT_TRUE(traderinput::Click(w->Button("TeButton3")));
  EXPECT_TRUE(traderinput::Click(w->Button("TeButton4")));
  EXPECT_EQ(dialog.Times(), 1);
  EXPECT_TRUE(Texts().empty());
  EXPECT_TRUE(traderinput::Click(w->Button("btn_OK")));
  ASSERT_FALSE(sim->RequestsOf("1060").empty());
  EXPECT_EQ(sim->RequestsOf("1060").back().msg, "T10101~~~~~~~");
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"保存成功!"});
  (*boxes)->Clear();
  EXPECT_TRUE(traderinput::Click(w->Button("btn_exit")));
  EXPECT_TRUE(Texts().empty());
}

// The day's limit rows of the trader name him with markup characters.
class LimitManageOfMarkup : public LimitManage {
 protected:
  void Configure(exsim::Options&) override {
    scenariocopy::EditTable(scenario, "traderlimits", [](exsim::Table& t) {
      for (auto& row : t.rows)
        if (t.Value(row, "TRADERID") == "T10101") row[t.Column("NAME")] = "A&B\"C<";
    });
  }
};

TEST_F(LimitManageOfMarkup, ModifyKeepsTheRowsNamesAndUsedAmounts) {
  TLimitManageForm* w = Open("T10101");
  ASSERT_NE(w, nullptr);
  // Right after loading, 修改 opens the first row without a click.
  Answer("7", "8", "9");
  EXPECT_TRUE(traderinput::Click(w->Button("TeButton3")));
  EXPECT_EQ(dialogs, std::vector<AnsiString>{"交易员限额修改"});
  const AnsiString first = w->SelectedKey();
  EXPECT_EQ(seen, "T10101|A&B\"C<|" + first + "|" + Cell(w, first, "PRODUCTNAME") + "|" + Cell(w, first, "BUYSUM") +
                      "|" + Cell(w, first, "SELLSUM") + "|" + Cell(w, first, "NETSUM") + "|");
  EXPECT_EQ(Cell(w, first, "BUYLIMIT"), "7");
  EXPECT_EQ(Cell(w, first, "TRADERNAME"), "A&B\"C<");
  ASSERT_EQ(w->Rows().size(), 2u);
  // A refused save keeps the list modified.
  sim->RegisterCommand("1060", [](exsim::Call&) { return exsim::Reply::AppError("E", "保存失败"); }, "MaintainServlet");
  EXPECT_TRUE(traderinput::Click(w->Button("btn_OK")));
  EXPECT_EQ(Texts().size(), 1u);
  EXPECT_TRUE(w->Modified());
}

}  // namespace

namespace {

// The dialog takes every field of the row it is handed, emptying those the row lacks, or, for a
// text that is no record, keeps its commit disabled.
TEST_F(LimitManage, TheDialogIsFilledWhollyOrItsCommitStaysDisabled) {
  TTraderLimitAddForm d;
  ASSERT_TRUE(d.FillFrom("<Record TRADERID=\"T10101\" TRADERNAME=\"张三\" PRODUCTID=\"01\" PRODUCTNAME=\"国债\" "
                         "BUYSUM=\"5\" SELLSUM=\"6\" NETSUM=\"7\" BUYLIMIT=\"1\" SELLLIMIT=\"2\" REST=\"3\"/>"));
  EXPECT_TRUE(d.btn_commit->isEnabled());
  EXPECT_EQ(GroupBoxToRecordText(d), "T10101|张三|01|国债|5|6|7|");
  EXPECT_EQ(d.REST->Text(), "3");
  ASSERT_TRUE(d.FillFrom("<Record TRADERID=\"T10103\" PRODUCTID=\"02\"/>"));
  EXPECT_EQ(GroupBoxToRecordText(d), "T10103||02|||||");  // nothing kept from the row before
  EXPECT_EQ(d.BUYLIMIT->Text(), "");
  for (const char* bad : {"<Record", "", "not a record"}) {
    EXPECT_FALSE(d.FillFrom(bad)) << bad;
    EXPECT_FALSE(d.btn_commit->isEnabled()) << bad;
  }
}

}  // namespace
