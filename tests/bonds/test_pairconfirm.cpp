// A combined declaration between the logged-in terminal's participant and another one: the
// intermediary declares it (1250) through the simulator, the terminal's resident inbox gets
// the pushed row with its lamp, and the party confirms it (1252) from there; removals (the
// confirmation, the intermediary's cancellation) take the row out again.
#include <gtest/gtest.h>

#include <QPointer>

#include <algorithm>
#include <functional>

#include "BaseData.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "baseForm.h"
#include "XmlGrid.h"
#include "frmPairConfirm.h"
#include "send_as.h"
#include "frmPairConfirmManage.h"
#include "frmPairQuery.h"
#include "tables.h"
#include "inbox_terminal.h"
#include "grid_input.h"
#include "trader_input.h"

namespace {

class PairConfirm : public InboxTerminalTest {
 protected:
  exsim::AnsiString SendAs(const char* user, const char* cmd, const exsim::AnsiString& text) {
    return ::SendAs(*sim, user, cmd, text);
  }
  void Open() {
    inbox = LogInWithInbox<TPairConfirmManage>("quser", "qpass", "TPairConfirmManage");
    ASSERT_NE(inbox, nullptr);
    EXPECT_FALSE(inbox->isVisible());
  }
  TPairConfirmManage* inbox = nullptr;
};

const char kPairDeclaration[] = "019001~A101000001~11001~1000~100.02~100.01~0~2~T10201~T10301";

// The buyer's row (at the intermediary's selling price) arrives with the lamp; 确认 opens the
// confirm window filled from it; its checks, the reserved characters of the account name, the
// five fields sent; the removal push empties the inbox.
TEST_F(PairConfirm, ThePartyConfirmsFromTheInbox) {
  ScopedMessageRecorder boxes;
  Open();
  ASSERT_EQ(SendAs("zuser", "1250", kPairDeclaration), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 1; }));
  EXPECT_TRUE(form->LampFlag("pairPic"));
  ASSERT_TRUE(gridinput::ClickKey(inbox->Grid, Keys()[0]));
  const AnsiString requestNo = Keys()[0];
  const AnsiString record = inbox->SelectedRecord();
  EXPECT_EQ(GetRootAttribute(record, "BPRICE", ""), "100.02");
  EXPECT_EQ(GetRootAttribute(record, "DIR", ""), "B");
  EXPECT_EQ(GetRootAttribute(record, "BCOMPANY", ""), "东方证券交易商");

  EXPECT_TRUE(traderinput::Click(inbox->Button("TeThemeButton1")));
  QPointer<TPairConfirm> confirm = qobject_cast<TPairConfirm*>(WindowManager->GetWindow(TPairConfirm::Key));
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->Caption(), "合并申报确认");
  EXPECT_EQ(confirm->btn_commit->Caption(), "确认");
  EXPECT_TRUE(confirm->ACCOUNTID->isEnabled());
  EXPECT_EQ(confirm->BONDID->Text(), "019001");
  EXPECT_EQ(confirm->QTY->Text(), "1000");
  EXPECT_EQ(confirm->DIR->Text(), "买入");
  EXPECT_EQ(confirm->settleMode->Text(), "RTGS");
  EXPECT_EQ(confirm->RequestNo(), requestNo);

  struct Case {
    const char* account;
    const char* unit;
    const char* memo;
    AnsiString message;
  } cases[] = {
      {"", "12001", "", "证券账户为空！"},
      {"B102000001", "", "", "交易单元号不能为空！"},
      {"B10200000", "12001", "", "证券账户长度必须为10位！"},
      {"1102000001", "12001", "", "证券账户第一位必须为大写字母"},
      {"B10200000X", "12001", "", "证券账户后9位必须是数字！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    traderinput::TypeInto(confirm->ACCOUNTID, std::string(c.account));
    traderinput::TypeInto(confirm->FIRMID, std::string(c.unit));
    traderinput::TypeInto(confirm->memo, std::string(c.memo));
    ScopedMessageRecorder refused;
    EXPECT_TRUE(traderinput::Click(confirm->btn_commit));
    EXPECT_EQ(Texts(refused), std::vector<AnsiString>{c.message});
    EXPECT_TRUE(Sent("1252").empty());
  }
  traderinput::TypeInto(confirm->ACCOUNTID, std::string("B102000001"));
  traderinput::TypeInto(confirm->memo, std::string(""));
  EXPECT_TRUE(traderinput::Click(confirm->bsSkinButton1));
  EXPECT_EQ(confirm->memo->Text(), "南山银行自营");
  ScopedMessageRecorder done;
  EXPECT_TRUE(traderinput::Click(confirm->btn_commit));
  const auto sent = Sent("1252");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, "019001~" + requestNo + "~12001~B102000001~B~");
  EXPECT_EQ(Texts(done), std::vector<AnsiString>{"确认成功！"});
  ASSERT_TRUE(Until([&] { return Keys().empty(); }));
  EXPECT_FALSE(form->LampFlag("pairPic"));
}

