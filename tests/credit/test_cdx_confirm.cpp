// Two traders against one simulator: zuser declares a CDX trade to quser, whose logged-in
// terminal gets the pushed declaration in its resident inbox with the lamp cdxTradePic, and
// confirms or rejects it in the confirmation window; the removal push empties the inbox. The
// menu codes open their windows.
#include <set>
#include <type_traits>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>

#include "grid_input.h"
#include "CDXTerms.h"
#include "Frmcdxdealquery.h"
#include "Frmcdxintentionquery.h"
#include "Frmcdxintentionquotemanage.h"
#include "Frmcdxnegoquery.h"
#include "Frmcdxnotsettlequery.h"
#include "Frmcdxoppoquotequery.h"
#include "Frmcdxtrademanage.h"
#include "frmCDXContractQuery.h"
#include "frmCDXCoreCompanyForm.h"
#include "InboxForm.h"
#include "Messages.h"
#include "Notify.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlDom.h"
#include "XmlGrid.h"
#include "codec.h"
#include "frmCDXTradeConfirmForm.h"
#include "frmCDXTradeConfirmManageForm.h"
#include "Frmcdxlifecycleconfirm.h"
#include "Frmcdxlifecyclemanage.h"
#include "Frmcdxterminalinput.h"
#include "menu_windows.h"
#include "trader_input.h"
#include "inbox_fixture.h"
#include "ledger.h"

namespace {

class CdxConfirm : public InboxTest<TCDXTradeConfirmManageForm, TCDXTradeConfirmForm> {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    Open("quser", "qpass", "TCDXTradeConfirmManageForm", "zuser");
  }
  void TearDown() override {
    if (QWidget* w = WindowManager ? WindowManager->GetWindow(TCDXTradeConfirmForm::Key) : nullptr) delete w;
    InboxTest::TearDown();
  }
  // A 1270 declaration of zuser to quser, as that trader's terminal sends it.
  AnsiString Declare(const AnsiString& capital, const AnsiString& memo) {
    std::vector<AnsiString> f(61);
    f[0] = "B", f[1] = "T10201", f[2] = "A101000001", f[3] = "11001", f[4] = "东方证券", f[5] = "6222020000001",
    f[6] = "东方银行", f[7] = "102290000011", f[8] = "东方证券自营", f[9] = "东方证券交易商", f[10] = "上海",
    f[11] = "021-1", f[12] = "021-2", f[13] = "张三", f[14] = "20240102", f[15] = "20270102", f[16] = "3",
    f[17] = capital, f[18] = "2", f[19] = "1", f[20] = "100", f[23] = "1", f[24] = "1", f[27] = "20240320",
    f[28] = "1", f[32] = "民营企业信用指数S3V1", f[33] = "1", f[34] = "000000000", f[35] = "000000", f[37] = "110",
    f[38] = "100", f[41] = "0", f[43] = "1", f[44] = "1", f[45] = "N", f[48] = "000000000", f[49] = "0000000000",
    f[52] = "25", f[57] = "0", f[59] = "N", f[60] = memo;
    AnsiString msg;
    for (const AnsiString& v : f) msg += v + "~";
    msg += "~";
    return Post("1270", msg);
  }
  // A pushed inbox record of 63 fields.
  static AnsiString InboxRow(const AnsiString& requestNo, const AnsiString& capital, const AnsiString& start = "2024-01-03") {
    std::vector<AnsiString> f(63);
    f[0] = "T10101", f[14] = "S", f[15] = start, f[16] = "2027-01-03", f[18] = capital, f[19] = "2", f[20] = "1",
    f[27] = "2024-03-20", f[62] = requestNo;
    AnsiString out = "V~A";
    for (const AnsiString& v : f) out += "~" + v;
    return out;
  }
};

