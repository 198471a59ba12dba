// The counterparty's side of the CDX lifecycle: zuser declares on an open contract, quser's
// logged-in terminal gets the pushed line in the inbox of its process with the lamp, confirms
// or rejects it, and the removal push takes the row away.
#include <QApplication>
#include <QCoreApplication>

#include <type_traits>
#include <QKeyEvent>
#include <QAbstractButton>
#include <QPointer>
#include <QTest>

#include <memory>
#include <utility>

#include "grid_input.h"
#include "Frmcdxeventconfirm.h"
#include "Frmcdxlifecycleconfirm.h"
#include "Frmcdxlifecycleconfirmmanage.h"
#include "Frmcdxlifecyclemanage.h"
#include "InboxForm.h"
#include "Messages.h"
#include "Notify.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "codec.h"
#include "menu_windows.h"
#include "inbox_fixture.h"

namespace {

class CdxLifecycleInbox : public TwoTraderTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    LogInWith("quser", "qpass", "zuser");
  }
  void TearDown() override {
    for (const AnsiString& key : {TCDXTerminalConfirm::Key, TCDXEventConfirm::Key, TCDXSettleConfirm::Key})
      if (QWidget* w = WindowManager ? WindowManager->GetWindow(key) : nullptr) delete w;
    TwoTraderTest::TearDown();
  }
  static std::vector<AnsiString> Keys(TInboxForm* inbox) {
    std::vector<AnsiString> out;
    TXMLGrid* g = inbox->Grid;
    if (g->IsEmpty()) return out;
    for (int r = g->FirstDataRow; r < g->RowCount(); ++r) {
      out.push_back(GetRootAttribute(g->RowRecord(r), "REQUESTNO", ""));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  static AnsiString Line(char kind, int fields, const AnsiString& requestNo, const AnsiString& capital) {
    std::vector<AnsiString> f(static_cast<size_t>(fields));
    f[0] = "T10101", f[17] = capital, f.back() = requestNo;
    AnsiString out = AnsiString(1, kind) + "~A";
    for (const AnsiString& v : f) out += "~" + v;
    return out;
  }
};

TEST_F(CdxLifecycleInbox, PushedLinesFillTheInboxOfTheirKind) {
  struct Case {
    char kind;
    const char *window, *lamp, *code;
    int fields;
  } cases[] = {{'W', "TCDXTerminalConfirmManage", "cdxTerminalPic", "CDXTERMINALCONFIRM", 68},
               {'Y', "TCDXEventConfirmManage", "cdxEventPic", "CDXEVENTCONFIRM", 63},
               {'0', "TCDXSettleConfirmManage", "cdxSettlePic", "CDXSETTLECONFIRM", 59}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    auto* inbox = qobject_cast<TInboxForm*>(form->ResidentWindow(c.window));
    ASSERT_NE(inbox, nullptr);
    const AnsiString k(1, c.kind);
    struct Step {
      AnsiString batch;
      std::vector<AnsiString> keys;
      bool lamp;
    } steps[] = {
        {Line(c.kind, c.fields, "11", "100") + "^" + Line(c.kind, c.fields, "12", "200"), {"11", "12"}, true},
        {Line(c.kind, c.fields, "11", "300"), {"11", "12"}, true},  // an update of its row
        {Line(c.kind, c.fields, "13", "1") + "^" + k + "~D~13", {"11", "12"}, true},
        {Line(c.kind, c.fields + 1, "14", "1"), {"11", "12"}, true},  // another field count: no row
        {Line('O', c.fields, "15", "1"), {"11", "12"}, true},          // the letter O is another inbox's
        {k + "~D~11^" + k + "~D~12", {}, false},
    };
    for (const Step& s : steps) {
      form->DispatchNotifications(s.batch);
      EXPECT_EQ(Keys(inbox), s.keys) << s.batch;
      EXPECT_EQ(form->LampFlag(c.lamp), s.lamp) << s.batch;
    }
    form->DispatchNotifications(Line(c.kind, c.fields, "21", "100"));
    EXPECT_TRUE(form->LampFlag(c.lamp));
    ChooseInMenu(c.code);
    EXPECT_TRUE(inbox->isVisible());
    EXPECT_FALSE(form->LampFlag(c.lamp));
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(inbox, &esc);
    EXPECT_FALSE(inbox->isVisible());
    EXPECT_EQ(Keys(inbox), (std::vector<AnsiString>{"21"}));
  }
}

TEST_F(CdxLifecycleInbox, ADeclarationIsConfirmedOrRejectedFromTheInbox) {
  // zuser declares each step on another contract with quser, twice
  struct Case {
    const char *window, *declare, *msg, *confirm, *reject, *confirmKey;
    char kind;
    const char* ended;  // the contract's state once confirmed, as the exchange's refusals say it
    const char *contract, *dir;  // and quser's side of it
  } cases[] = {
      {"TCDXTerminalConfirmManage", "1274", "20240101~000123~T10201~B~A101000001~11001~20240201~100~1~2~~", "1276",
       "1277", "CDXTerminalConfirm", 'W', "合约已终止", "000123", "S"},
      {"TCDXEventConfirmManage", "1278",
       "20240102~200001~T10201~S~A101000001~11001~000000000~0000000000~~~20240201~100~~1~25~0~~国电集团~~", "1280",
       "1281", "CDXEventConfirm", 'Y', "合约已信用事件结算", "200001", "B"},
      {"TCDXSettleConfirmManage", "1282", "20240102~200004~T10201~S~A101000001~11001~20240301~~", "1284", "1285",
       "CDXSettleConfirm", '0', "合约已平仓", "200004", "B"},
  };
  // The contract numbers of quser's early-termination manager, refreshed with its button, and of
  // zuser's open contracts (3218).
  auto listed = [&](const char* number) {
    std::unique_ptr<TContractManageForm> m(new TCDXTerminationManage());
    QTest::mouseClick(m->findChild<QAbstractButton*>(QStringLiteral("TeButton1")), Qt::LeftButton);
    const bool quser = gridinput::RowOfField(m->Grid, "EXEC_NO", number) > 0;
    // zuser's open contracts: a record whose contract number is that one
    const AnsiString reply = QueryAs(*sim, declarer, "32181~200~~~1~W");
    bool zuser = false;
    for (const std::string& record : exsim::Split(reply.size() > 10 ? reply.substr(10) : AnsiString(), '^')) {
      const std::vector<std::string> f = exsim::Split(record, '~');
      zuser = zuser || std::find(f.begin(), f.end(), std::string(number)) != f.end();
    }
    return std::pair{quser, zuser};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.declare);
    auto* inbox = qobject_cast<TInboxForm*>(form->ResidentWindow(c.window));
    ASSERT_NE(inbox, nullptr);
    // nothing chosen: either button says so and opens nothing
    for (const char* button : {"TeThemeButton2", "TeThemeButton3"}) {
      boxes->Clear();
      inbox->Button(button)->click();
      ASSERT_EQ(boxes->Boxes().size(), 1u) << button;
      EXPECT_EQ(boxes->Boxes()[0].text, "请选择一条申报数据！");
      EXPECT_EQ(WindowManager->GetWindow(c.confirmKey), nullptr);
    }
    ASSERT_EQ(Post(c.declare, c.msg), "");
    ASSERT_EQ(Post(c.declare, c.msg), "");
    ASSERT_TRUE(Until([&] { return Keys(inbox).size() == 2; }));
    const std::vector<AnsiString> keys = Keys(inbox);
    TXMLGrid* g = inbox->Grid;
    // the own side is the receiver's: quser's side of the contract
    const AnsiString row = g->RowRecord(g->FirstDataRow);
    EXPECT_EQ(GetRootAttribute(row, "ACCOUNT", ""), "B102000001");
    EXPECT_EQ(GetRootAttribute(row, "BTRADER", ""), "T10101");
    EXPECT_EQ(GetRootAttribute(row, "DIR", ""), c.dir);

    // 确认 on the selected row, found by its key
    gridinput::ClickRow(g, g->FirstDataRow);
    const AnsiString chosen = GetRootAttribute(row, "REQUESTNO", "");
    inbox->Button("TeThemeButton2")->click();
    auto* w = qobject_cast<TCDXLifecycleConfirm*>(WindowManager->GetWindow(c.confirmKey));
    ASSERT_NE(w, nullptr);
    QPointer<TCDXLifecycleConfirm> answered = w;  // closed after its answer, freed after
    EXPECT_EQ(w->RequestNo(), chosen);
    EXPECT_EQ(w->Panel->ACCOUNTID->Text(), "B102000001");
    boxes->Clear();
    QTest::mouseClick(w->btn_commit, Qt::LeftButton);
    ASSERT_EQ(Sent(c.confirm).size(), 1u);
    EXPECT_EQ(Sent(c.confirm)[0].msg.substr(0, 26), "12001~B102000001~" + chosen + "~" + c.dir + "~");
    EXPECT_EQ(boxes->Boxes().back().text, "确认成功！");
    ASSERT_TRUE(Until([&] { return Keys(inbox).size() == 1; }));
    // the contract has ended: in neither firm's open contracts
    EXPECT_EQ(listed(c.contract), std::pair(false, false));

    // the other one names the ended contract: its confirmation, in the form the inbox opens
    // again at once, is refused with the exchange's message, and it waits in the inbox
    const AnsiString other = Keys(inbox)[0];
    gridinput::ClickRow(g, g->FirstDataRow);
    inbox->Button("TeThemeButton2")->click();
    w = qobject_cast<TCDXLifecycleConfirm*>(WindowManager->GetWindow(c.confirmKey));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(answered);  // a new form, not the closed one
    EXPECT_EQ(w->RequestNo(), other);
    boxes->Clear();
    QTest::mouseClick(w->btn_commit, Qt::LeftButton);
    ASSERT_EQ(Sent(c.confirm).size(), 2u);
    ASSERT_FALSE(boxes->Boxes().empty());
    EXPECT_EQ(boxes->Boxes().back().text, AnsiString(c.ended) + "，不能确认");
    EXPECT_EQ(Keys(inbox), std::vector<AnsiString>{other});

    // 拒绝 it
    gridinput::ClickRow(g, g->FirstDataRow);
    inbox->Button("TeThemeButton3")->click();
    w = qobject_cast<TCDXLifecycleConfirm*>(WindowManager->GetWindow(c.confirmKey));
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->btn_commit, Qt::LeftButton);
    ASSERT_EQ(Sent(c.reject).size(), 1u);
    EXPECT_EQ(Sent(c.reject)[0].msg, other + "~");
    EXPECT_EQ(boxes->Boxes().back().text, "拒绝成功！");
    ASSERT_TRUE(Until([&] { return Keys(inbox).empty(); }));
    (void)keys;
    // the confirmed declaration ended the contract: no second one on it
    EXPECT_EQ(Post(c.declare, c.msg), "!!!E" + AnsiString(c.declare) + ":" + c.ended + "，不能申报");
  }
}

TEST_F(CdxLifecycleInbox, TheMenuOpensTheManagersAndShowsTheInboxes) {
  auto is = [](auto* sample) {
    return [](QWidget* w) { return qobject_cast<std::remove_pointer_t<decltype(sample)>*>(w) != nullptr; };
  };
  ExpectEachCodeOpensOnce(form.get(),
                          {{"CDXTERMINAL", is(static_cast<TCDXTerminationManage*>(nullptr))},
                           {"CDXEVENT", is(static_cast<TCDXEventSettleManage*>(nullptr))},
                           {"CDXSETTLE", is(static_cast<TCDXSettleManage*>(nullptr))}},
                          [&](const std::function<bool()>& done) { return Until(done); });
  for (const char* code : {"CDXTERMINALCONFIRM", "CDXEVENTCONFIRM", "CDXSETTLECONFIRM"}) ChooseInMenu(code);
  EXPECT_TRUE(form->ResidentWindow("TCDXTerminalConfirmManage")->isVisible());
  EXPECT_TRUE(form->ResidentWindow("TCDXEventConfirmManage")->isVisible());
  EXPECT_TRUE(form->ResidentWindow("TCDXSettleConfirmManage")->isVisible());
}

}  // namespace
