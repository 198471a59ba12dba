// The counterparty's side of a CDS negotiated trade: the pushed declaration in the trade inbox,
// the confirm form in confirm and reject mode, and the answers 1216 and 1217 against the
// simulator.
#include <QApplication>
#include <QPointer>
#include <QTest>

#include "boxes.h"
#include "grid_input.h"
#include "XmlString.h"
#include "Frmcdstrademanage.h"
#include "WindowManager.h"
#include "commands.h"
#include "credit_fixture_cds.h"
#include "inbox_fixture.h"
#include "frmCDSTradeConfirmForm.h"
#include "frmCDSTradeConfirmManageForm.h"

namespace {

// quser's terminal, logged in, with its resident trade inbox: the declarations of the scenario
// that wait for him reach it as the exchange pushes them, through the terminal's pull thread and
// the shell's dispatcher.
class CdsConfirm : public InboxTest<TCDSTradeConfirmManageForm, TCDSTradeConfirmForm> {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    Open("quser", "qpass", "TCDSTradeConfirmManageForm", "zuser");
    ASSERT_NE(inbox, nullptr);
  }
  void TearDown() override {
    delete Form();
    InboxTest::TearDown();
  }
  // The exchange pushes the declaration to quser; it is in the inbox once his terminal has
  // polled it.
  void Arrive(const AnsiString& execNo) {
    const AnsiString line = exsim::CdsTradeInboxLine(*sim, execNo);
    ASSERT_EQ(line.substr(0, 4), "K~A~");
    sim->Push(2007, line, "quser");
    ASSERT_TRUE(Until([&] { return gridinput::RowOfKey(inbox->Grid, execNo) >= 0; })) << execNo;
  }
  TCDSTradeConfirmForm* Form() {
    return WindowManager ? qobject_cast<TCDSTradeConfirmForm*>(WindowManager->GetWindow(TCDSTradeConfirmForm::Key))
                         : nullptr;
  }
  // Clicks the inbox row of a request number.
  void Select(const AnsiString& requestNo) { ASSERT_TRUE(gridinput::ClickKey(inbox->Grid, requestNo)) << requestNo; }
  void Press(const char* button) { QTest::mouseClick(inbox->Button(button), Qt::LeftButton); }
  AnsiString LastBox() const { return testboxes::LastText(*boxes); }
  AnsiString Refusal(const std::function<void()>& step) { return testboxes::Refusal(*boxes, step); }
  std::vector<AnsiString> LastFields(const char* cmd) const {
    std::vector<AnsiString> out;
    const auto sent = Sent(cmd);
    if (!sent.empty()) SplitFields(sent.back().msg, "~", out);
    return out;
  }
  AnsiString Status(const AnsiString& execNo) const {
    const exsim::Table t = sim->GetTable("cdsdeclarations");
    for (const auto& row : t.rows)
      if (t.Value(row, "EXEC_NO") == execNo) return t.Value(row, "STATUS");
    return "";
  }
  // The rows of a grid's column col, top to bottom.
  static std::vector<AnsiString> Column(TXMLGrid* g, int col) {
    std::vector<AnsiString> out;
    if (g->IsEmpty()) return out;
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r) out.push_back(g->GetCell(col, r));
    return out;
  }
  static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
  static void Commit(TCDSTradeConfirmForm* w) { QTest::mouseClick(w->btn_commit, Qt::LeftButton); }
};

