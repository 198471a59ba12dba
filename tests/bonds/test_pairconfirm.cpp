// A combined declaration between the logged-in terminal's participant and another one: the
// intermediary declares it (1250) through the simulator, the terminal's resident inbox gets
// the pushed row with its lamp, and the party confirms it (1252) from there; removals (the
// confirmation, the intermediary's cancellation) take the row out again.
#include <gtest/gtest.h>

#include <QPointer>

#include <functional>

#include "BaseData.h"
#include "Messages.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "baseForm.h"
#include "XmlGrid.h"
#include "frmPairConfirm.h"
#include "send_as.h"
#include "frmPairConfirmManage.h"
#include "inbox_terminal.h"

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
  ASSERT_TRUE(inbox->SelectKey(Keys()[0]));
  const AnsiString requestNo = Keys()[0];
  const AnsiString record = inbox->SelectedRecord();
  EXPECT_EQ(GetRootAttribute(record, "BPRICE", ""), "100.02");
  EXPECT_EQ(GetRootAttribute(record, "DIR", ""), "B");
  EXPECT_EQ(GetRootAttribute(record, "BCOMPANY", ""), "东方证券交易商");

  inbox->Button("TeThemeButton1")->click();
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
    confirm->ACCOUNTID->SetText(c.account);
    confirm->FIRMID->SetText(c.unit);
    confirm->memo->SetText(c.memo);
    ScopedMessageRecorder refused;
    confirm->btn_commit->click();
    EXPECT_EQ(Texts(refused), std::vector<AnsiString>{c.message});
    EXPECT_TRUE(Sent("1252").empty());
  }
  confirm->ACCOUNTID->SetText("B102000001");
  confirm->memo->SetText("");
  confirm->bsSkinButton1->click();
  EXPECT_EQ(confirm->memo->Text(), "南山银行自营");
  ScopedMessageRecorder done;
  confirm->btn_commit->click();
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
  form->DispatchFunctionCode("PAIRCONFIRM");
  EXPECT_TRUE(inbox->isVisible());
  EXPECT_FALSE(form->LampFlag("pairPic"));
  ASSERT_TRUE(inbox->SelectKey(Keys()[0]));
  const AnsiString order = GetRootAttribute(inbox->SelectedRecord(), "RECNO", "");
  ASSERT_EQ(SendAs("zuser", "1251", "019001~" + order), "");
  ASSERT_TRUE(Until([&] { return Keys().empty(); }));
  ScopedMessageRecorder none;
  inbox->Button("TeThemeButton1")->click();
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

}  // namespace
