// Two traders against one simulator: the repo party declares (1142 under its own session),
// the reverse-repo party's logged-in terminal gets the pushed row in its resident inbox with
// the lamp hgpic, confirms or rejects it in the confirm form, and the removal push empties
// the inbox and stops the lamp. The menu codes open their windows once.
#include <QAction>
#include <QCoreApplication>
#include <QPointer>

#include "grid_input.h"
#include "Frmhgfirstbuyquotequery.h"
#include "InboxForm.h"
#include "Messages.h"
#include "Notify.h"
#include "TextFields.h"
#include "TradeDeclearPledges.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "codec.h"
#include "frmTradeConfirmManage_HGForm.h"
#include "frmTradeManage_HGForm.h"
#include "inbox_fixture.h"
#include "negotiated_repo_fixture.h"

namespace {

class RepoConfirm : public NegotiatedRepoTest {};

TEST_F(RepoConfirm, TheCounterpartyConfirmsOrRejectsAPushedDeclaration) {
  ASSERT_NE(inbox, nullptr);
  EXPECT_FALSE(inbox->isVisible());
  inbox->Button("TeThemeButton1")->click();
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, kChooseOneRecord);

  EXPECT_EQ(Declare("A&B"), "");
  EXPECT_EQ(Declare("C"), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 2; }));
  EXPECT_TRUE(form->LampFlag("hgpic"));
  const AnsiString first = Keys()[0], second = Keys()[1];
  TXMLGrid* g = inbox->Grid;
  const AnsiString record = RecordAt(g->FirstDataRow);
  EXPECT_EQ(GetRootAttribute(record, "CLAUSE", ""), "A&B");  // shown as sent
  EXPECT_EQ(GetRootAttribute(record, "ZHG_TRADERNAME", ""), "T10101");

  // Confirm: the declaration's DIR "B" is answered "S" with the own account, unit and pledgee.
  gridinput::ClickRow(g, g->FirstDataRow);
  inbox->Button("TeThemeButton1")->click();
  QPointer<TTradeDeclearConfirmForm> confirm = Confirm();
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->Mode(), "OK");
  EXPECT_EQ(confirm->btn_commit->Caption(), "确认");
  EXPECT_TRUE(confirm->rbLeft->Checked());
  EXPECT_EQ(confirm->edtQmAmount->Text(), "100000");
  EXPECT_EQ(confirm->DEAL_SUM->Text(), "80000");
  EXPECT_EQ(confirm->edtZHGUserName->Text(), sim->scenario().FindTrader("zuser")->name);
  boxes->Clear();
  confirm->btn_commit->click();
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, "本方证券账户为空！");
  struct Case {
    const char *account, *unit, *refusal;
  } cases[] = {{"1102000001", "12001", "证券账户第一位必须是大写字母！"},
               {"B10200000", "12001", "证券账户长度必须为10位！"},
               {"B102000001", "", "本方交易单元号不能为空！"},
               {"B102000001", "1200", "本方交易单元号长度必须为5位！"}};
  for (const Case& c : cases) {
    boxes->Clear();
    confirm->ACCOUNTID->SetText(c.account);
    confirm->FIRMID->SetText(c.unit);
    confirm->btn_commit->click();
    ASSERT_EQ(boxes->Boxes().size(), 1u) << c.refusal;
    EXPECT_EQ(boxes->Boxes()[0].text, c.refusal);
  }
  EXPECT_TRUE(Sent("1144").empty());
  confirm->ACCOUNTID->SetText("b102000001");
  confirm->FIRMID->SetText("12001");
  boxes->Clear();
  confirm->btn_commit->click();
  auto accepted = Sent("1144");
  ASSERT_EQ(accepted.size(), 1u);
  const AnsiString partyName = Trim(GetNthField(InitData.ParticipantInfo(), "~", 2));
  EXPECT_EQ(accepted[0].msg, "019001~12001~B102000001~" + first + "~S~" + partyName + "~~~~");
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, "确认成功！");
  ASSERT_TRUE(Until([&] { return Keys().size() == 1; }));  // the removal push
  EXPECT_EQ(Keys()[0], second);

  // Reject: the inputs disabled, only the bond and the offer number sent.
  gridinput::ClickRow(g, g->FirstDataRow);
  inbox->Button("TeThemeButton3")->click();
  TTradeDeclearConfirmForm* reject = Confirm();
  ASSERT_NE(reject, nullptr);
  EXPECT_EQ(reject->Mode(), "REJECT");
  EXPECT_FALSE(reject->ACCOUNTID->isEnabled());
  reject->btn_commit->click();
  auto refused = Sent("1145");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].msg, "019001~" + second);
  ASSERT_TRUE(Until([&] { return inbox->Grid->IsEmpty(); }));
  EXPECT_FALSE(form->LampFlag("hgpic"));

  // An insert and a removal of one offer number in one batch leave it absent.
  form->DispatchNotifications("F~A~B~3~7~T10101~x~2024-01-03~2024-01-10~2024-01-10~7~1~019001`1`80`8`0`8`10*~~n~7~7^F~D~7");
  EXPECT_TRUE(inbox->Grid->IsEmpty());
  EXPECT_FALSE(form->LampFlag("hgpic"));

  // A record whose date does not convert leaves the commit disabled.
  form->DispatchNotifications("F~A~B~3~7~T10101~x~bad~2024-01-10~2024-01-10~7~1~019001`1`80`8`0`8`10*~~n~8~8");
  ASSERT_EQ(Keys().size(), 1u);
  gridinput::ClickRow(g, g->FirstDataRow);
  inbox->Button("TeThemeButton1")->click();
  ASSERT_NE(Confirm(), nullptr);
  EXPECT_FALSE(Confirm()->btn_commit->isEnabled());
  QTest::mouseClick(Confirm()->btn_commit, Qt::LeftButton);
  EXPECT_EQ(Sent("1144").size(), 1u);
}

TEST_F(RepoConfirm, EachCodeOpensItsWindowOnceThenActivatesIt) {
  QAction* list = form->GetMenuByKey("CJSBGL");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), list));
  ASSERT_TRUE(Until([&] { return WindowManager->GetWindow(TTradeManage_HGForm::Key) != nullptr; }));
  QWidget* first = WindowManager->GetWindow(TTradeManage_HGForm::Key);
  EXPECT_NE(qobject_cast<TTradeManage_HGForm*>(first), nullptr);
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), list));
  EXPECT_EQ(WindowManager->GetWindow(TTradeManage_HGForm::Key), first);
  first->close();
  QAction* query = form->GetMenuByKey(THGFirstBuyQuoteQuery::Key);
  ASSERT_NE(query, nullptr);
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), query));
  ASSERT_TRUE(Until([&] { return WindowManager->GetWindow(THGFirstBuyQuoteQuery::Key) != nullptr; }));
  QWidget* q = WindowManager->GetWindow(THGFirstBuyQuoteQuery::Key);
  EXPECT_NE(qobject_cast<THGFirstBuyQuoteQuery*>(q), nullptr);
  EXPECT_TRUE(ClickMenuItem(form->menuBar(), query));
  EXPECT_EQ(WindowManager->GetWindow(THGFirstBuyQuoteQuery::Key), q);
  q->close();
  ChooseInMenu("CJSBGLCONFIRM");
  EXPECT_TRUE(inbox->isVisible());
  ChooseInMenu("CJSBGLCONFIRM");
  EXPECT_EQ(form->ResidentWindow("TTradeConfirmManage_HGForm"), inbox);
}

}  // namespace