TEST_F(CdxConfirm, TheCounterpartyConfirmsOrRejectsAPushedDeclaration) {
  ASSERT_NE(inbox, nullptr);
  EXPECT_FALSE(inbox->isVisible());
  boxes->Clear();
  inbox->Button("TeThemeButton1")->click();
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, kChooseOneRecord);

  EXPECT_EQ(Declare("5000", "A&B<1>"), "");
  EXPECT_EQ(Declare("6000", "C"), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 2; }));
  EXPECT_TRUE(form->LampFlag("cdxTradePic"));
  const AnsiString first = Keys()[0], second = Keys()[1];
  const AnsiString record = RecordAt(inbox->Grid->FirstDataRow);
  EXPECT_EQ(GetRootAttribute(record, "MEMO", ""), "A&B<1>");  // shown as sent
  EXPECT_EQ(GetRootAttribute(record, "BTRADER", ""), "T10101");
  EXPECT_EQ(GetRootAttribute(record, "PAYWAY", ""), "2");

  // Confirm: the declared terms read-only, the own side typed in and checked.
  SelectFirst();
  inbox->Button("TeThemeButton1")->click();
  QPointer<TCDXTradeConfirmForm> confirm = Confirm();
  ASSERT_TRUE(confirm);
  TCDXTerms& t = *confirm->Terms;
  EXPECT_EQ(confirm->Mode(), "OK");
  EXPECT_EQ(confirm->Caption(), "CDX协商成交申报确认");
  EXPECT_EQ(confirm->btn_commit->Caption(), "确定(&O)");
  EXPECT_TRUE(t.rbLeft->Checked());  // the declarer buys: the own side sells
  EXPECT_EQ(t.TRADERID->Text(), "T10101");
  EXPECT_EQ(t.edtOppUserName->Text(), sim->scenario().FindTrader("zuser")->name);
  EXPECT_EQ(t.oppACCOUNTID->Text(), "A101000001");
  EXPECT_EQ(t.edtOppo->Text(), "东方证券交易商");
  EXPECT_EQ(t.payModeKind, 2);
  EXPECT_EQ(t.memo->Text(), "A&B<1>");
  EXPECT_EQ(CDXFlags(t.GroupBox5).substr(0, 2), "11");
  // kept hidden: the start date and original number, the schedule and the obligations
  EXPECT_TRUE(confirm->edtOldDate->isHidden() && confirm->OldNo->isHidden());
  EXPECT_EQ(confirm->edtOldDate->Date(), QDate(2024, 1, 2));
  EXPECT_EQ(confirm->OldNo->Text(), "");  // the inbox record carries no original number
  EXPECT_TRUE(t.XMLGrid1->isHidden() && t.XMLGrid1->IsEmpty());
  EXPECT_TRUE(t.XMLGrid2->isHidden() && t.XMLGrid2->IsEmpty());
  EXPECT_TRUE(t.ACCOUNTID->isEnabled() && t.bBANK->isEnabled());
  // On 交易方基本信息 the own block starts its line at the left, as the declarer's above it,
  // with the product choice shown or not.
  t.setCurrentWidget(t.bsSkinPanel3);
  for (const char* product : {"否", "是"}) {
    t.oppProduct_YN->SetText(product);
    QCoreApplication::processEvents();
    const int left = t.edtOppo->mapTo(&t, QPoint()).x();
    EXPECT_EQ(t.edtSelf->mapTo(&t, QPoint()).x(), left) << product;
    EXPECT_EQ(t.edtFax->mapTo(&t, QPoint()).x(), left) << product;
    EXPECT_GT(t.edtSelf->mapTo(&t, QPoint()).y(), t.oppProduct_YN->mapTo(&t, QPoint()).y()) << product;
  }
  t.oppProduct_YN->SetText("否");
  struct Own {
    TbsSkinEdit* edit;
    const char* value;
  } own[] = {{t.edtAccount, "南山银行自营"}, {t.bBANKNAME, "南山银行"},  {t.bBANKACCOUNT, "6228001"},
             {t.bBANK, "南山银行总行"},     {t.edtLarge, "103100000001"}, {t.edtSelf, "南山银行"},
             {t.edtPhone, "010-1"},          {t.edtFax, "010-2"},          {t.edtRecipients, "王五"}};
  struct Case {
    std::function<void()> change;
    const char* refusal;
  } cases[] = {{[] {}, "账户名称不能为空！"},
               {[&] {
                  for (const Own& o : own) o.edit->SetText(o.value);
                },
                "地址不能为空！"},
               {[&] { t.edtAddress->SetText("北京\r\n西城区"); }, "本方证券账户为空！"},
               {[&] { t.ACCOUNTID->SetText("B10200000"); }, "证券账户长度必须为10位！"},
               {[&] { t.ACCOUNTID->SetText("BX02000001"); }, "证券账户后9位必须是数字！"},
               {[&] { t.bBANKACCOUNT->SetText("6228-001"); }, "银行账号应该为数字或者字母！"},
               {[&] {
                  t.bBANKACCOUNT->SetText("6228001");
                  t.ACCOUNTID->SetText("B102000001");
                  t.FIRMID->SetText("1200");
                },
                "交易单元号长度必须为5位！"},
               {[&] { t.FIRMID->SetText("1200a"); }, "交易单元号必须是数字！"},
               {[&] {
                  t.FIRMID->SetText("12001");
                  t.edtFax->SetText("010<2");
                },
                TbaseForm::ReservedCharsMessage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    c.change();
    boxes->Clear();
    confirm->btn_commit->click();
    ASSERT_EQ(boxes->Boxes().size(), 1u);
    EXPECT_EQ(boxes->Boxes()[0].text, c.refusal);
  }
  EXPECT_TRUE(Sent("1272").empty());
  t.edtFax->SetText("010-2");
  t.oppProduct->SetText("typed before");  // not sent while 否
  boxes->Clear();
  confirm->btn_commit->click();
  auto accepted = Sent("1272");
  ASSERT_EQ(accepted.size(), 1u);
  EXPECT_EQ(accepted[0].msg, "12001~B102000001~" + first +
                                 "~S~南山银行~6228001~南山银行总行~103100000001~南山银行自营~南山银行~北京西城区~010-1~010-2~"
                                 "王五~~~~~N~~~~");
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_EQ(boxes->Boxes()[0].text, "确认成功！");
  ASSERT_TRUE(Until([&] { return Keys().size() == 1; }));  // the removal push
  EXPECT_EQ(Keys()[0], second);

  // Reject: the own side disabled, only the request number sent, synchronously.
  SelectFirst();
  inbox->Button("TeThemeButton3")->click();
  TCDXTradeConfirmForm* reject = Confirm();
  ASSERT_NE(reject, nullptr);
  EXPECT_EQ(reject->Mode(), "REJECT");
  EXPECT_EQ(reject->Caption(), "CDX协商成交申报拒绝");
  EXPECT_FALSE(reject->Terms->ACCOUNTID->isEnabled());
  EXPECT_FALSE(reject->Terms->edtSelf->isEnabled());
  EXPECT_TRUE(reject->Terms->FIRMID->isEnabled());
  boxes->Clear();
  reject->btn_commit->click();
  auto refused = Sent("1273");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].msg, second + "~");
  EXPECT_EQ(boxes->Boxes().back().text, "拒绝成功！");
  ASSERT_TRUE(Until([&] { return inbox->Grid->IsEmpty(); }));
  EXPECT_FALSE(form->LampFlag("cdxTradePic"));

  // The confirmed declaration is a contract of the day with both sides; the rejected one none.
  auto* day = OpenFromMenu<TCDXDealQuery>(TCDXDealQuery::Key.c_str());
  ASSERT_NE(day, nullptr);
  TCDXDealQuery& deals = *day;
  ASSERT_TRUE(traderinput::Click(deals.QueryButton));
  std::vector<AnsiString> concluded;
  for (int r = deals.Grid->FirstDataRow; !deals.Grid->IsEmpty() && r < deals.Grid->RowCount(); ++r) {
    const AnsiString c = deals.Grid->RowRecord(r);
    if (GetRootAttribute(c, "CONTRACT", "") != "A&B<1>" && GetRootAttribute(c, "CONTRACT", "") != "C") continue;
    concluded.push_back(GetRootAttribute(c, "CONTRACT", ""));
    const std::pair<const char*, AnsiString> sides[] = {
        {"BTRADER", "T10101"},     {"STRADER", "T10201"},   {"SACCOUNT", "B102000001"}, {"S_SELF", "南山银行"},
        {"S_ADDRESS", "北京西城区"}, {"PAYWAY", "按季支付"}, {"DIR", "S"},                {"SPRODUCT_YN", "否"}};
    for (const auto& [field, value] : sides) EXPECT_EQ(GetRootAttribute(c, field, ""), value) << field;
  }
  EXPECT_EQ(concluded, std::vector<AnsiString>{"A&B<1>"});
}