TEST_F(CdsConfirm, TheInboxOpensTheFormInEitherModeWithTheRowLoaded) {
  Press("TeThemeButton1");
  EXPECT_EQ(LastBox(), "请选择一条报价数据！");
  EXPECT_EQ(Form(), nullptr);
  Arrive("100002");
  Arrive("100001");
  // PAYWAY shown as its caption, kept as its code
  bool shown = false;
  for (int r = inbox->Grid->FirstDataRow; r < inbox->Grid->RowCount(); ++r)
    for (int c = 1; c < inbox->Grid->ColCount(); ++c) shown |= inbox->Grid->GetCell(c, r) == "季度标准保护费率和部分前端费用结合";
  EXPECT_TRUE(shown);

  Select("100002");
  Press("TeThemeButton1");
  QPointer<TCDSTradeConfirmForm> w = Form();
  ASSERT_TRUE(w);
  TCDSContractPages* p = w->PageControl2;
  EXPECT_EQ(w->Caption(), "CDS协商成交申报确认");
  EXPECT_EQ(w->btn_commit->Caption(), "确认");
  EXPECT_EQ(w->RequestNo(), "100002");
  EXPECT_TRUE(p->ACCOUNTID->isEnabled());
  EXPECT_FALSE(p->edtCapital->isEnabled());
  // The declarer's side as the counterparty; the direction the confirming side's.
  EXPECT_EQ(p->TRADERID->Text(), "T10101");
  EXPECT_EQ(p->edtOppUserName->Text(), "张三");
  EXPECT_EQ(p->COMPANY->Text(), "东方证券交易商");
  EXPECT_EQ(p->oppACCOUNTID->Text(), "A101000001");
  EXPECT_EQ(p->sBANKACCOUNT->Text(), "6222000011112222");
  EXPECT_TRUE(p->rbRight->Checked());
  EXPECT_EQ(p->edtTRADERID->Text(), "T10201");
  EXPECT_EQ(p->edtPayMode->Text(), "季度标准保护费率和部分前端费用结合");
  EXPECT_FALSE(p->edtFrontFee->isHidden());
  EXPECT_FALSE(p->GroupBox3->isHidden());
  EXPECT_EQ(FlagString(p->GroupBox5), "101");
  EXPECT_EQ(Column(p->XMLGrid2, 1), (std::vector<AnsiString>{"019001", "019002"}));
  EXPECT_EQ(p->memo->Text(), "履约保障&补充<条款>\"甲\"");

  // A second row into the open form replaces the first wholly, boxes and counts included.
  Select("100001");
  Press("TeThemeButton3");
  ASSERT_EQ(Form(), w.data());
  EXPECT_EQ(w->Caption(), "CDS协商成交申报拒绝");
  EXPECT_EQ(w->btn_commit->Caption(), "拒绝");
  EXPECT_FALSE(p->ACCOUNTID->isEnabled());
  EXPECT_TRUE(p->FIRMID->isEnabled());
  EXPECT_FALSE(p->bBANK->isEnabled());
  EXPECT_EQ(FlagString(p->GroupBox5), "110");
  EXPECT_EQ(FlagString(p->GroupBox4), "0000000000");
  EXPECT_EQ(p->edtCount->Text(), "");
  EXPECT_EQ(p->edtLimit->Text(), "3");
  EXPECT_EQ(Column(p->XMLGrid2, 1), std::vector<AnsiString>{"019001"});
  EXPECT_TRUE(p->edtFrontFee->isHidden());  // pay mode 2
  EXPECT_EQ(p->amountDate->Date(), kCdsNoDate);  // declared without SETTLEDATE: left blank
  EXPECT_EQ(w->RequestNo(), "100001");
  EXPECT_TRUE(w->btn_commit->isEnabled());

  // Rejection needs no input: the number alone, the status, and the form closes.
  Commit(w);
  ASSERT_EQ(Sent("1217").size(), 1u);
  EXPECT_EQ(Sent("1217")[0].msg, "100001~");
  EXPECT_EQ(LastBox(), "拒绝成功！");
  EXPECT_EQ(Status("100001"), "2");
  Flush();
  EXPECT_FALSE(w);
}

