// The inbox and answer bases in a logged-in terminal: the model inbox fed by pushed
// notifications through the shell's inbox table, its lamp, and the answer form it opens.
#include <gtest/gtest.h>

#include "boxes.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>

#include "AnswerForm.h"
#include "InboxForm.h"
#include "Messages.h"
#include "Notify.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "frmDemoInbox.h"
#include "grid_input.h"
#include "terminal_fixture.h"
#include "trader_input.h"

namespace {

class Inbox : public TerminalTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    RegisterInboxWindow(FunctionTable(), TDemoInboxForm::Spec(), [](QWidget* owner) { return new TDemoInboxForm(owner); });
    for (const char* cmd : {TDemoAnswerForm::AcceptNo, TDemoAnswerForm::RefuseNo})
      sim->RegisterCommand(cmd, [](exsim::Call&) { return exsim::Reply::Text(""); });
    LogIn("zuser", "zpass");
    inbox = qobject_cast<TDemoInboxForm*>(form->ResidentWindow("TDemoInboxForm"));
    boxes.Clear();
  }
  void TearDown() override {
    TerminalTest::TearDown();
    InboxTable().Reset();
    InboxLamp() = nullptr;
  }
  std::vector<AnsiString> Keys() {
    std::vector<AnsiString> out;
    TXMLGrid* g = inbox->Grid;
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r)
      if (!g->GetCell(1, r).empty()) out.push_back(g->GetCell(1, r));
    return out;
  }
  std::vector<exsim::Request> Sent(const char* cmd) {
    return sim->RequestsOf(cmd);
  }
  TDemoAnswerForm* Answer() { return qobject_cast<TDemoAnswerForm*>(WindowManager->GetWindow(TDemoAnswerForm::Key)); }
  // The inbox comes up by its function code, as a menu item of it would bring it: the model
  // inbox has no menu item of the scenario's, and the lamp it borrows opens the window it stands
  // in for.
  void OpenInbox() {
    form->DispatchFunctionCode("DEMOINBOX");
    ASSERT_TRUE(Until([&] { return inbox->isVisible(); }));
  }
  // Pushed rows reach the inbox; the keys it then shows are keys.
  void PushUntil(const AnsiString& batch, const std::vector<AnsiString>& keys) {
    sim->Push(2007, batch);
    EXPECT_TRUE(Until([&] { return Keys() == keys; })) << batch;
  }
  // The row of key clicked, then a button of the inbox.
  void Press(const AnsiString& key, const char* button) {
    ASSERT_TRUE(gridinput::ClickKey(inbox->Grid, key)) << key;
    ASSERT_TRUE(traderinput::Click(inbox->Button(button)));
  }
  TDemoInboxForm* inbox = nullptr;
  testboxes::RealBoxes boxes;  // the inbox's and its forms' boxes, answered with their buttons
};

TEST_F(Inbox, PushesAddAndRemoveRowsAndTheLampFollows) {
  ASSERT_NE(inbox, nullptr);
  EXPECT_FALSE(inbox->isVisible());
  // Nothing to answer yet.
  OpenInbox();
  for (const char* button : {"TeThemeButton1", "TeThemeButton3"}) {
    boxes.Clear();
    ASSERT_TRUE(traderinput::Click(inbox->Button(button)));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, kChooseOneRecord);
  }
  EXPECT_EQ(Answer(), nullptr);
  QTest::keyClick(inbox, Qt::Key_Escape);
  ASSERT_FALSE(inbox->isVisible());

  sim->Push(2007, "U~I~R1~600001~A&B~100^U~I~R2~600002~<x> \"y\"~101^U~I~R3~short");
  ASSERT_TRUE(Until([&] { return Keys().size() == 2; }));
  EXPECT_EQ(Keys(), (std::vector<AnsiString>{"R1", "R2"}));
  EXPECT_EQ(inbox->Grid->GetCell(3, inbox->Grid->FirstDataRow), "A&B");  // shown as pushed
  EXPECT_EQ(inbox->Grid->GetCell(3, inbox->Grid->FirstDataRow + 1), "<x> \"y\"");
  EXPECT_TRUE(form->LampFlag("rspic"));

  // A removal of one of two rows keeps the lamp; showing the inbox clears it.
  PushUntil("U~D~ R2 ^U~I~R1~600001~A&B~99", {"R1"});
  EXPECT_EQ(inbox->Grid->GetCell(4, inbox->Grid->FirstDataRow), "99");
  EXPECT_TRUE(form->LampFlag("rspic"));
  OpenInbox();
  EXPECT_FALSE(form->LampFlag("rspic"));

  // Esc hides it; its rows stay.
  QTest::keyClick(inbox, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(inbox->isVisible());
  EXPECT_EQ(form->ResidentWindow("TDemoInboxForm"), inbox);
  EXPECT_EQ(Keys().size(), 1u);

  // A key that is no plain text is removed by its value as well.
  PushUntil("U~I~K\"&<1~600003~D~1", {"K\"&<1", "R1"});
  PushUntil("U~D~K\"&<1", {"R1"});

  // The last row's removal clears the lamp its push set.
  PushUntil("U~D~R1", {});
  EXPECT_TRUE(inbox->Grid->IsEmpty());
  EXPECT_FALSE(form->LampFlag("rspic"));
}