// The contract of a confirmed trade is one contract in every view of both firms and open for its
// lifecycle on both sides: zuser declares its early termination, quser answers it from his
// inbox, and the contract leaves the open ones; quser's own termination of it from his manager's
// list loaded before is refused.
TEST_F(CdxConfirm, AConfirmedTradesContractIsTerminatedThroughTheCounterpartysInbox) {
  auto numbers = [&] {
    std::set<AnsiString> out;
    const exsim::Table t = sim->GetTable("cdxlifecontracts");
    for (const auto& row : t.rows) out.insert(Trim(t.Value(row, "EXEC_NO")));
    return out;
  };
  const std::set<AnsiString> before = numbers();
  ASSERT_EQ(Declare("7000", "D"), "");
  ASSERT_TRUE(Until([&] { return Keys().size() == 1; }));
  SelectFirst();
  inbox->Button("TeThemeButton1")->click();
  TCDXTradeConfirmForm* confirm = Confirm();
  ASSERT_NE(confirm, nullptr);
  TCDXTerms& t = *confirm->Terms;
  const std::pair<TbsSkinEdit*, const char*> own[] = {
      {t.edtAccount, "南山银行自营"}, {t.bBANKNAME, "南山银行"}, {t.bBANKACCOUNT, "6228001"}, {t.bBANK, "南山银行总行"},
      {t.edtLarge, "103100000001"}, {t.edtSelf, "南山银行"},    {t.edtPhone, "010-1"},      {t.edtFax, "010-2"},
      {t.edtRecipients, "王五"},    {t.ACCOUNTID, "B102000001"}, {t.FIRMID, "12001"}};
  for (const auto& [edit, value] : own) edit->SetText(value);
  t.edtAddress->SetText("北京西城区");
  confirm->btn_commit->click();
  ASSERT_TRUE(Until([&] { return Keys().empty(); }));
  std::vector<AnsiString> opened;
  for (const AnsiString& n : numbers())
    if (!before.count(n)) opened.push_back(n);
  ASSERT_EQ(opened.size(), 1u);
  const AnsiString execNo = opened[0];

  // quser's termination manager lists it among his open contracts
  auto* managerWindow = OpenFromMenu<TCDXTerminationManage>(TCDXTerminationManage::Key.c_str());
  ASSERT_NE(managerWindow, nullptr);
  TCDXTerminationManage& manager = *managerWindow;
  const auto refresh = [&] { ASSERT_TRUE(traderinput::Click(manager.findChild<TbsSkinButton*>(QStringLiteral("TeButton1")))); };
  refresh();
  EXPECT_GE(gridinput::RowOfField(manager.Grid, "EXEC_NO", execNo), 0);
  // The contract's terms and both sides agree in every view of both firms, as declared and
  // confirmed: quser's manager, zuser's open contracts (3218 of the lifecycle), the day's
  // contracts (3218) and the trades (3221).
  {
    auto zuser = [&](const std::string& cmd, size_t numberAt) {
      for (const auto& r : ledger::Records(QueryAs(*sim, declarer, cmd), true))
        if (r.size() > numberAt && Trim(r[numberAt]) == execNo) return r;
      return std::vector<std::string>{};
    };
    const std::vector<std::pair<std::string, size_t>> contract = {
        {"buyer trader", 2}, {"buyer account", 5}, {"buyer unit", 6}, {"seller trader", 17}, {"seller account", 20},
        {"seller unit", 21}, {"notional", 35},     {"rate", 38},      {"reference", 45}};
    ledger::TermsView shown{"quser 提前终止", {}};
    if (const int row = gridinput::RowOfField(manager.Grid, "EXEC_NO", execNo); row > 0)
      for (const auto& [name, attr] : std::vector<std::pair<std::string, const char*>>{
               {"buyer trader", "BTRADER"}, {"buyer account", "BACCOUNT"}, {"buyer unit", "BFIRM"},
               {"seller trader", "STRADER"}, {"seller account", "SACCOUNT"}, {"seller unit", "SFIRM"},
               {"notional", "CAPITAL"}, {"rate", "PROTECTRATE"}, {"reference", "REFERENCEBODY"}})
        shown.terms[name] = Trim(GetRootAttribute(manager.Grid->RowRecord(row), attr, ""));
    const std::vector<ledger::TermsView> views = {
        shown,
        ledger::Terms("zuser 3218 open", zuser("32181~200~~~1~W", 1), contract),
        ledger::Terms("zuser 3218 day", zuser("32181~200~~~0~W~", 1), contract),
        ledger::Terms("zuser 3221", zuser("32211~200~~~~~00000000~99999999~~", 2),
                      {{"buyer trader", 6}, {"buyer account", 7}, {"buyer unit", 8}, {"seller trader", 14},
                       {"seller account", 15}, {"seller unit", 16}, {"notional", 23}, {"rate", 26},
                       {"reference", 33}}),
        {"declaration", {{"buyer trader", "T10101"}, {"buyer account", "A101000001"}, {"buyer unit", "11001"},
                         {"seller trader", "T10201"}, {"seller account", "B102000001"}, {"seller unit", "12001"},
                         {"notional", "7000"}, {"rate", "100"}, {"reference", "民营企业信用指数S3V1"}}}};
    EXPECT_EQ(ledger::CheckTerms(views, false), std::vector<std::string>{});
  }

  auto* terminations = qobject_cast<TInboxForm*>(form->ResidentWindow("TCDXTerminalConfirmManage"));
  ASSERT_NE(terminations, nullptr);
  ASSERT_EQ(Post("1274", "20240101~" + execNo + "~T10201~B~A101000001~11001~20240201~100~1~2~~"), "");
  AnsiString number;
  ASSERT_TRUE(Until([&] {
    TXMLGrid* g = terminations->Grid;
    for (int r = g->FirstDataRow; !g->IsEmpty() && r < g->RowCount(); ++r)
      if (std::atoll(GetRootAttribute(g->RowRecord(r), "EXEC_NO", "").c_str()) == std::atoll(execNo.c_str()))
        number = GetRootAttribute(g->RowRecord(r), "REQUESTNO", "");
    return !number.empty();
  }));
  ASSERT_TRUE(gridinput::ClickKey(terminations->Grid, number));
  terminations->Button("TeThemeButton2")->click();
  auto* answer = qobject_cast<TCDXTerminalConfirm*>(WindowManager->GetWindow(TCDXTerminalConfirm::Key));
  ASSERT_NE(answer, nullptr);
  ASSERT_TRUE(answer->btn_commit->isEnabled());
  boxes->Clear();
  answer->btn_commit->click();
  ASSERT_EQ(Sent("1276").size(), 1u);
  EXPECT_EQ(Sent("1276")[0].msg.rfind("12001~B102000001~" + number + "~S~", 0), 0u) << Sent("1276")[0].msg;
  ASSERT_TRUE(Until([&] { return gridinput::RowOfField(terminations->Grid, "REQUESTNO", number) < 0; }));
  // quser's manager still shows the contract as it loaded it: his own early termination of it,
  // from its row, is refused with the exchange's message in the entry
  const int stale = gridinput::RowOfField(manager.Grid, "EXEC_NO", execNo);
  ASSERT_GT(stale, 0);
  gridinput::DoubleClickCell(manager.Grid, gridinput::FirstShownColumn(manager.Grid), stale);
  QPointer<TCDXTerminalInputForm> entry =
      qobject_cast<TCDXTerminalInputForm*>(WindowManager->GetWindow(TCDXTerminalInputForm::Key));
  ASSERT_TRUE(entry);
  entry->edtSettleAmount->SetText("100");
  boxes->Clear();
  QTest::mouseClick(entry->btn_commit, Qt::LeftButton);
  ASSERT_EQ(Sent("1274").size(), 2u);
  ASSERT_FALSE(boxes->Boxes().empty());
  EXPECT_EQ(boxes->Boxes().back().text, "合约已终止，不能申报");
  ASSERT_TRUE(entry);  // the refused entry stays
  QTest::mouseClick(entry->btn_close, Qt::LeftButton);
  refresh();
  EXPECT_LT(gridinput::RowOfField(manager.Grid, "EXEC_NO", execNo), 0);  // ended
  delete WindowManager->GetWindow(TCDXTerminalConfirm::Key);
}

