// The tri-party credit windows against the exchange simulator: the granting firm's credit list
// and its pushed applications, the answer to an application, the grant and application entries
// and the credit lines obtained with the withdrawal of an application.
#include <gtest/gtest.h>

#include <QTest>

#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QPointer>

#include <map>

#include "Controls.h"
#include "Frmsfaccreditadd.h"
#include "Frmsfaccreditgetmanage.h"
#include "Frmsfaccreditmanage.h"
#include "Frmsfstockaccredit.h"
#include "Frmsfsxconfirm.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "InboxForm.h"
#include "ListForm.h"
#include "Messages.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "test_triparty_fixture.h"
#include "repo_terminal.h"

namespace {

const char kLines[] = "TRADERID~TRADER~COMPANYID~COMPANY~PPTRADERID~PPTRADER~PPCOMPANY~PPCOMPANYNAME~ORDERNO~DATE~STATUS\n";
// The applications with their status and the granting firm's trader they are addressed to.
const char kRequests[] =
    "TRADERID~TRADER~COMPANY~COMPANYNAME~PPTRADERID~PPTRADER~PPCOMPANY~PPCOMPANYNAME~DATE~ORDERNO~STATUS~CP_TRADER\n";

// The text a grid shows for a field in the row of key; "?" when no row has it.
AnsiString Cell(TXMLGrid* grid, const char* field, const AnsiString& key) {
  int col = -1;
  const TXMLGridColumns& columns = grid->Columns();
  for (int c = 0; c < columns.Count(); ++c)
    if (columns.GetItem(c)->FieldName == field) col = grid->GridColumnOf(c);
  for (int r = grid->FirstDataRow; r < grid->RowCount(); ++r)
    if (grid->GetCell(grid->KeyColumn, r) == key) return grid->GetCell(col, r);
  return "?";
}

class TriPartyCredit : public TriPartyWindowTest {
 protected:
  void SetUp() override {
    TriPartyWindowTest::SetUp();
    oldLamp = InboxLamp();
    InboxLamp() = [this](const AnsiString& lamp, bool on) { lamps[lamp] = on; };
  }
  void TearDown() override {
    InboxLamp() = oldLamp;
    TriPartyWindowTest::TearDown();
  }
  static std::vector<AnsiString> Keys(TXMLGrid* grid) { return Column(grid); }
  std::function<void(const AnsiString&, bool)> oldLamp;
  std::map<AnsiString, bool> lamps;
};

TEST_F(TriPartyCredit, TheListShowsOwnGrantsAndCancelsTheLineSelected) {
  // Two lines of one credited trader, so that the trader column cannot tell them apart.
  sim->SetTable("sfcreditlines", AnsiString(kLines) +
                                     "T10201~王五~102~南山&<银行>'\"~T10101~张三~101~东方证券交易商~6001~2024-01-02~1\n"
                                     "T10201~王五~102~南山银行~T10101~张三~101~东方证券交易商~6002~2024-01-03~1\n"
                                     "T10101~张三~101~东方证券交易商~T10201~王五~102~南山银行~6003~2024-01-03~1\n");
  auto* w = Make<TSFAccreditManage>();
  EXPECT_EQ(SFAccreditManage, w);
  EXPECT_EQ(Keys(w->Grid), (std::vector<AnsiString>{"6001", "6002"}));
  EXPECT_EQ(Cell(w->Grid, "COMPANY", "6001"), "南山&<银行>'\"");

  // Nothing selected yet.
  w->Button("btDel")->click();
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"请选择一条申报数据！"});
  EXPECT_TRUE(Sent("1207").empty());

  ASSERT_TRUE(w->SelectKey("6002"));
  (*quiet)->SetAnswer(MessageCancel);
  w->Button("btDel")->click();
  EXPECT_TRUE(Sent("1207").empty());
  (*quiet)->SetAnswer(MessageOk);
  (*quiet)->Clear();
  w->Button("btDel")->click();
  ASSERT_EQ(Sent("1207").size(), 1u);
  EXPECT_EQ(Sent("1207")[0].msg, "6002~");
  EXPECT_EQ(Texts(), (std::vector<AnsiString>{"是否要取消该条授信？", "取消成功！"}));
  EXPECT_EQ(Keys(w->Grid), std::vector<AnsiString>{"6001"});

  // A cancel the server refuses keeps the line and says no success.
  sim->SetTable("sfcreditlines", kLines);
  ASSERT_TRUE(w->SelectKey("6001"));
  (*quiet)->Clear();
  w->Button("btDel")->click();
  EXPECT_EQ(Sent("1207").back().msg, "6001~");
  EXPECT_EQ(Texts().size(), 2u);
  EXPECT_EQ(Texts().back(), "授信不存在");
  EXPECT_EQ(Keys(w->Grid), std::vector<AnsiString>{"6001"});

  w->Button("btQuery")->click();
  EXPECT_TRUE(w->Grid->IsEmpty());
}

