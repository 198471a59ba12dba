// Two traders against one simulator: zuser (participant 101) declares an early termination, a
// rollover or a pledge release under its own session; the logged-in terminal of quser (102)
// gets the pushed row in the resident inbox of its kind with its lamp, confirms or rejects it
// in the answer form, and the removal push empties the inbox and stops the lamp.
#include <QCoreApplication>
#include <QEvent>
#include <QAbstractButton>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>
#include <memory>
#include <utility>

#include "grid_input.h"
#include "Frmsfmaturityconfirm.h"
#include "Frmsfpledgeconfirm.h"
#include "Frmsfterminationconfirm.h"
#include "InboxForm.h"
#include "Messages.h"
#include "Notify.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "codec.h"
#include "contracts.h"
#include "frmSFMaturityConfirmManage.h"
#include "frmSFRelievePledgeConfirmManage.h"
#include "frmSFTerminationConfirmManage.h"
#include "ContractManageForm.h"
#include "frmSFMaturityContinueManage.h"
#include "frmSFRelievePledgeManage.h"
#include "frmSFTerminationManage.h"
#include "grid_rows.h"
#include "inbox_fixture.h"

namespace {

class TriPartyPostConfirm : public TwoTraderTest {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    LogInWith("quser", "qpass", "zuser");
    boxes->Clear();  // the reminder of the firm's contracts due today
  }
  // Where a contract is offered to an operation: "B" in quser's manager of it (refreshed with its
  // button) and in zuser's contracts open for it (3147), "Q" or "Z" in one of them, "" in neither.
  std::string OfferedBy(TContractManageForm* manager, const AnsiString& operation, const AnsiString& number) {
    std::unique_ptr<TContractManageForm> m(manager);
    QTest::mouseClick(m->findChild<QAbstractButton*>(QStringLiteral("TeButton1")), Qt::LeftButton);
    const bool mine = gridinput::RowOfField(m->Grid, "EXEC_NO", number) > 0;
    const bool theirs = QueryAs(*sim, declarer, "31471~200~101~101~~" + operation).find("~" + number + "~") !=
                        AnsiString::npos;
    return mine && theirs ? "B" : mine ? "Q" : theirs ? "Z" : "";
  }
};

// The controls of a confirm form a trader could type into or pick from: none of them.
std::vector<AnsiString> Typeable(QWidget* form) {
  std::vector<AnsiString> out;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (!w->isEnabled() || !w->isVisibleTo(form)) continue;
    if (auto* e = qobject_cast<QLineEdit*>(w); e && !e->isReadOnly()) out.push_back(ToGbk(w->objectName()));
    if (auto* m = qobject_cast<QPlainTextEdit*>(w); m && !m->isReadOnly()) out.push_back(ToGbk(w->objectName()));
    if (qobject_cast<QComboBox*>(w) || qobject_cast<QDateTimeEdit*>(w) || qobject_cast<QAbstractButton*>(w))
      if (!qobject_cast<QPushButton*>(w) && !w->objectName().startsWith(QStringLiteral("qt_"))) out.push_back(ToGbk(w->objectName()));
  }
  return out;
}

struct Member {
  const char *window, *lamp, *declare, *msg, *confirm, *reject, *caption, *noSelection, *key;
  std::function<AnsiString()> pledgee;  // field 5 of the confirmation
  const char* ended;                    // the contract's state once confirmed, as its refusals say it
  std::function<TContractManageForm*()> manager;  // the manager offering the contract to the operation
  const char* operation;                          // its operation and maturity status in 3147
};

