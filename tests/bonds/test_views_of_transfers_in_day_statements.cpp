// A custody transfer is one record: declared by a trader of each of two firms from the transfer
// list's 新增, it stands in its own firm's 转托管明细表 of the day (opened from the menu) with
// what was typed, beside the firm's stated transfers of the day but the withdrawn, and in the
// other firm's statement not at all.
#include <algorithm>
#include <string>
#include <vector>

#include "Frmsettlerreport.h"
#include "StatementForm.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "boxes.h"
#include "frmTrusteeshipForm.h"
#include "frmTrusteeshipManageForm.h"
#include "grid_input.h"
#include "terminal_fixture.h"
#include "trader_input.h"

namespace {

class TransfersInDayStatements : public TerminalTest {
 protected:
  const exsim::Trader* TraderOf(const AnsiString& user) {
    for (const exsim::Trader& t : sim->scenario().traders)
      if (t.user == user) return &t;
    return nullptr;
  }
  // What was typed into the transfer's entry window.
  struct Typed {
    const char *user, *password, *code, *quantity, *account, *bank;
  };
  // The transfer declared from the list's 新增 and confirmed.
  void Declare(const Typed& x) {
    testboxes::RealBoxes boxes;
    auto* list = OpenFromMenu<TTrusteeshipManageForm>("BJZTG", TTrusteeshipManageForm::Key.c_str());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(traderinput::Click(list->findChild<TbsSkinButton*>(QStringLiteral("btnNew"))));
    ASSERT_TRUE(Until([] { return WindowManager->GetWindow(TTrusteeshipForm::Key) != nullptr; }));
    auto* entry = qobject_cast<TTrusteeshipForm*>(WindowManager->GetWindow(TTrusteeshipForm::Key));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(traderinput::ChooseInBox(entry->BONDID, x.code));
    traderinput::TypeInto(entry->QTY, std::string(x.quantity));
    traderinput::TypeInto(entry->ACCOUNTID, std::string(x.account));
    traderinput::TypeInto(entry->Dsc, std::string(x.bank));
    EXPECT_TRUE(traderinput::Click(entry->btn_commit));
    ASSERT_FALSE(boxes.Boxes().empty());
    EXPECT_EQ(boxes.LastText(), "录入成功！");
    list->close();
  }
  // The records of the day's statement, as its grid holds them after 查询.
  std::vector<AnsiString> StatementRecords(const AnsiString& bankShown) {
    auto* w = OpenFromMenu<TStatementForm>("ZTGMXB", TSettlerReportForm::Key.c_str());
    std::vector<AnsiString> records;
    if (!w) return records;
    const size_t sent = sim->RequestsStartingWith("3078").size();
    EXPECT_TRUE(traderinput::Click(w->BtnQuery));
    EXPECT_TRUE(Until([&] { return sim->RequestsStartingWith("3078").size() > sent; }));
    // the grid's records once the reply stands in it: the own transfer, or the count caption
    EXPECT_TRUE(Until([&] {
      return (!w->XMLGridReport->IsEmpty() && gridinput::RowOfField(w->XMLGridReport, "ACCOUNT_BANK", bankShown) >= 0) ||
             w->RecordsCount->Caption() != "共查询到0条记录。";
    }));
    for (int r = 1; !w->XMLGridReport->IsEmpty() && r <= w->XMLGridReport->ShownCount; ++r)
      records.push_back(w->XMLGridReport->RowRecord(r));
    w->close();
    return records;
  }
};

TEST_F(TransfersInDayStatements, EachFirmsStatementHoldsItsOwnTransferOnce) {
  const Typed typed[] = {{"zuser", "zpass", "019001", "4321", "A101000001", "Z0000000077"},
                         {"quser", "qpass", "130001", "650", "B102000001", "Z0000000088"}};
  const std::string today = sim->Clock().Today();
  // the transfers as the scenario states them, before the run adds any
  const exsim::Table stated = sim->GetTable("custodytransfers");
  for (const Typed& x : typed) {
    SCOPED_TRACE(x.user);
    const exsim::Trader* trader = TraderOf(x.user);
    ASSERT_NE(trader, nullptr);
    const auto security = std::find_if(sim->scenario().securities.begin(), sim->scenario().securities.end(),
                                       [&](const std::vector<AnsiString>& s) { return s[0] == x.code; });
    ASSERT_NE(security, sim->scenario().securities.end());
    std::vector<AnsiString> want;
    for (const exsim::Row& row : stated.rows)
      if (exsim::Trim(stated.Value(row, "PARTICIPANT")) == trader->participant &&
          exsim::Trim(stated.Value(row, "DATE")) == today && exsim::Trim(stated.Value(row, "STATUS")) != "4")
        want.push_back(exsim::Trim(stated.Value(row, "ACCOUNT_BANK")) + "~" + exsim::Trim(stated.Value(row, "VOL")));
    LogIn(x.user, x.password);
    ASSERT_NO_FATAL_FAILURE(ClockReachesTheTerminal());
    ASSERT_NO_FATAL_FAILURE(Declare(x));
    const std::vector<AnsiString> records = StatementRecords(x.bank);

    // the run's transfer, once, with what was typed and the security's stated name and product
    int own = 0;
    for (const AnsiString& r : records) {
      if (GetRootAttribute(r, "ACCOUNT_BANK", "") != x.bank) continue;
      ++own;
      EXPECT_EQ(GetRootAttribute(r, "BOND_ID", ""), x.code);
      EXPECT_EQ(GetRootAttribute(r, "BOND_NAME", ""), (*security)[1]);
      EXPECT_EQ(GetRootAttribute(r, "ACCOUNT", ""), x.account);
      EXPECT_EQ(GetRootAttribute(r, "VOL", ""), x.quantity);
      EXPECT_EQ(GetRootAttribute(r, "TRADER", ""), trader->id);
      EXPECT_EQ(GetRootAttribute(r, "PRODUCT", ""), (*security)[2]);
    }
    EXPECT_EQ(own, 1);
    // the other firm's run transfer not at all
    for (const Typed& other : typed)
      if (&other != &x)
        for (const AnsiString& r : records) EXPECT_NE(GetRootAttribute(r, "ACCOUNT_BANK", ""), other.bank);
    // the firm's stated transfers of the day, but the withdrawn, each once beside it
    std::vector<AnsiString> got;
    for (const AnsiString& r : records)
      if (GetRootAttribute(r, "ACCOUNT_BANK", "") != x.bank)
        got.push_back(GetRootAttribute(r, "ACCOUNT_BANK", "") + "~" + GetRootAttribute(r, "VOL", ""));
    std::sort(want.begin(), want.end());
    std::sort(got.begin(), got.end());
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(got, want);
    LogOut();
  }
}

}  // namespace