// The intermediary's cancellation removes the row; the function code shows the inbox and puts
// its lamp out; Esc only hides it; with no rows there is nothing to confirm.
TEST_F(PairConfirm, CancellationRemovesTheRowAndTheCodeShowsTheInbox) {
  ScopedMessageRecorder boxes;
  Open();
  ASSERT_EQ(SendAs("zuser", "1250", kPairDeclaration), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 1; }));
  EXPECT_TRUE(form->LampFlag("pairPic"));
  ASSERT_TRUE(traderinput::Choose(form->GetMenuByKey("PAIRCONFIRM")));
  EXPECT_TRUE(inbox->isVisible());
  EXPECT_FALSE(form->LampFlag("pairPic"));
  ASSERT_TRUE(gridinput::ClickKey(inbox->Grid, Keys()[0]));
  const AnsiString order = GetRootAttribute(inbox->SelectedRecord(), "RECNO", "");
  ASSERT_EQ(SendAs("zuser", "1251", "019001~" + order), "");
  ASSERT_TRUE(Until([&] { return Keys().empty(); }));
  ScopedMessageRecorder none;
  EXPECT_TRUE(traderinput::Click(inbox->Button("TeThemeButton1")));
  EXPECT_EQ(Texts(none), std::vector<AnsiString>{"请选择一条报价数据！"});
  EXPECT_EQ(WindowManager->GetWindow(TPairConfirm::Key), nullptr);
  inbox->close();
  EXPECT_FALSE(inbox->isVisible());
  EXPECT_EQ(form->ResidentWindow("TPairConfirmManage"), inbox);
}

// The server refuses a confirmation with an account of another participant.
TEST_F(PairConfirm, AForeignAccountIsRefused) {
  ScopedMessageRecorder boxes;
  Open();
  ASSERT_EQ(SendAs("zuser", "1250", kPairDeclaration), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 1; }));
  EXPECT_EQ(SendAs("quser", "1252", "019001~" + Keys()[0] + "~11001~A101000001~B~").substr(0, 3), "!!!");
  EXPECT_EQ(SendAs("tuser", "1252", "019001~" + Keys()[0] + "~13001~C103000001~S~").substr(0, 3), "!!!");
  EXPECT_EQ(Keys().size(), 1u);
}