TEST_F(TriPartyPostConfirm, EachInboxLightsItsLampAndAnswersWithItsForm) {
  const AnsiString qname = sim->scenario().FindTrader("quser")->name;
  const Member members[] = {
      {"TSFTerminationConfirmManage", "sfTermPic", "1185",
       "20231226~91001~1000479.45~T10201~B~A101000001~11001~2~01,03,~~20240102~7~7~2.5~479.45~~", "1187", "1188",
       "三方回购提前终止申报确认", "请选择一条申报数据！", "SFTerminationConfirm", [] { return AnsiString(); },
       "合约已提前终止", [] { return new TSFTerminationManage(); }, "5~W"},
      {"TSFMaturityConfirmManage", "sfContinuePic", "1177",
       "20231226~91003~B~2.5~1~T10201~A101000001~11001~20240102~20240103~20240103~1~1000000~1000068.49~68.49~479.45~N~"
       "1~01,~~~",
       "1179", "1180", "三方回购到期续做申报确认", "请选择一条续作合约数据！", "SFMaturityConfirm",
       [] { return AnsiString("东湖担保品管理公司"); }, "合约已续做",
       [] { return new TSFMaturityContinueManage(); }, "2~D"},
      {"TSFRelievePledgeConfirmManage", "sfRelePic", "1181", "20231215~91005~1501495.89~T10201~B~A101000001~11001~1~03,~~~",
       "1183", "1184", "三方回购解除质押申报确认", "请选择一条申报数据！", "SFPledgeConfirm", [&] { return qname; },
       "合约已解除质押", [] { return new TSFRelievePledgeManage(); }, "3~Y"},
  };
  for (const Member& m : members) {
    SCOPED_TRACE(m.window);
    auto* inbox = qobject_cast<TInboxForm*>(form->ResidentWindow(m.window));
    ASSERT_NE(inbox, nullptr);
    TXMLGrid* g = inbox->Grid;
    boxes->Clear();
    inbox->Button("TeThemeButton2")->click();
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_EQ(boxes->Boxes()[0].text, m.noSelection);

    const AnsiString dealNo = GetNthField(m.msg, "~", 2);
    EXPECT_EQ(OfferedBy(m.manager(), m.operation, dealNo), "B");
    ASSERT_EQ(Post(m.declare, m.msg), "");
    ASSERT_TRUE(Until([&] { return !g->IsEmpty(); }));
    EXPECT_TRUE(form->LampFlag(m.lamp));
    const AnsiString record = RecordAt(g, g->FirstDataRow), number = GetRootAttribute(record, "REQUESTNO", "");
    EXPECT_EQ(GetRootAttribute(record, "YHG_TRADERNAME", ""), "T10101");

    // Reject first: only the request number and "~"; the row stays until the server removes it.
    gridinput::ClickRow(g, g->FirstDataRow);
    inbox->Button("TeThemeButton3")->click();
    QPointer<TPostTradeConfirm> answer = qobject_cast<TPostTradeConfirm*>(WindowManager->GetWindow(m.key));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Mode(), "REJECT");
    EXPECT_FALSE(answer->Field("edtFirmID")->isEnabled());
    // A second row loaded into the open form unchecks the first row's boxes.
    auto* sf = qobject_cast<TSFPostTradeConfirm*>(answer.data());
    ASSERT_NE(sf, nullptr);
    const bool firstTicked = sf->Baskets->Boxes[0]->Checked() || sf->Baskets->Boxes[2]->Checked();
    EXPECT_TRUE(firstTicked);
    AnsiString other = record;
    const size_t at = other.find("BASKET=\"");
    ASSERT_NE(at, AnsiString::npos);
    other.replace(at, other.find('"', at + 8) - at + 1, "BASKET=\"02,\"");
    answer->Answer("REJECT", other);
    EXPECT_FALSE(sf->Baskets->Boxes[0]->Checked());
    EXPECT_TRUE(sf->Baskets->Boxes[1]->Checked());
    EXPECT_FALSE(sf->Baskets->Boxes[2]->Checked());
    answer->Answer("REJECT", record);
    boxes->Clear();
    answer->btn_commit->click();
    ASSERT_EQ(Sent(m.reject).size(), 1u);
    EXPECT_EQ(Sent(m.reject)[0].msg, number + "~");
    EXPECT_EQ(boxes->Boxes().back().text, "拒绝成功！");
    ASSERT_TRUE(Until([&] { return g->IsEmpty(); }));  // the removal push
    EXPECT_FALSE(form->LampFlag(m.lamp));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Two more declarations on the contract; confirm the first: eight fields, the row's side,
    // the member's field 5.
    ASSERT_EQ(Post(m.declare, m.msg), "");
    ASSERT_EQ(Post(m.declare, m.msg), "");
    ASSERT_TRUE(Until([&] { return DataRows(g) == 2; }));
    AnsiString second = GetRootAttribute(RecordAt(g, g->FirstDataRow), "REQUESTNO", ""),
               third = GetRootAttribute(RecordAt(g, g->FirstDataRow + 1), "REQUESTNO", "");
    if (std::stoll(third) < std::stoll(second)) std::swap(second, third);
    ASSERT_TRUE(gridinput::ClickKey(g, second));
    inbox->Button("TeThemeButton2")->click();
    answer = qobject_cast<TPostTradeConfirm*>(WindowManager->GetWindow(m.key));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->Mode(), "OK");
    EXPECT_EQ(answer->btn_commit->Caption(), "确认");
    EXPECT_EQ(FromGbk(answer->Caption()), FromGbk(m.caption));
    // Confirming takes nothing from the trader: every control shows the row, the own unit too.
    EXPECT_EQ(Typeable(answer), std::vector<AnsiString>{});
    boxes->Clear();
    answer->btn_commit->click();
    ASSERT_EQ(Sent(m.confirm).size(), 1u) << (boxes->Boxes().empty() ? "" : boxes->Boxes().back().text);
    const AnsiString dealDate = AnsiString(m.msg).substr(0, 8);
    EXPECT_EQ(Sent(m.confirm)[0].msg, "12001~B102000001~" + second + "~S~" + m.pledgee() + "~" + dealDate + "~" +
                                          dealNo + "~~");
    EXPECT_EQ(boxes->Boxes().back().text, "确认成功！");
    ASSERT_TRUE(Until([&] { return gridinput::RowOfField(g, "REQUESTNO", second) < 0; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The confirmed operation ended the contract: neither firm offers it any more; a rollover
    // renewed it under a new number, not due, which both offer to an early termination.
    EXPECT_EQ(OfferedBy(m.manager(), m.operation, dealNo), "");
    if (m.declare == std::string("1177"))
      EXPECT_EQ(OfferedBy(new TSFTerminationManage(), "5~W", dealNo + "1"), "B");
    // The third's confirmation is refused with the exchange's message; it waits in the inbox.
    ASSERT_TRUE(gridinput::ClickKey(g, third));
    inbox->Button("TeThemeButton2")->click();
    answer = qobject_cast<TPostTradeConfirm*>(WindowManager->GetWindow(m.key));
    ASSERT_TRUE(answer);
    boxes->Clear();
    answer->btn_commit->click();
    ASSERT_EQ(Sent(m.confirm).size(), 2u);
    ASSERT_FALSE(boxes->Boxes().empty());
    EXPECT_EQ(boxes->Boxes().back().text, AnsiString(m.ended) + "，不能确认");
    EXPECT_GE(gridinput::RowOfField(g, "REQUESTNO", third), 0);
    QTest::mouseClick(answer->btn_close, Qt::LeftButton);
    ASSERT_TRUE(Until([&] { return !answer; }));
    // zuser's next declaration on it is refused alike.
    EXPECT_EQ(Post(m.declare, m.msg), "!!!E" + AnsiString(m.declare) + ":" + m.ended + "，不能申报");
  }
}

TEST_F(TriPartyPostConfirm, TheRolloverAnswerChecksItsAccountAndABadRowLeavesCommitOff) {
  auto* inbox = qobject_cast<TInboxForm*>(form->ResidentWindow("TSFMaturityConfirmManage"));
  ASSERT_NE(inbox, nullptr);
  ASSERT_EQ(Post("1177", "20231226~91003~B~2.5~1~T10201~A101000001~11001~20240102~20240103~20240103~1~1000000~"
                         "1000068.49~68.49~479.45~N~1~01,~~~"),
            "");
  TXMLGrid* g = inbox->Grid;
  ASSERT_TRUE(Until([&] { return !g->IsEmpty(); }));
  const AnsiString record = RecordAt(g, g->FirstDataRow);
  gridinput::ClickRow(g, g->FirstDataRow);
  inbox->Button("TeThemeButton2")->click();
  auto* f = qobject_cast<TSFMaturityConfirm*>(WindowManager->GetWindow(TSFMaturityConfirm::Key));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->lbAccountSign->isVisibleTo(f));
  // Each red mark stands on its field's line, at the end of the field's label, just before it.
  ASSERT_TRUE(Until([&] { return f->isVisible() && f->edtMortgage->width() > 0; }));
  for (const auto& [mark, field] : {std::pair<QWidget*, QWidget*>{f->lbAccountSign, f->ACCOUNTID},
                                    {f->lbFirmSign, f->edtFirmID}, {f->lbMortgageSign, f->edtOrderNo}}) {
    const QRect m(mark->mapTo(f, QPoint()), mark->size()), e(field->mapTo(f, QPoint()), field->size());
    EXPECT_TRUE(mark->isVisible()) << field->objectName().toStdString();
    EXPECT_TRUE(e.top() <= m.center().y() && m.center().y() <= e.bottom()) << field->objectName().toStdString();
    EXPECT_LE(m.right(), e.left()) << field->objectName().toStdString();
    // No other field between the mark and its field: the mark is in the field's label cell.
    for (QWidget* other : f->findChildren<QWidget*>()) {
      if (other == field || !other->isVisible() || !(qobject_cast<QLineEdit*>(other) || qobject_cast<QComboBox*>(other) ||
                                                     qobject_cast<QAbstractSpinBox*>(other)))
        continue;
      const QRect o(other->mapTo(f, QPoint()), other->size());
      if (o.top() <= m.center().y() && m.center().y() <= o.bottom() && o.right() < e.left() && !field->isAncestorOf(other))
        EXPECT_GT(m.left(), o.right()) << field->objectName().toStdString() << " " << other->objectName().toStdString();
    }
  }
  // The own side, the counterparty and the trade in their groups.
  const std::pair<const char*, QWidget*> groups[] = {
      {"GroupOwn", f->ACCOUNTID}, {"GroupOpposite", f->edtNAME}, {"GroupTrade", f->edtNRate}};
  for (const auto& [group, field] : groups) {
    auto* g = f->findChild<QGroupBox*>(QString::fromLatin1(group));
    ASSERT_NE(g, nullptr) << group;
    EXPECT_TRUE(g->isAncestorOf(field)) << group;
  }
  EXPECT_EQ(FromGbk(f->edtSettle->Text()), u"是");
  // The account and the pledgee are the row's: each case is a row of its own.
  auto with = [](AnsiString row, const AnsiString& name, const AnsiString& value) {
    const AnsiString head = " " + name + "=\"";
    const size_t at = row.find(head);
    if (at == AnsiString::npos) return row.replace(row.find("/>"), 0, head + value + "\" ");
    return row.replace(at, row.find('"', at + head.size()) - at + 1, head + value + "\"");
  };
  struct Case {
    const char *account, *message;
  } cases[] = {{"", "证券账户为空！"},
               {"B10200000", "证券账户应该为10位数字或者字母！"},
               {"B1020000011", "证券账户应该为10位数字或者字母！"},
               {"B10200000-", "证券账户应该为10位数字或者字母！"},
               {"B10200000\xd6", "证券账户应该为10位数字或者字母！"}};
  for (const Case& c : cases) {
    f->Answer("OK", with(record, "ACCOUNT", c.account));
    boxes->Clear();
    f->btn_commit->click();
    ASSERT_FALSE(boxes->Boxes().empty()) << c.account;
    EXPECT_EQ(boxes->Boxes().back().text, c.message) << c.account;
  }
  f->Answer("OK", with(with(record, "ACCOUNT", "b102000001"), "MORTGAGE", ""));
  boxes->Clear();
  f->btn_commit->click();
  EXPECT_EQ(boxes->Boxes().back().text, "质权人名称为空");
  EXPECT_TRUE(Sent("1179").empty());

  // A row whose date does not convert leaves the form's commit disabled.
  AnsiString bad = record;
  const size_t at = bad.find("NHG_FIRSTDATE=\"");
  ASSERT_NE(at, AnsiString::npos);
  bad.replace(at, bad.find('"', at + 15) - at + 1, "NHG_FIRSTDATE=\"bad\"");
  EXPECT_THROW(f->Answer("OK", bad), std::exception);
  EXPECT_FALSE(f->btn_commit->isEnabled());
  // An empty or unknown mode sends nothing.
  f->Answer("", record);
  f->btn_commit->click();
  EXPECT_TRUE(Sent("1179").empty());
  EXPECT_TRUE(Sent("1180").empty());
}