TEST_F(TriPartyCredit, PushedApplicationsFillAndLeaveTheRequestGrid) {
  auto* w = Make<TSFAccreditManage>();
  struct Step {
    const char* push;
    std::vector<AnsiString> keys;
    bool lamp;
  } steps[] = {
      // A new application and one of another field count; the lamp comes on.
      {"E~A~T10301~钱七~103~西&湖~~~101~东方证券交易商~2024-01-02~5001^E~A~T1~x~103", {"5001"}, true},
      // Another kind changes nothing and lights nothing.
      {"Q~A~T10301~钱七~103~西湖基金~~~101~东方证券交易商~2024-01-02~5009", {"5001"}, false},
      // An update, then a removal by the trimmed number: the grid left empty puts the lamp out.
      {"E~A~T10201~王五~102~南山银行~~~101~东方证券交易商~2024-01-03~5002^E~D~ 5001 ", {"5002"}, true},
      {"E~D~5002", {}, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.push);
    lamps.clear();
    w->SFAccreditMsg(s.push);
    EXPECT_EQ(Keys(w->XMLGrid1), s.keys);
    EXPECT_EQ(lamps.count("sfsxpic") ? lamps["sfsxpic"] : false, s.lamp);
    if (s.keys == std::vector<AnsiString>{"5001"}) { EXPECT_EQ(Cell(w->XMLGrid1, "COMPANYNAME", "5001"), "西&湖"); }
  }
  // Showing the window puts the lamp out.
  lamps.clear();
  w->show();
  EXPECT_FALSE(lamps.at("sfsxpic"));
  // Closing hides it.
  w->close();
  EXPECT_TRUE(SFAccreditManage == w);
}

TEST_F(TriPartyCredit, TheAnswerSendsTheApplicationLastOpened) {
  sim->SetTable("sfcreditrequests", AnsiString(kRequests) +
                                        "T10301~钱七~103~西湖基金~~~101~东方证券交易商~2024-01-02~5001~0~T10101\n"
                                        "T10201~王五~102~南山银行~~~101~东方证券交易商~2024-01-03~5004~0~T10101\n");
  auto* w = Make<TSFAccreditManage>();
  QTest::mouseClick(w->Button("TeThemeButton1"), Qt::LeftButton);
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"请选择一条到期合约记录！"});
  w->SFAccreditMsg(
      "E~A~T10301~钱七~103~西湖基金~~~101~东方证券交易商~2024-01-02~5001^"
      "E~A~T10201~王五~102~南山银行~~~101~东方证券交易商~2024-01-03~5004");
  ASSERT_TRUE(SelectGridKey(w->XMLGrid1, "5001"));
  w->Button("TeThemeButton1")->click();
  QPointer<TSFSXConfirm> f = qobject_cast<TSFSXConfirm*>(WindowManager->GetWindow(TSFSXConfirm::Key));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->edtOppCompanyID->Text(), "103");
  EXPECT_EQ(f->edtOppName->Text(), "西湖基金");
  EXPECT_EQ(f->DEAL_DATE->Date(), QDate(2024, 1, 2));
  EXPECT_EQ(f->edtTradeID->Text(), "T10101");
  EXPECT_EQ(f->Caption(), "三方回购确认授信");
  EXPECT_EQ(f->btn_commit->Caption(), "确认");
  // The other application in the other mode before sending: the same dialog, its number.
  ASSERT_TRUE(SelectGridKey(w->XMLGrid1, "5004"));
  w->Button("TeButton1")->click();
  EXPECT_EQ(qobject_cast<TSFSXConfirm*>(WindowManager->GetWindow(TSFSXConfirm::Key)), f.data());
  EXPECT_EQ(f->Caption(), "三方回购拒绝授信");
  EXPECT_EQ(f->btn_commit->Caption(), "拒绝");
  (*quiet)->Clear();
  f->btn_commit->click();
  ASSERT_EQ(Sent("1205").size(), 1u);
  EXPECT_EQ(Sent("1205")[0].msg, "5004~");
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"拒绝成功！"});
  EXPECT_FALSE(f && f->isVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed dialog goes

  // The confirmation: its box on an empty reply, the credit list refreshed with the new line.
  const size_t linesBefore = Keys(w->Grid).size();
  ASSERT_TRUE(SelectGridKey(w->XMLGrid1, "5001"));
  w->Button("TeThemeButton1")->click();
  auto* g = qobject_cast<TSFSXConfirm*>(WindowManager->GetWindow(TSFSXConfirm::Key));
  ASSERT_NE(g, nullptr);
  (*quiet)->Clear();
  g->btn_commit->click();
  ASSERT_EQ(Sent("1204").size(), 1u);
  EXPECT_EQ(Sent("1204")[0].msg, "5001~");
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"确认成功！"});
  EXPECT_EQ(Keys(w->Grid).size(), linesBefore + 1);
}