TEST_F(CdsConfirm, TheConfirmationChecksTheOwnSideAndSendsItsFields) {
  Arrive("100002");
  Select("100002");
  Press("TeThemeButton1");
  QPointer<TCDSTradeConfirmForm> w = Form();
  ASSERT_TRUE(w);
  TCDSContractPages* p = w->PageControl2;
  struct Case {
    const char* what;
    std::function<void(TCDSContractPages*)> change;
    AnsiString refusal;
  } cases[] = {
      {"account name", [](TCDSContractPages* p) { p->edtAccount->SetText(""); }, "账户名称不能为空！"},
      {"address", [](TCDSContractPages* p) { p->edtAddress->SetText(" "); }, "地址不能为空！"},
      {"bank hyphen", [](TCDSContractPages* p) { p->bBANKACCOUNT->SetText("6222-1"); }, "银行账户应该为数字或者字母！"},
      {"account empty", [](TCDSContractPages* p) { p->ACCOUNTID->SetText(""); }, "本方证券账户为空！"},
      {"account nine", [](TCDSContractPages* p) { p->ACCOUNTID->SetText("B10200000"); }, "证券账户长度必须为10位！"},
      {"account lower", [](TCDSContractPages* p) { p->ACCOUNTID->SetText("b102000001"); },
       "证券账户第一位必须是大写字母！"},
      {"account letter end", [](TCDSContractPages* p) { p->ACCOUNTID->SetText("B10200000X"); },
       "证券账户后9位必须是数字！"},
      {"unit four", [](TCDSContractPages* p) { p->FIRMID->SetText("1200"); }, "交易单元号长度必须为5位！"},
      {"reserved", [](TCDSContractPages* p) { p->edtSelf->SetText("南山#银行"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillOwnCdsSide(p);
    c.change(p);
    boxes->Clear();
    Commit(w);
    EXPECT_TRUE(Sent("1216").empty());
    if (!c.refusal.empty()) {
      EXPECT_EQ(LastBox(), c.refusal);
    }
    EXPECT_FALSE(boxes->Boxes().empty());
  }
  // The server refuses an account of another trader; the form stays.
  FillOwnCdsSide(p);
  p->ACCOUNTID->SetText("A101000001");
  p->FIRMID->SetText("");
  Commit(w);
  ASSERT_EQ(Sent("1216").size(), 1u);
  EXPECT_EQ(LastBox(), "证券账户或交易单元不符");
  Flush();
  ASSERT_TRUE(w);
  // Confirmed with the own side, a product and a two-line address.
  FillOwnCdsSide(p);
  p->Product_YN->SetItemIndex(1);
  EXPECT_FALSE(p->oppProduct->isHidden());
  p->oppProduct->SetText("南山一号");
  Commit(w);
  ASSERT_EQ(Sent("1216").size(), 2u);
  const std::vector<AnsiString> f = LastFields("1216");
  ASSERT_EQ(f.size(), 23u);
  EXPECT_EQ(f[0], "12001");
  EXPECT_EQ(f[1], "B102000001");
  EXPECT_EQ(f[2], "100002");
  EXPECT_EQ(f[3], "B");
  EXPECT_EQ(f[10], "北京市西城区");
  EXPECT_EQ(f[14], "南山一号");
  EXPECT_EQ(f[18], "Y");
  EXPECT_EQ(f[19], "18991230");
  EXPECT_EQ(f[21], "");
  EXPECT_EQ(LastBox(), "确认成功！");
  EXPECT_EQ(Status("100002"), "1");
}

TEST_F(CdsConfirm, ARowThatDoesNotLoadSendsNothing) {
  // 100003 pushed with a start date that does not convert (the exchange's own all convert):
  // the row does not load
  AnsiString line = exsim::CdsTradeInboxLine(*sim, "100003");
  const size_t start = line.find("~2024-01-03~");
  ASSERT_NE(start, AnsiString::npos);
  line.replace(start + 1, 10, "2024-13-01");
  sim->Push(2007, line, "quser");
  ASSERT_TRUE(Until([&] { return gridinput::RowOfKey(inbox->Grid, "100003") >= 0; }));
  Select("100003");
  Press("TeThemeButton3");
  QPointer<TCDSTradeConfirmForm> w = Form();
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->btn_commit->isEnabled());
  EXPECT_EQ(w->RequestNo(), "");
  EXPECT_EQ(w->PageControl2->TRADERID->Text(), "");  // nothing of the row was filled
  Commit(w);
  EXPECT_TRUE(Sent("1217").empty());
  // A row's values that do not convert are named in the system's words; "$10" is a count.
  auto with = [&](std::vector<std::pair<const char*, const char*>> values) {
    mox::XmlString r(inbox->Grid->RowRecord(gridinput::RowOfKey(inbox->Grid, "100003")));
    for (const auto& [field, value] : values) {
      r.RemoveAttribute(field);
      r.AddAttribute(field, value);
    }
    return r.GetRecord();
  };
  struct Bad {
    const char *field, *value, *message;
  } bad[] = {{"SETTLEDATE", "2024-02-30", "2024-02-30不是正确的日期！"},
             {"STARTDATE", "20240230", "20240230不是正确的日期！"},
             {"NUM", "12.5", "12.5不是正确的数值！"},
             {"NUM", "1e3", "1e3不是正确的数值！"},
             {"NUM", "99999999999", "99999999999不是正确的数值！"}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(std::string(b.field) + " " + b.value);
    const AnsiString record = with({{"STARTDATE", "2024-01-02"}, {"SETTLEDATE", "2024-01-05"}, {b.field, b.value}});
    EXPECT_EQ(Refusal([&] { w->Answer("OK", record); }), b.message);
    EXPECT_FALSE(w->btn_commit->isEnabled());
  }
  w->Answer("OK", with({{"STARTDATE", "2024-01-02"}, {"SETTLEDATE", "2024-01-05"}, {"NUM", "$10"}}));
  EXPECT_TRUE(w->btn_commit->isEnabled());
  delete w.data();
}

TEST_F(CdsConfirm, ARejectionAfterAFailedConfirmationWaitsForItsReply) {
  Arrive("100002");
  Select("100002");
  Press("TeThemeButton1");
  QPointer<TCDSTradeConfirmForm> w = Form();
  ASSERT_TRUE(w);
  FillOwnCdsSide(w->PageControl2);
  w->PageControl2->ACCOUNTID->SetText("A101000001");  // refused by the server
  Commit(w);
  ASSERT_EQ(Sent("1216").size(), 1u);
  // Meanwhile the declarer cancelled: the rejection is refused, and the refusal is shown.
  ASSERT_EQ(PostAs(*sim, declarer, "1215", "100002~"), "");
  Press("TeThemeButton3");  // 拒绝 on the same row: the form turns to the rejection
  ASSERT_EQ(Form(), w.data());
  Commit(w);
  ASSERT_EQ(Sent("1217").size(), 1u);
  EXPECT_EQ(LastBox(), "申报状态不允许此操作");
  Flush();
  EXPECT_TRUE(w);
  delete w.data();
}

// The form opened from the inbox goes at the first request to close it, whichever way the trader
// asks: its 关闭 button, Esc, or the window's close box.
TEST_F(CdsConfirm, TheFormGoesAtTheFirstRequestToCloseIt) {
  Arrive("100002");
  struct Way {
    const char* name;
    std::function<void(TCDSTradeConfirmForm*)> close;
  } ways[] = {
      {"关闭", [](TCDSTradeConfirmForm* w) { QTest::mouseClick(w->btn_close, Qt::LeftButton); }},
      {"Esc", [](TCDSTradeConfirmForm* w) { QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape); }},
      {"close box", [](TCDSTradeConfirmForm* w) { w->close(); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Select("100002");
    Press("TeThemeButton1");
    QPointer<TCDSTradeConfirmForm> w = Form();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->isVisible());
    w->activateWindow();
    way.close(w);
    Flush();
    EXPECT_TRUE(!w || !w->isVisible());
    EXPECT_EQ(Form(), nullptr);
  }
}

}  // namespace