TEST_F(TriPartyPostConfirm, TheMenuCodesOpenTheManagersAndInboxesAndReloadOnlyTheListsThatReload) {
  struct Code {
    const char *code, *window;
    bool reloads;
  } codes[] = {{"SFHGTERMINATION", "TSFTerminationManage", true},
               {"SFHGCONTINUE", "TSFMaturityContinueManage", true},
               {"SFHGRELIEVE", "TSFRelievePledgeManage", true},
               {"SFHGMATURITY", "TSFMaturitySettleManage", false},
               {"SFHGTERMINATIONCONFIRM", "TSFTerminationConfirmManage", false},
               {"SFHGCONTINUECONFIRM", "TSFMaturityConfirmManage", false},
               {"SFHGRELIEVECONFIRM", "TSFRelievePledgeConfirmManage", false}};
  auto contractQueries = [&] {
    size_t n = 0;
    for (const auto& r : sim->TradersRequests()) n += r.cmd.rfind("3147", 0) == 0;
    return n;
  };
  for (const Code& c : codes) {
    SCOPED_TRACE(c.code);
    ChooseInMenu(c.code);
    const bool resident = AnsiString(c.code).find("CONFIRM") != AnsiString::npos;
    QWidget* w = resident ? form->ResidentWindow(c.window) : WindowManager->GetWindow(c.code);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_STREQ(w->metaObject()->className(), c.window);
    const size_t before = contractQueries();
    ChooseInMenu(c.code);
    EXPECT_EQ(contractQueries(), before + (c.reloads ? 1 : 0));
    w->close();
  }
}

