// The own-declaration list (CJSBGL) of zuser's terminal, opened from the menu, with its view and
// cancel windows.
#include <QCoreApplication>
#include <QPointer>

#include "WindowManager.h"
#include "grid_input.h"
#include "XmlGrid.h"
#include "frmTradeDeclearForm.h"
#include "frmTradeDeclearView.h"
#include "frmTradeManage_HGForm.h"
#include "repo_fixture.h"
#include "repo_terminal.h"

namespace {

class RepoList : public RepoTerminalTest {
 protected:
  void SetUp() override {
    RepoTerminalTest::SetUp();
    LogIn();
  }
  TTradeManage_HGForm& List() {
    auto* list = Open<TTradeManage_HGForm>("CJSBGL", TTradeManage_HGForm::Key.c_str());
    EXPECT_NE(list, nullptr);
    return *list;
  }
  // Selects the list's row of a declaration number with a click.
  static void ClickNumber(TTradeManage_HGForm& list, const AnsiString& number) {
    EXPECT_TRUE(ClickWhere(list.Grid, "HG_ORDERNO", number)) << number;
  }
};

TEST_F(RepoList, ViewShowsTheDeclarationAndCancelSendsItsNumber) {
  TTradeManage_HGForm& list = List();
  ASSERT_GT(list.Total(), 30);
  // Nothing selected yet.
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(list.Button("TeThemeButton3"), Qt::LeftButton); }), "请选择一条申报数据！");

  ClickNumber(list, "90001");
  gridinput::DoubleClickCell(list.Grid, gridinput::FirstShownColumn(list.Grid), list.Grid->SelectedRow);
  QPointer<TTradeDeclearView> view =
      qobject_cast<TTradeDeclearView*>(WindowManager->GetWindow(TTradeDeclearView::ViewKey));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->Caption(), "协议回购成交申报查看");
  EXPECT_TRUE(view->btn_commit->isHidden());  // no cancel from the view
  EXPECT_EQ(view->edtDATE_LIMIT->Text(), "7");
  EXPECT_EQ(view->FIRST_DATE->Text(), "2024-01-02");
  EXPECT_EQ(view->edtTRADERID->Text(), "T10201");
  EXPECT_EQ(view->ACCOUNTID->Text(), "A101000001");
  EXPECT_EQ(view->edtFIRMID->Text(), "11001");
  EXPECT_EQ(view->memo->Text(), "条款A&B");  // shown as sent
  ASSERT_EQ(PledgeCount(view->XMLGrid1), 1);
  EXPECT_EQ(view->XMLGrid1->GetCell(1, view->XMLGrid1->FirstDataRow), "019001");
  EXPECT_EQ(view->XMLGrid1->GetCell(2, view->XMLGrid1->FirstDataRow), "100");  // the short name left out
  EXPECT_EQ(view->edtQmAmount->Text(), "100000");
  EXPECT_EQ(view->edtHG_SUM->Text(), "80042.96");  // 80,000 at 2.8 % for 7 days
  QTest::mouseClick(view->btn_commit, Qt::LeftButton);
  EXPECT_TRUE(Sent("1143").empty());

  // Cancel mode: 1143 with the first bond and the number, then the list reloads.
  QTest::mouseClick(list.Button("TeThemeButton3"), Qt::LeftButton);
  QPointer<TTradeDeclearView> cancel =
      qobject_cast<TTradeDeclearView*>(WindowManager->GetWindow(TTradeDeclearView::CancelKey));
  ASSERT_TRUE(cancel);
  ASSERT_NE(cancel.data(), view.data());
  EXPECT_EQ(cancel->Caption(), "协议回购成交申报撤销");
  EXPECT_FALSE(cancel->btn_commit->isHidden());
  const size_t reloads = Sent("3119").size();
  QTest::mouseClick(cancel->btn_commit, Qt::LeftButton);
  auto sent = Sent("1143");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, "019001~90001");
  EXPECT_EQ(LastBox(), "撤销成功！");
  EXPECT_EQ(Status("repodeclarations", "90001"), "3");
  EXPECT_GT(Sent("3119").size(), reloads);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(cancel);

  // A record whose date does not convert leaves the cancel disabled: nothing is sent.
  TTradeDeclearView broken;
  broken.FMode = "REJECT";
  EXPECT_ANY_THROW(broken.LoadRecord("<Record HG_ORDERNO=\"90002\" HG_FIRSTDATE=\"x\"/>"));
  QTest::mouseClick(broken.btn_commit, Qt::LeftButton);
  EXPECT_EQ(Sent("1143").size(), 1u);

  // The list emptied: no record to open, whatever was selected before.
  sim->SetTable("repodeclarations", "HG_ORDERNO~ZHG_TRADERID\n");
  QTest::mouseClick(list.Button("TeButton1"), Qt::LeftButton);
  EXPECT_EQ(list.Total(), 0);
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(list.Button("TeThemeButton3"), Qt::LeftButton); }), "请选择一条申报数据！");
}

TEST_F(RepoList, NewOpensTheEntryOnceUnderItsKey) {
  TTradeManage_HGForm& list = List();
  QTest::mouseClick(list.Button("TeThemeButton1"), Qt::LeftButton);
  QWidget* entry = WindowManager->GetWindow(TTradeDeclearForm::Key);
  ASSERT_NE(qobject_cast<TTradeDeclearForm*>(entry), nullptr);
  EXPECT_EQ(entry->windowTitle(), u"新增协议回购成交申报");
  QTest::mouseClick(list.Button("TeThemeButton1"), Qt::LeftButton);
  EXPECT_EQ(WindowManager->GetWindow(TTradeDeclearForm::Key), entry);
}

}  // namespace
