// The lifecycle declarations on the open CDS contracts: the early-termination (CDSTERMINAL) and
// close-out (CDSSETTLE) managers with their entries, against the simulator.
#include <QPointer>

#include "Frmcdssettleadd.h"
#include "Frmcdssettlemanage.h"
#include "Frmcdsterminalinput.h"
#include "Frmcdsterminationmanage.h"
#include "OpenWindow.h"
#include "WindowManager.h"
#include "credit_fixture_cds.h"

namespace {

class CdsLifecycle : public CdsTest {
 protected:
  // Selects the contract whose EXEC_NO is execNo.
  static AnsiString SelectContract(TContractManageForm& w, const AnsiString& execNo) {
    for (int r = w.Grid->FirstDataRow; r < w.Grid->RowCount(); ++r)
      if (RowAttr(w.Grid, r, "EXEC_NO") == execNo) {
        EXPECT_TRUE(w.SelectKey(RowAttr(w.Grid, r, "KEY")));
        return w.SelectedRecord();
      }
    ADD_FAILURE() << "no contract " << execNo;
    return "";
  }
  static std::vector<AnsiString> Declarations(TContractManageForm& w) {
    std::vector<AnsiString> out;
    if (w.Grid2->IsEmpty()) return out;
    for (int r = w.Grid2->FirstDataRow; r < w.Grid2->RowCount(); ++r) out.push_back(RowAttr(w.Grid2, r, "SB_NO"));
    return out;
  }
};

TEST_F(CdsLifecycle, TheManagersListContractsAndDeclarationsAndCancelAfterTheQuestion) {
  struct Case {
    std::function<TContractManageForm*()> make;
    const char *query, *cancel, *table;
    std::vector<AnsiString> own;
  } cases[] = {
      {[] { return new TCDSTerminationManage(); }, "3172", "1219", "cdsterminations", {"500001", "500002"}},
      {[] { return new TCDSSettleManage(); }, "3174", "1227", "cdssettlements", {"600001"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    std::unique_ptr<TContractManageForm> w(c.make());
    (*boxes)->Clear();
    w->RefreshData();
    ASSERT_FALSE(SentWith("3171").empty());
    EXPECT_EQ(SentWith("3171").back().cmd, "31711~200~101~101~1~W");
    // the participant's 30 contracts, keyed by their place in the reply
    ASSERT_EQ(w->Grid->ShownCount, 30);
    std::vector<AnsiString> keys;
    for (int r = w->Grid->FirstDataRow; r < w->Grid->RowCount(); ++r) keys.push_back(RowAttr(w->Grid, r, "KEY"));
    std::sort(keys.begin(), keys.end(), [](const AnsiString& a, const AnsiString& b) { return std::stoi(a) < std::stoi(b); });
    EXPECT_EQ(keys.front(), "0");
    EXPECT_EQ(keys.back(), "29");
    const AnsiString quoted = SelectContract(*w, "200001");
    EXPECT_EQ(GetRootAttribute(quoted, "CONTRACT", ""), "履约保障&补充<条款>\"甲\"");
    EXPECT_EQ(GetRootAttribute(quoted, "DIR", ""), "S");
    EXPECT_EQ(Declarations(*w), c.own);

    // Cancel: Cancel, then OK.
    ASSERT_TRUE(w->SelectDeclaration(c.own[0]));
    (*boxes)->SetAnswer(MessageCancel);
    w->CancelDeclaration();
    EXPECT_TRUE(Sent(c.cancel).empty());
    (*boxes)->SetAnswer(MessageOk);
    (*boxes)->Clear();
    w->CancelDeclaration();
    ASSERT_EQ(Sent(c.cancel).size(), 1u);
    EXPECT_EQ(Sent(c.cancel)[0].msg, c.own[0] + "~");
    EXPECT_EQ((*boxes)->Boxes()[0].text, "是否要撤销该条数据？");
    EXPECT_EQ(LastBox(), "撤销成功！");
    const std::vector<AnsiString> left = Declarations(*w);
    EXPECT_EQ(std::find(left.begin(), left.end(), c.own[0]), left.end());
    // Refused: the server's message, the declaration stays.
    sim->WithTable(c.table, [](exsim::Table* t) {
      for (auto& row : t->rows) row[static_cast<size_t>(t->Column("STATUS"))] = "0";
    });
    w->RefreshData();
    ASSERT_TRUE(w->SelectDeclaration(c.own[0]));
    sim->WithTable(c.table, [](exsim::Table* t) {
      for (auto& row : t->rows) row[static_cast<size_t>(t->Column("STATUS"))] = "1";
    });
    EXPECT_NE(Refusal([&] { w->CancelDeclaration(); }).find("申报状态不允许撤销"), AnsiString::npos);
    EXPECT_TRUE(w->SelectDeclaration(c.own[0]));

    // A reply of the count header alone empties the contracts without a message.
    sim->SetTable("cdscontracts", "EXEC_DATE~EXEC_NO~BTRADER~STRADER\n");
    (*boxes)->Clear();
    w->RefreshData();
    EXPECT_TRUE(w->Grid->IsEmpty());
    EXPECT_TRUE((*boxes)->Boxes().empty());
    w->OpenEntry();
    EXPECT_EQ(LastBox(), "请选择一条未到期合约记录！");
    w.reset();
    Start("zuser");  // the scenario's tables again
  }
}

TEST_F(CdsLifecycle, TheEarlyTerminationIsDeclaredForTheOwnSide) {
  // opened under its key, as the menu opens it: a declaration refreshes this window
  auto* opened = qobject_cast<TCDSTerminationManage*>(OpenOrActivateWindow(
      TCDSTerminationManage::Key, [] { return static_cast<QWidget*>(new TCDSTerminationManage()); }, true, false));
  ASSERT_NE(opened, nullptr);
  TCDSTerminationManage& w = *opened;
  w.RefreshData();
  struct Case {
    const char *execNo, *side, *account, *counterparty;
  } cases[] = {{"000123", "B", "A101000001", "T10201"}, {"200001", "S", "A101000001", "T10201"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.execNo);
    const AnsiString record = SelectContract(w, c.execNo);
    w.OpenEntry();
    QPointer<TCDSTerminalInputForm> e =
        qobject_cast<TCDSTerminalInputForm*>(WindowManager->GetWindow(TCDSTerminalInputForm::Key));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->ACCOUNTID->Text(), c.account);
    EXPECT_EQ(e->TRADERID->Text(), c.counterparty);
    EXPECT_EQ(e->edtOppUserName->Text(), "王五");
    EXPECT_EQ(e->hgDir->Text(), c.side);
    EXPECT_EQ(e->edtTRADERID->Text(), "T10101");
    // The lists preselect their table's default by caption, whatever its place.
    EXPECT_EQ(e->edtPayWay->Text(), "双边自行支付");
    EXPECT_EQ(e->edtPoint->Text(), "买入信用保护");
    struct Amount {
      const char *text, *refusal;
    } amounts[] = {{"", "请输入提前终止结算金额"},
                   {"abc", "提前终止结算金额abc不是正确的数值！"},
                   {"-5", "提前终止结算金额必须大于零！"},
                   {"12345678901234", "提前终止结算金额最大支持13位整数和2位小数"},
                   {"1.234", "提前终止结算金额最大支持13位整数和2位小数"}};
    for (const Amount& a : amounts) {
      e->edtSettleAmount->SetText(a.text);
      EXPECT_EQ(Refusal([&] { e->btn_commitClick(nullptr); }), a.refusal) << a.text;
    }
    e->edtSettleAmount->SetText(" 1234567890123.45 ");
    e->edtPoint->SetItemIndex(e->edtPoint->Items.IndexOf("卖出信用保护"));
    const size_t loads = SentWith("3171").size();
    (*boxes)->Clear();
    e->btn_commitClick(nullptr);
    ASSERT_FALSE(Sent("1218").empty()) << LastBox();
    const AnsiString deal = GetRootAttribute(record, "EXEC_DATE", "");
    EXPECT_EQ(Sent("1218").back().msg, deal.substr(0, 4) + deal.substr(5, 2) + deal.substr(8, 2) + "~" + c.execNo +
                                           "~" + c.counterparty + "~" + c.side + "~" + c.account +
                                           "~11001~20240102~1234567890123.45~1~S~~");
    EXPECT_EQ(LastBox(), "提前终止申报成功！");
    EXPECT_GT(SentWith("3171").size(), loads);  // the manager reloaded
    Flush();
    EXPECT_FALSE(e);
  }
  EXPECT_EQ(Declarations(w).size(), 4u);
  delete opened;
}

TEST_F(CdsLifecycle, TheCloseOutIsDeclaredOnAChosenDate) {
  TCDSSettleManage w;
  w.RefreshData();
  SelectContract(w, "000123");
  w.OpenEntry();
  QPointer<TCDSSettleAddForm> e = qobject_cast<TCDSSettleAddForm*>(WindowManager->GetWindow(TCDSSettleAddForm::Key));
  ASSERT_TRUE(e);
  // the own participant and trader from the record
  EXPECT_EQ(e->edtCompany->Text(), "101");
  EXPECT_EQ(e->edtTRADERID->Text(), "T10101");
  EXPECT_EQ(e->edtUserName->Text(), "张三");
  EXPECT_EQ(e->oldNO->Text(), "123");
  EXPECT_EQ(e->edtPayMode->Text(), "季度标准保护费率和部分前端费用结合");
  EXPECT_FALSE(e->edtFrontFee->isHidden());
  EXPECT_EQ(e->edtFrontFee->Text(), "5000");
  e->edtPayDate->SetDate(e->tmpDate->Date().addDays(-1));
  EXPECT_EQ(Refusal([&] { e->btn_commitClick(nullptr); }), "了结日输入不正确！");
  EXPECT_TRUE(Sent("1226").empty());
  e->edtPayDate->SetDate(e->tmpDate->Date().addDays(10));
  (*boxes)->Clear();
  e->btn_commitClick(nullptr);
  ASSERT_EQ(Sent("1226").size(), 1u) << LastBox();
  EXPECT_EQ(Sent("1226")[0].msg, "20240101~123~T10201~B~A101000001~11001~20240112~~");
  EXPECT_EQ(LastBox(), "合约了结申报成功！");
  Flush();
  EXPECT_FALSE(e);

  // A contract whose dates do not convert fills nothing and sends nothing.
  TCDSSettleAddForm broken;
  EXPECT_ANY_THROW(broken.LoadRecord("<Record EXEC_NO=\"1\" EXEC_DATE=\"x\" DIR=\"B\" BTRADER=\"T10101\"/>"));
  EXPECT_FALSE(broken.btn_commit->isEnabled());
  EXPECT_EQ(broken.edtTRADERID->Text(), "");
  broken.btn_commitClick(nullptr);
  EXPECT_EQ(Sent("1226").size(), 1u);
}

}  // namespace