TEST_F(TriPartyPostConfirm, TheSimulatorRefusesDeclarationsItCannotTake) {
  struct Case {
    const char *cmd, *msg, *reason;
  } cases[] = {
      {"1185", "20231226~91001~1000479.45~T10201~B~A101000001~11001~2~01,03,~~20240102~7~7~2.5~479.45~", "申报字段数不正确"},
      {"1185", "20231226~91001~1000479.45~T10299~B~A101000001~11001~2~01,03,~~20240102~7~7~2.5~479.45~~", "对手方交易员不存在"},
      {"1185", "20231226~91001~1000479.45~T10201~B~B102000001~12001~2~01,03,~~20240102~7~7~2.5~479.45~~",
       "三方回购专用账户或交易单元不属于本机构"},
      {"1177", "20231226~91003~B~2.5~1~T10201~A101000001~11001~20240102~20240103~20240103~1~1000000.01~1000068.50~68.49~"
               "479.45~N~1~01,~~~",
       "续做金额不能大于原成交金额"},
      // a rollover of a contract not due until 9 January
      {"1177", "20231226~91001~B~2.5~1~T10201~A101000001~11001~20240102~20240103~20240103~1~1000000~1000068.49~68.49~"
               "479.45~N~1~01,~~~",
       "合约未到期，不能续做"},
      {"1181", "20231215~99999~1501495.89~T10201~B~A101000001~11001~1~03,~~~", "合约不存在"},
      {"1176", "20231219~91004~3003221.92~T10201~S~A101000001~11001~1~01,~~~", "回购方向不正确"},
  };
  const size_t terminations = sim->GetTable("sfterminations").rows.size();
  for (const Case& c : cases) {
    const AnsiString reply = Post(c.cmd, c.msg);
    EXPECT_EQ(reply, "!!!E" + AnsiString(c.cmd) + ":" + c.reason) << c.cmd;
  }
  EXPECT_EQ(sim->GetTable("sfterminations").rows.size(), terminations);  // none of them stored
}

}  // namespace
