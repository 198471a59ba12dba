// The request for quote window against the exchange simulator: the securities and participants
// it offers, the checks with their messages, the anonymous investors and the request text the
// simulator answers with the pushed sent and received rows.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>

#include "HttpParameter.h"
#include "OpenWindow.h"
#include "SettlementBlock.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "frmRfqForm.h"
#include "gbk.h"
#include "window_sim.h"
#include "trader_steps.h"

namespace {

class RfqEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = StartWindowSim("zuser", quiet, [](exsim::Server& s) {
      auto& list = s.scenario().securities;
      std::vector<AnsiString> depository = list.front();
      depository[0] = "019302";
      depository[1] = "24跨市01";
      depository[10] = "2";
      list.push_back(depository);
    });
    AnsiString bonds;
    for (const auto& items : sim->scenario().securities) {
      if (!bonds.empty()) bonds += "^";
      for (size_t i = 0; i < items.size(); ++i) bonds += (i ? "~" : "") + items[i];
    }
    InitData.BondList() = bonds;
    // Own 101; primary 104 and 102; ordinary 乙 before 甲 in the list; "ALL" ignored.
    InitData.DealerList() = "101~东方证券~M^ALL~全部~M^104~南山证券~M^103~乙银行~N^105~甲基金~N^102~北辰证券~M";
    InitData.ParticipantInfo() = "101~东方证券~M";
    InitData.SystemStatus() = "O~5~5~2~~0";
    InitData.InitPart14() = "2024-01-02~2024-01-03";
  }
  void TearDown() override {
    if (QWidget* w = WindowManager->GetWindow("Rfq")) delete w;
    StopWindowSim(sim, quiet);
  }
  TRfqForm* Open() { return qobject_cast<TRfqForm*>(OpenOrActivateWindow("Rfq", CreateRfqForm, true, false)); }
  static void Choose(TbsSkinComboBox* box, const AnsiString& prefix) { tradersteps::Choose(box, prefix); }
  // A valid RFQ on 019001 at place "1" to the first primary participant.
  void Base(TRfqForm* w) {
    Choose(w->BONDID, "019001");
    tradersteps::Type(w->ACCOUNTID, "A101000001");
    tradersteps::Type(w->FIRMID, "11001");
    tradersteps::Type(w->NUMBER, "1000");
    tradersteps::Tick(w->CheckBoxes[0], true);
  }
  std::vector<exsim::Request> Sent(const char* cmd) {
    std::vector<exsim::Request> out;
    for (const exsim::Request& r : sim->TradersRequests())
      if (const std::string* c = r.Field("cmd"); c && c->rfind(cmd, 0) == 0) out.push_back(r);
    return out;
  }
  AnsiString LastBox() const { return (*quiet)->Boxes().empty() ? "" : (*quiet)->Boxes().back().text; }
  std::unique_ptr<exsim::Server> sim;
  std::unique_ptr<ScopedMessageRecorder> quiet;
};

TEST_F(RfqEntry, OffersQuotableSecuritiesAndTheOtherParticipants) {
  TRfqForm* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Caption(), "询价请求");
  EXPECT_EQ(w->MaxRfqParticipants, 2);
  EXPECT_GE(w->BONDID->Items.IndexOf("019001  24国债01"), 0);
  EXPECT_LT(w->BONDID->Items.IndexOf("209907  三方回购7天"), 0);  // product 10
  // Primary participants in list order, the rest of the boxes as designed.
  EXPECT_EQ(w->CheckBoxes[0]->Caption(), "南山证券");
  EXPECT_EQ(w->CheckBoxes[1]->Caption(), "北辰证券");
  EXPECT_EQ(w->CheckBoxes[2]->Caption(), "CheckBox1");
  EXPECT_EQ(TRfqForm::PrimaryParticipantMap()[1], "104");
  // Ordinary participants by the byte order of their names: 甲 before 乙.
  ASSERT_EQ(w->LabelOption1->count(), 3);
  EXPECT_EQ(w->LabelOption1->Items[0], "请选择：");
  EXPECT_EQ(w->LabelOption1->Items[1], "甲基金");
  EXPECT_EQ(w->LabelOption1->Items[2], "乙银行");
  EXPECT_EQ(TRfqForm::OrdinaryParticipantMap()[1], "105");

  // Place "2" sets the depository unit, which passes the unit checks; its account has 11 characters.
  Choose(w->BONDID, "019302");
  EXPECT_EQ(w->Settlement->PlaceCode, "2");
  EXPECT_EQ(w->FIRMID->Text(), "20002");
  tradersteps::Type(w->ACCOUNTID, "A101000001");
  tradersteps::Type(w->NUMBER, "1000");
  tradersteps::Tick(w->CheckBoxes[0], true);
  tradersteps::Press(w->btn_commit);
  EXPECT_EQ(LastBox(), "证券账户长度必须为11位！");
  EXPECT_TRUE(Sent("1008").empty());
}