TEST_F(TriPartyCredit, TheAnswerIsFilledWhollyAndRefusesReservedCharacters) {
  auto* f = Make<TSFSXConfirm>();
  f->Answer("OK", "<Record COMPANY=\"103\" COMPANYNAME=\"西湖基金\" DATE=\"2024-01-02\" ORDERNO=\"5001\"/>");
  ASSERT_TRUE(f->btn_commit->isEnabled());
  // A date that does not convert: nothing of the earlier application stays, nothing is sent.
  EXPECT_ANY_THROW(f->Answer("REJECT", "<Record COMPANY=\"102\" DATE=\"2024-13-45\" ORDERNO=\"5004\"/>"));
  EXPECT_FALSE(f->btn_commit->isEnabled());
  EXPECT_EQ(f->edtOppCompanyID->Text(), "");
  EXPECT_EQ(f->OrderNo, "");
  QTest::mouseClick(f->btn_commit, Qt::LeftButton);
  EXPECT_TRUE(Sent("1204").empty() && Sent("1205").empty());
  // The applicant's name, shown read-only as the server gave it, is no input of the trader's:
  // a reserved character in it stops neither answer.
  for (const char* mode : {"OK", "REJECT"}) {
    SCOPED_TRACE(mode);
    f->Answer(mode, "<Record COMPANY=\"103\" COMPANYNAME=\"西湖~基金\" DATE=\"2024-01-02\" ORDERNO=\"5001\"/>");
    (*quiet)->Clear();
    f->btn_commit->click();
    EXPECT_NE(Texts(), std::vector<AnsiString>{TbaseForm::ReservedCharsMessage});
  }
  EXPECT_EQ(Sent("1204").size(), 1u);
  EXPECT_EQ(Sent("1205").size(), 1u);
}

// The credit windows of zuser's terminal: 授信名单管理 and 授信获得情况 from the menu, their
// entries with 新增授信 and 申请授信.
class CreditTerminal : public RepoTerminalTest {
 protected:
  void SetUp() override {
    RepoTerminalTest::SetUp();
    LogIn();
  }
  // The entry of a grant (from 授信名单管理) or of an application (from 授信获得情况).
  TSFCreditEntryForm* Entry(bool grant) {
    QWidget* list = grant ? Manage() : static_cast<QWidget*>(Open<TSFAccreditGetManage>(TSFAccreditGetManage::Key.c_str()));
    if (!list) return nullptr;
    list->activateWindow();
    EXPECT_TRUE(Press(list, "btnNew"));
    auto* w = Window<TSFCreditEntryForm>(grant ? TSFAccreditAdd::Key : TStockAccredit::Key);
    EXPECT_TRUE(w && w->isVisible());
    return w;
  }
  // 授信名单管理, the resident window its menu item shows.
  TSFAccreditManage* Manage() {
    EXPECT_TRUE(traderinput::Choose(form->GetMenuByKey("SFSXCONFRIM")));
    auto* w = qobject_cast<TSFAccreditManage*>(form->ResidentWindow(TSFAccreditManage::Name));
    EXPECT_TRUE(w && Until([w] { return w->isVisible(); }));
    return w;
  }
  std::vector<AnsiString> Texts() const {
    std::vector<AnsiString> out;
    for (const auto& b : (*quiet)->Boxes()) out.push_back(b.text);
    return out;
  }
  static std::vector<AnsiString> Keys(TXMLGrid* grid) { return ColumnCells(grid, -1); }
};