TEST_F(Inbox, TheAnswerFormConfirmsOrRefusesThePushedRecord) {
  sim->Push(2007, "U~I~R1~600001~A&B~100^U~I~R2~600002~C~101");
  ASSERT_TRUE(Until([&] { return Keys().size() == 2; }));
  OpenInbox();
  Press("R1", "TeThemeButton1");
  QPointer<TDemoAnswerForm> answer = Answer();
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->isVisible());
  EXPECT_EQ(answer->Mode(), "OK");
  EXPECT_EQ(answer->Caption(), "示例申报确认");
  EXPECT_EQ(answer->btn_commit->Caption(), "确认");
  EXPECT_TRUE(answer->ACCOUNTID->isEnabled());
  EXPECT_EQ(static_cast<TbsSkinEdit*>(answer->Field("NAME"))->Text(), "A&B");
  EXPECT_TRUE(static_cast<TbsSkinEdit*>(answer->Field("NAME"))->ReadOnly());

  // The own side's check first: nothing is sent.
  ASSERT_TRUE(traderinput::Click(answer->btn_commit));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "本方证券账户为空！");
  EXPECT_TRUE(Sent(TDemoAnswerForm::AcceptNo).empty());

  // A second row refills the open form; the own input keeps what was typed.
  traderinput::TypeInto(answer->ACCOUNTID, AnsiString("a123456789"));
  Press("R2", "TeThemeButton1");
  EXPECT_EQ(Answer(), answer.data());
  EXPECT_EQ(static_cast<TbsSkinEdit*>(answer->Field("REQUESTNO"))->Text(), "R2");
  EXPECT_EQ(answer->ACCOUNTID->Text(), "A123456789");
  boxes.Clear();
  ASSERT_TRUE(traderinput::Click(answer->btn_commit));
  auto accepted = Sent(TDemoAnswerForm::AcceptNo);
  ASSERT_EQ(accepted.size(), 1u);
  EXPECT_EQ(accepted[0].msg, "600002~A123456789~R2");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "确认成功！");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(answer);
  EXPECT_EQ(Keys().size(), 2u);  // the row goes when the server pushes its removal

  // Refusing: the own side disabled, no check, the refusal sent.
  Press("R1", "TeThemeButton3");
  answer = Answer();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->Mode(), "REJECT");
  EXPECT_EQ(answer->Caption(), "示例申报拒绝");
  EXPECT_EQ(answer->btn_commit->Caption(), "拒绝");
  EXPECT_FALSE(answer->ACCOUNTID->isEnabled());
  boxes.Clear();
  ASSERT_TRUE(traderinput::Click(answer->btn_commit));
  auto refused = Sent(TDemoAnswerForm::RefuseNo);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].msg, "600001~R1");
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "拒绝成功！");
  EXPECT_EQ(Sent(TDemoAnswerForm::AcceptNo).size(), 1u);
}

TEST_F(Inbox, ARefusalAfterAFailedAcceptanceInTheSameFormWaitsForItsReply) {
  sim->RegisterCommand(TDemoAnswerForm::AcceptNo, [](exsim::Call&) { return exsim::Reply::AppError("E1", "申报已过期"); });
  sim->RegisterCommand(TDemoAnswerForm::RefuseNo, [](exsim::Call&) { return exsim::Reply::AppError("E2", "申报已撤销"); });
  sim->Push(2007, "U~I~R1~600001~A~100");
  ASSERT_TRUE(Until([&] { return Keys().size() == 1; }));
  OpenInbox();
  Press("R1", "TeThemeButton1");
  QPointer<TDemoAnswerForm> answer = Answer();
  ASSERT_TRUE(answer);
  traderinput::TypeInto(answer->ACCOUNTID, AnsiString("A123456789"));
  ASSERT_TRUE(traderinput::Click(answer->btn_commit));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "申报已过期");  // the form stays
  EXPECT_TRUE(answer->isVisible());

  ASSERT_TRUE(traderinput::Click(inbox->Button("TeThemeButton3")));
  ASSERT_EQ(Answer(), answer.data());
  EXPECT_EQ(answer->Mode(), "REJECT");
  boxes.Clear();
  ASSERT_TRUE(traderinput::Click(answer->btn_commit));
  EXPECT_EQ(Sent(TDemoAnswerForm::RefuseNo).size(), 1u);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "申报已撤销");  // not "拒绝成功！" before the reply
  EXPECT_TRUE(answer->isVisible());
}

// A mode that is neither answer, or none, sends nothing; a record that is no record element is
// refused in the system's words and leaves the commit off.
TEST_F(Inbox, TheAnswerFormSendsNothingInAnUnknownModeOrForNoRecord) {
  sim->Push(2007, "U~I~R1~600001~A~100");
  ASSERT_TRUE(Until([&] { return Keys().size() == 1; }));
  OpenInbox();
  Press("R1", "TeThemeButton1");
  QPointer<TDemoAnswerForm> answer = Answer();
  ASSERT_TRUE(answer);
  traderinput::TypeInto(answer->ACCOUNTID, AnsiString("A123456789"));
  // The modes no button gives, handed over to the answer base itself: the commit is off, and
  // the trader's click on it sends nothing.
  for (const char* mode : {"", "CANCEL", "ok"}) {
    SCOPED_TRACE(mode);
    answer->Answer(mode, inbox->SelectedRecord());
    EXPECT_FALSE(answer->btn_commit->isEnabled());
    EXPECT_FALSE(traderinput::Click(answer->btn_commit));
    QTest::mouseClick(answer->btn_commit, Qt::LeftButton);
  }
  EXPECT_TRUE(Sent(TDemoAnswerForm::AcceptNo).empty());
  EXPECT_TRUE(Sent(TDemoAnswerForm::RefuseNo).empty());
  boxes.Clear();
  Guard(answer.data(), [&] { answer->Answer("OK", "<!-- no record -->"); });
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, kBadAnswerRecord);
  EXPECT_FALSE(answer->btn_commit->isEnabled());
}

}  // namespace