// The combined declaration query of every firm on the way: the buyer (the terminal, 102) finds
// its order as soon as the intermediary (101) declares, in the status of its side; the
// intermediary its two orders (selling to the buyer, buying from the seller); the buyer's
// confirmation from the inbox and the seller's (103) turn the orders into the two deals, whose
// sides carry the deal numbers.
TEST_F(PairConfirm, EachFirmFindsItsOrdersInTheQuery) {
  ScopedMessageRecorder boxes;
  Open();
  // The exchange's clock reaches the terminal, as it does every second in a run: the query's
  // dates are the exchange's day.
  ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
  ASSERT_EQ(SendAs("zuser", "1250", kPairDeclaration), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 1; }));
  const exsim::Table declared = sim->GetTable("combined");
  const exsim::AnsiString order = declared.Value(declared.rows.back(), "ORDERNO");
  const exsim::AnsiString sellerRequest = declared.Value(declared.rows.back(), "SREQUESTNO");
  const exsim::AnsiString day = sim->Clock().Today();
  ASSERT_TRUE(traderinput::Choose(form->GetMenuByKey("PAIRQUERY")));
  auto* query = qobject_cast<TPairQuery*>(WindowManager->GetWindow(TPairQuery::Key));
  ASSERT_NE(query, nullptr);
  // The terminal's orders of the declaration once its query has answered (each step changes
  // them): direction, price, status, counterparty, whether a deal number.
  auto terminalOrders = [&](const std::vector<AnsiString>& expected) {
    EXPECT_TRUE(traderinput::Click(query->findChild<TbsSkinButton*>(QStringLiteral("BtnQuery"))));
    std::vector<AnsiString> out;
    Until([&] {
      out.clear();
      for (int r = query->Grid->FirstDataRow; r < query->Grid->RowCount(); ++r) {
        const AnsiString record = query->Grid->RowRecord(r);
        if (GetRootAttribute(record, "ORDERNO", "") != order) continue;
        out.push_back(GetRootAttribute(record, "DIR", "") + " " + GetRootAttribute(record, "PRICE", "") + " " +
                      GetRootAttribute(record, "CENTERSTATUS", "") + " " + GetRootAttribute(record, "OPP_TRADER", "") +
                      (GetRootAttribute(record, "EXECNO", "").rfind("E", 0) == 0 ? " dealt" : ""));
      }
      return out == expected;
    });
    return out;
  };
  // Another firm's orders of the declaration, as its trader's query of the day finds them.
  auto ordersOf = [&](const char* user, const char* participant) {
    const exsim::AnsiString reply =
        QueryAs(*sim, sim->OpenSession(user), "31991~30~" + std::string(participant) + "~~~" + day + "~" + day + "~");
    std::vector<AnsiString> out;
    for (const std::string& record : exsim::Split(reply.substr(std::min<size_t>(10, reply.size())), '^')) {
      const std::vector<std::string> f = exsim::Split(record, '~');
      if (f.size() == 17 && f[0] == order)
        out.push_back(f[8] + " " + f[7] + " " + f[11] + " " + f[16] + (f[1].rfind("E", 0) == 0 ? " dealt" : ""));
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  EXPECT_EQ(terminalOrders({"买入 100.02 0 T10101"}), std::vector<AnsiString>{"买入 100.02 0 T10101"});
  EXPECT_EQ(ordersOf("zuser", "101"), (std::vector<AnsiString>{"B 100.01 0 T10301", "S 100.02 0 T10201"}));
  EXPECT_EQ(ordersOf("tuser", "103"), std::vector<AnsiString>{"S 100.01 0 T10101"});

  ASSERT_TRUE(gridinput::ClickKey(inbox->Grid, Keys()[0]));
  EXPECT_TRUE(traderinput::Click(inbox->Button("TeThemeButton1")));
  QPointer<TPairConfirm> confirm = qobject_cast<TPairConfirm*>(WindowManager->GetWindow(TPairConfirm::Key));
  ASSERT_TRUE(confirm);
  traderinput::TypeInto(confirm->ACCOUNTID, std::string("B102000001"));
  traderinput::TypeInto(confirm->FIRMID, std::string("12001"));
  {
    ScopedMessageRecorder done;
    EXPECT_TRUE(traderinput::Click(confirm->btn_commit));
    EXPECT_EQ(Texts(done), std::vector<AnsiString>{"确认成功！"});
  }
  EXPECT_EQ(terminalOrders({"买入 100.02 1 T10101"}), std::vector<AnsiString>{"买入 100.02 1 T10101"});
  EXPECT_EQ(ordersOf("zuser", "101"), (std::vector<AnsiString>{"B 100.01 0 T10301", "S 100.02 1 T10201"}));

  ASSERT_EQ(SendAs("tuser", "1252", "019001~" + sellerRequest + "~13001~C103000001~S~"), "");
  EXPECT_EQ(terminalOrders({"买入 100.02 1 T10101 dealt"}), std::vector<AnsiString>{"买入 100.02 1 T10101 dealt"});
  EXPECT_EQ(ordersOf("zuser", "101"),
            (std::vector<AnsiString>{"B 100.01 1 T10301 dealt", "S 100.02 1 T10201 dealt"}));
  EXPECT_EQ(ordersOf("tuser", "103"), std::vector<AnsiString>{"S 100.01 1 T10101 dealt"});
}

}  // namespace