TEST_F(CreditTerminal, GrantAndApplicationEntries) {
  struct Case {
    bool grant;
    const char *typed, *name, *cmd, *msg;
    bool accepted;
  } cases[] = {
      {true, "103", "西湖基金", "1206", "103~西湖基金~", true},
      {false, "102", "南山银行", "1202", "A~102~南山银行~", true},
      // A code missing from the participant list goes out with its empty name, and is refused.
      {true, "999", "", "1206", "999~~", false},
      {false, "1~2", "", "1202", "", false},  // a reserved character: nothing is sent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TSFCreditEntryForm* w = Entry(c.grant);
    ASSERT_NE(w, nullptr);
    // The grant makes the settlement date of the initial data the current date; both show it.
    EXPECT_EQ(w->DEAL_DATE->Date(), QDate(2024, 1, 2));
    ASSERT_TRUE(traderinput::Activate(w->Code));
    w->Code->setFocus();
    traderinput::TypeInto(w->Code, AnsiString(c.typed));
    EXPECT_EQ(w->oppcompanyname->Text(), c.name);
    const size_t before = Sent(c.cmd).size();
    (*quiet)->Clear();
    ASSERT_TRUE(traderinput::Click(w->btn_commit));
    const auto sent = Sent(c.cmd);
    if (!*c.msg) {
      EXPECT_EQ(sent.size(), before);
      EXPECT_EQ(Texts(), std::vector<AnsiString>{TbaseForm::ReservedCharsMessage});
      continue;
    }
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().msg, c.msg);
    if (!c.accepted) {
      EXPECT_TRUE(w->isVisible());
      EXPECT_EQ(Texts().back(), "被授信债券交易参与人不存在");
      continue;
    }
    EXPECT_EQ(Texts(), std::vector<AnsiString>{"录入成功！"});
    if (c.grant) {
      auto* manage = qobject_cast<TSFAccreditManage*>(form->ResidentWindow(TSFAccreditManage::Name));
      ASSERT_NE(manage, nullptr);
      EXPECT_TRUE(manage->isVisible());
      bool listed = false;
      for (const AnsiString& k : Keys(manage->Grid)) listed = listed || Cell(manage->Grid, "COMPANYID", k) == "103";
      EXPECT_TRUE(listed);
    } else {
      auto* obtained = qobject_cast<TSFAccreditGetManage*>(WindowManager->GetWindow(TSFAccreditGetManage::Key));
      ASSERT_NE(obtained, nullptr);
      EXPECT_TRUE(obtained->isVisible());
      bool listed = false;
      for (const AnsiString& k : Keys(obtained->Grid)) listed = listed || Cell(obtained->Grid, "PPCOMPANY", k) == "102";
      EXPECT_TRUE(listed);
    }
  }
}

TEST_F(TriPartyCredit, CreditLinesObtainedAndTheWithdrawalOfTheApplicationRemembered) {
  sim->SetTable("sfcreditrequests", AnsiString(kRequests) +
                                        "T10101~张三~101~东方证券交易商~~~102~南山银行~2024-01-03~5003~0~T10201\n"
                                        "T10101~张三~101~东方证券交易商~~~103~西湖基金~2024-01-03~5006~0~T10301\n"
                                        "T10201~王五~102~南山银行~~~101~东方证券交易商~2024-01-03~5007~0~T10101\n");
  auto* w = Make<TSFAccreditGetManage>();
  // The lines granted to the own firm.
  EXPECT_EQ(Keys(w->XMLGrid11), (std::vector<AnsiString>{"6003", "6004"}));
  EXPECT_TRUE(w->Grid->IsEmpty());
  w->Button("btDel")->click();
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"请选择一条申报数据！"});
  w->RefreshData();
  EXPECT_EQ(Keys(w->Grid), (std::vector<AnsiString>{"5003", "5006"}));

  ASSERT_TRUE(w->SelectKey("5003"));
  (*quiet)->Clear();
  w->Button("btDel")->click();
  EXPECT_EQ(Texts(), (std::vector<AnsiString>{"是否要撤销该条数据？", "撤销成功！"}));
  EXPECT_EQ(Keys(w->Grid), std::vector<AnsiString>{"5006"});
  // The withdrawn application stays remembered: asked again, sent again, refused by the server.
  (*quiet)->Clear();
  w->Button("btDel")->click();
  const auto sent = Sent("1203");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].msg, "5003~");
  EXPECT_EQ(sent[1].msg, "5003~");
  ASSERT_EQ(Texts().size(), 2u);
  EXPECT_EQ(Texts()[1], "授信申请不存在");
  EXPECT_EQ(Keys(w->Grid), std::vector<AnsiString>{"5006"});
}

}  // namespace