TEST_F(CdxConfirm, PushesAddUpdateAndRemoveRowsByRequestNumber) {
  ASSERT_NE(inbox, nullptr);
  struct Case {
    AnsiString batch;
    std::vector<AnsiString> keys;
    bool lamp;
    AnsiString capital;  // of the row 11
  } cases[] = {
      {InboxRow("11", "100") + "^" + InboxRow("12", "200"), {"11", "12"}, true, "100"},
      {InboxRow("11", "300"), {"11", "12"}, true, "300"},              // the same number updates its row
      {InboxRow("13", "400") + "^V~D~13", {"11", "12"}, true, "300"},  // added and removed in one batch
      {"V~D~99", {"11", "12"}, true, "300"},                           // an unknown number changes nothing
      {InboxRow("14", "500") + "~", {"11", "12"}, true, "300"},        // 64 fields: no row
      {"V~D~11^V~D~ 12 ", {}, false, ""},                              // the last removal stops the lamp
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.batch);
    form->DispatchNotifications(c.batch);
    EXPECT_EQ(Keys(), c.keys);
    EXPECT_EQ(form->LampFlag("cdxTradePic"), c.lamp);
    const AnsiString row = RecordOf("11");
    EXPECT_EQ(row.empty() ? AnsiString() : GetRootAttribute(row, "CAPITAL", ""), c.capital);
  }

  // A reused confirmation window: a record whose date does not convert leaves OK disabled, and
  // the rejection then chosen sends and waits for its reply.
  form->DispatchNotifications(InboxRow("21", "100") + "^" + InboxRow("22", "100", "bad"));
  ASSERT_TRUE(gridinput::ClickKey(inbox->Grid, "21"));
  inbox->Button("TeThemeButton1")->click();
  ASSERT_NE(Confirm(), nullptr);
  EXPECT_TRUE(Confirm()->btn_commit->isEnabled());
  EXPECT_NE(Confirm()->Terms->TRADERID->Text(), "");
  ASSERT_TRUE(gridinput::ClickKey(inbox->Grid, "22"));
  boxes->Clear();
  inbox->Button("TeThemeButton3")->click();
  ASSERT_FALSE(boxes->Boxes().empty());
  EXPECT_EQ(boxes->Boxes().back().text, "bad不是正确的日期！");
  EXPECT_FALSE(Confirm()->btn_commit->isEnabled());
  // nothing of the row before stays shown
  EXPECT_EQ(Confirm()->Terms->TRADERID->Text(), "");
  EXPECT_EQ(Confirm()->Terms->edtCapital->Text(), "");
  QTest::mouseClick(Confirm()->btn_commit, Qt::LeftButton);
  EXPECT_TRUE(Sent("1273").empty() && Sent("1272").empty());

  // Esc hides the inbox; the function code shows it again with its rows.
  ChooseInMenu("CDXZDCONFIRM");
  EXPECT_TRUE(inbox->isVisible());
  inbox->close();
  EXPECT_FALSE(inbox->isVisible());
  ChooseInMenu("CDXZDCONFIRM");
  EXPECT_TRUE(inbox->isVisible());
  EXPECT_EQ(Keys(), (std::vector<AnsiString>{"21", "22"}));
}