TEST_F(RfqEntry, ChecksStopTheRequestWithTheirMessage) {
  struct Case {
    const char* what;
    std::function<void(TRfqForm*)> change;
    const char* message;
  } cases[] = {
      {"quantity 0", [](TRfqForm* w) { tradersteps::Type(w->NUMBER, "0"); }, "数量必须大于零！"},
      {"quantity too large", [](TRfqForm* w) { tradersteps::Type(w->NUMBER, "1000000000"); }, "数量必须在0-10亿之间"},
      {"no quantity", [](TRfqForm* w) { tradersteps::Type(w->NUMBER, ""); }, "请输入数量！"},
      {"lower-case account", [](TRfqForm* w) { tradersteps::Type(w->ACCOUNTID, "a101000001"); }, "证券账户第一位必须是大写字母！"},
      {"signed digits", [](TRfqForm* w) { tradersteps::Type(w->ACCOUNTID, "A+10100000"); }, "证券账户后9位必须是数字！"},
      {"short unit", [](TRfqForm* w) { tradersteps::Type(w->FIRMID, "1100"); }, "交易单元号长度必须为5位！"},
      {"signed unit", [](TRfqForm* w) { tradersteps::Type(w->FIRMID, "+1100"); }, "交易单元号必须是数字！"},
      {"no receiver", [](TRfqForm* w) { tradersteps::Tick(w->CheckBoxes[0], false); }, "请选择债券交易参与人！"},
      {"only a box without a participant",
       [](TRfqForm* w) {
         tradersteps::Tick(w->CheckBoxes[0], false);
         tradersteps::Tick(w->CheckBoxes[5], true);
       },
       "请选择债券交易参与人！"},
      {"above the limit",
       [](TRfqForm* w) {
         tradersteps::Tick(w->CheckBoxes[1], true);
         EXPECT_TRUE(traderinput::ChooseRowInBox(w->LabelOption1, 1));
       },
       "最多只能选择2家债券交易参与人！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRfqForm* w = Open();
    Base(w);
    c.change(w);
    (*quiet)->Clear();
    tradersteps::Press(w->btn_commit);
    EXPECT_EQ(LastBox(), c.message);
    EXPECT_TRUE(Sent("1008").empty());
    EXPECT_NE(WindowManager->GetWindow("Rfq"), nullptr);
    delete w;
    sim->ClearRequests();
  }
}

TEST_F(RfqEntry, AsksThenSendsToTheChosenParticipants) {
  TRfqForm* w = Open();
  Base(w);
  EXPECT_TRUE(traderinput::ChooseRowInBox(w->LabelOption1, 2));  // 乙银行, 103
  (*quiet)->SetAnswer(MessageCancel);
  tradersteps::Press(w->btn_commit);
  EXPECT_EQ((*quiet)->Boxes().back().caption, "提示！");
  EXPECT_TRUE(Sent("1008").empty());
  (*quiet)->SetAnswer(MessageOk);
  tradersteps::Press(w->btn_commit);
  ASSERT_EQ(Sent("1008").size(), 1u);
  const AnsiString msg = Sent("1008").back().msg;
  const char* expected[] = {"019001", "A101000001", "11001", "1000", "B", "104", "103", "1", "", "N", "N"};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(GetNthField(msg, "~", i + 1), expected[i]) << "field " << i + 1;
  EXPECT_EQ(LastBox(), "发送请求成功！");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(WindowManager->GetWindow("Rfq"), nullptr);
}

// The picker of ordinary participants: names in GBK byte order (a beginning before the longer
// name, digits and Latin letters before Chinese), equal names in list order, each position
// sending its own participant; the own participant and "ALL" never offered.
TEST_F(RfqEntry, PickerOrdersNamesByTheirBytesAndKeepsEachPositionsId) {
  InitData.DealerList() =
      "101~东方证券~N^ALL~全部~N^102~南山银行~N^103~ABC~N^104~南山~N^105~南山银行~N^106~9号~N^107~甲~M^108~ AB ~ N ";
  TRfqForm* w = Open();
  ASSERT_NE(w, nullptr);
  std::vector<AnsiString> entries;
  for (int i = 0; i < w->LabelOption1->count(); ++i) entries.push_back(w->LabelOption1->Items[i]);
  EXPECT_EQ(entries, (std::vector<AnsiString>{"请选择：", "9号", "AB", "ABC", "南山", "南山银行", "南山银行"}));
  const char* ids[] = {"106", "108", "103", "104", "102", "105"};
  Base(w);
  tradersteps::Tick(w->CheckBoxes[0], false);
  for (int j = 1; j <= 6; ++j) {
    EXPECT_TRUE(traderinput::ChooseRowInBox(w->LabelOption1, j));
    EXPECT_EQ(GetNthField(w->RfqRequest(), "~", 7), ids[j - 1]) << j;  // the ordinary receiver
  }
  EXPECT_EQ(w->CheckBoxes[0]->Caption(), "甲");
  EXPECT_EQ(TRfqForm::PrimaryParticipantMap().count(2), 0u);  // the next box is no receiver
}

// A reserved character in the depository account (its length is the only rule there) stops the
// request before 1008.
TEST_F(RfqEntry, AReservedCharacterInATypedFieldSendsNothing) {
  TRfqForm* w = Open();
  Base(w);
  Choose(w->BONDID, "019302");
  ASSERT_EQ(w->Settlement->PlaceCode, "2");
  tradersteps::Type(w->ACCOUNTID, "1234567~901");
  (*quiet)->SetAnswer(MessageOk);
  tradersteps::Press(w->btn_commit);
  EXPECT_EQ(LastBox(), TbaseForm::ReservedCharsMessage);
  EXPECT_TRUE(Sent("1008").empty());
}

TEST_F(RfqEntry, PotentialInvestorsAreAnonymousAndSentSorted) {
  TRfqForm* w = Open();
  Base(w);
  tradersteps::Tick(w->CheckBoxes[1], true);
  EXPECT_TRUE(traderinput::ChooseRowInBox(w->LabelOption1, 1));
  tradersteps::Tick(w->cbInvest, true);
  EXPECT_FALSE(Sent("3194019001").empty());
  EXPECT_FALSE(w->TeSListBox1->isHidden());
  EXPECT_TRUE(w->GroupBox1->isHidden());
  // One numbered entry a piece of the reply (a repeat included); no investor code shown.
  ASSERT_EQ(w->TeSListBox1->count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(w->TeSListBox1->item(i)->text().startsWith(FromGbk("匿名投资者")));
  (*quiet)->SetAnswer(MessageOk);
  tradersteps::Press(w->btn_commit);  // three ticked, yet one receiver
  ASSERT_EQ(Sent("1008").size(), 1u);
  const AnsiString msg = Sent("1008").back().msg;
  EXPECT_EQ(GetNthField(msg, "~", 6), "C900001C900003");
  EXPECT_EQ(GetNthField(msg, "~", 7), "");
  EXPECT_EQ(GetNthField(msg, "~", 10), "Y");
}

}  // namespace