TEST_F(CdxConfirm, EachCodeOpensItsWindowOnceThenActivatesIt) {
  auto is = [](auto* sample) {
    return [](QWidget* w) { return qobject_cast<std::remove_pointer_t<decltype(sample)>*>(w) != nullptr; };
  };
  ExpectEachCodeOpensOnce(form.get(),
                          {{"CDXZDDS", is(static_cast<TCDXTradeManageForm*>(nullptr))},
                           {"CDXYXSB", is(static_cast<TCDXIntentionQuoteManageForm*>(nullptr))},
                           {"CDXYXSBQUERY", is(static_cast<TfrmCDXIntentionQuery1*>(nullptr))},
                           {"CDXOPPOQUERY", is(static_cast<TCDXOppoQuoteQuery*>(nullptr))},
                           {"CDXCONTRACTQUERY", is(static_cast<TCDXContractQuery*>(nullptr))},
                           {"CDXCORECOMPANYQUERY", is(static_cast<TCDXCoreCompanyForm*>(nullptr))},
                           {"CDXTODAYDEALQUERY", is(static_cast<TCDXDealQuery*>(nullptr))},
                           {"CDXNOTSETTLEQUERY", is(static_cast<TCDXNotSettleQuery*>(nullptr))},
                           {"CDXDEALQUERY", is(static_cast<TCDXNegoQueryForm*>(nullptr))}},
                          [&](const std::function<bool()>& done) { return Until(done); });
  ChooseInMenu("CDXZDCONFIRM");
  EXPECT_TRUE(inbox->isVisible());
  EXPECT_EQ(form->ResidentWindow("TCDXTradeConfirmManageForm"), inbox);
}

}  // namespace
