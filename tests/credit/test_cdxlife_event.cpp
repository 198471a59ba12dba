// The credit event of an open CDX contract: the declaration entry opened by the CDXEVENT manager
// (cash and physical settlement, the delivered bonds, the reference entity) and the
// counterparty's confirmation window, against the simulator.
#include <QPointer>
#include <QTabWidget>
#include <QKeyEvent>

#include "grid_input.h"
#include "CreditEntries.h"
#include "Frmcdxeventconfirm.h"
#include "Frmcdxeventsettleadd.h"
#include "Frmcdxlifecyclemanage.h"
#include "HttpParameter.h"
#include "OpenWindow.h"
#include "WindowManager.h"
#include "baseForm.h"
#include "credit_fixture_cds.h"
#include "gbk.h"

namespace {

// Drives the declaration entry and the counterparty's confirmation through their real buttons,
// then compares what the simulator received (1278 declares, 1280 confirms, 1281 rejects) with the
// expected fields. SetUp opens and refreshes the manager, because Declare looks its contract up in
// that grid before clicking through to the entry. The confirmation test skips the manager and
// hands a hand-built record straight to the window's Answer. Sent messages accumulate within a
// test, so later steps compare against running counts. TearDown removes whatever windows are still
// open before the base fixture is torn down.
class CdxEvent : public CdsTest {
 protected:
  void SetUp() override {
    CdsTest::SetUp();
    manager = qobject_cast<TCDXEventSettleManage*>(OpenOrActivateWindow(
        TCDXEventSettleManage::Key, [] { return static_cast<QWidget*>(new TCDXEventSettleManage()); }, true, false));
    // A fatal failure in SetUp keeps the test body from running, so the tests use manager without
    // checking it again.
    ASSERT_NE(manager, nullptr);
    Press(manager, "TeButton1");  // 刷新
  }
  void TearDown() override {
    // Windows are looked up by key rather than through the manager member, since a test may
    // already have closed or deleted them.
    for (const AnsiString& key : {TCDXEventSettleManage::Key, TCDXEventSettleAdd::Key, TCDXEventConfirm::Key})
      if (QWidget* w = WindowManager ? WindowManager->GetWindow(key) : nullptr) delete w;
    Flush();
    CdsTest::TearDown();
  }
  // The entry on the manager's contract, opened by 申报.
  TCDXEventSettleAdd* Declare(const AnsiString& execNo) {
    // Takes the first row with this contract number, selects it by its KEY and clicks the entry
    // button as a trader would. If an entry is already open, the same window is refilled and
    // returned, so a second call does not give a fresh form.
    for (int r = manager->Grid->FirstDataRow; r < manager->Grid->RowCount(); ++r)
      if (RowAttr(manager->Grid, r, "EXEC_NO") == execNo) {
        EXPECT_TRUE(manager->SelectKey(RowAttr(manager->Grid, r, "KEY")));
        manager->Button(manager->Manage().entryButton)->click();
        return qobject_cast<TCDXEventSettleAdd*>(WindowManager->GetWindow(TCDXEventSettleAdd::Key));
      }
    // Fatal assertions cannot be used in a function that returns a value, so the failure is
    // recorded and null returned; callers have to check the pointer.
    ADD_FAILURE() << "no contract " << execNo;
    return nullptr;
  }
  static void AddBond(TCDXEventSettleAdd* e, const AnsiString& code, const AnsiString& quantity) {
    TCDSEventPanel& t = *e->bsSkinPanel3;
    t.BONDID->SetItemIndex(t.BONDID->Items.IndexOf(code));
    t.edtQTY->SetText(quantity);
    // Adding goes through the button and not into the grid directly, so the panel's row limit and
    // numbering apply.
    QTest::mouseClick(e->bsSkinPanel3->AddButton2, Qt::LeftButton);
  }
  static std::vector<AnsiString> Fields(const AnsiString& msg) {
    std::vector<AnsiString> out;
    // Empty fields are kept, including the one after a final separator: a message ending in "~~"
    // yields two empty fields at its end.
    SplitFields(msg, "~", out);
    return out;
  }
  static AnsiString Today() { return CdsDay(CdsDate(ServerDate)); }
  // Values are pasted in unescaped, so a caller who wants an ampersand in a value has to pass it
  // as an XML entity.
  static AnsiString Record(const std::vector<std::pair<AnsiString, AnsiString>>& attrs) {
    AnsiString r = "<Record ";
    for (const auto& [k, v] : attrs) r += k + "=\"" + v + "\" ";
    return r + "/>";
  }
  // Set by SetUp. A test that deletes the window must also reset this to null.
  TCDXEventSettleManage* manager = nullptr;
};

TEST_F(CdxEvent, ACashSettledContractIsDeclaredWithItsRateAndEntity) {
  EXPECT_FALSE(manager->Button(manager->Manage().entryButton)->isHidden());
  // The guarded pointer turns null when the entry is destroyed, which is how the test later sees
  // that a successful declaration closed it.
  QPointer<TCDXEventSettleAdd> e = Declare("000123");
  ASSERT_TRUE(e);
  TCDSEventPanel& t = *e->bsSkinPanel3;
  // two pages, the contract first; the own side is the contract's buyer
  EXPECT_EQ(e->bsSkinPageControl1->currentIndex(), 0);
  EXPECT_EQ(e->bsSkinPageControl1->widget(1), &t);
  EXPECT_EQ(e->Panel->edtTRADERID->Text(), "T10101");
  EXPECT_EQ(e->Panel->TRADERID->Text(), "T10201");
  EXPECT_EQ(e->Panel->PayDateLabel->Caption(), "信用事件支付日");
  EXPECT_FALSE(e->physicalSettlement);
  EXPECT_FALSE(t.edtBackRate->isHidden());
  EXPECT_EQ(t.edtBackRate->Text(), "25");
  EXPECT_TRUE(t.XMLGrid2->isHidden() && t.GroupBox3->isHidden() && t.BONDID->isHidden());
  EXPECT_FALSE(t.memo->isHidden() || t.settleReferenceEntity->isHidden());
  // the default route though it is not first by caption
  EXPECT_EQ(e->edtPayWay->Text(), "通过结算机构");

  // Each row breaks one rule and keeps the other inputs acceptable, so the message identifies the
  // check: 12345678901234 has 14 integer digits against 13 allowed, 12.3456 has four decimals
  // against three.
  struct Case {
    const char *amount, *rate;
    bool other;
    const char* refusal;
  } cases[] = {{"", "25", false, "请输入信用事件结算金额"},
               {"100", "25", true, "请输入可交付债务特征其他内容！"},
               {"abc", "25", false, "信用事件结算金额不是正确的数值！"},
               {"0", "25", false, "信用事件结算金额必须大于零！"},
               {"12345678901234", "25", false, "信用事件结算金额最大支持13位整数和2位小数"},
               {"1.234", "25", false, "信用事件结算金额最大支持13位整数和2位小数"},
               {"100", "", false, "请输入约定回收率！"},
               {"100", "abc", false, "约定回收率abc不是正确的数值！"},
               {"100", "12.3456", false, "约定回收率支持最多3位小数！"},
               {"100", "0", false, "约定回收率必须大于零！"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    e->edtSettleAmount->SetText(c.amount);
    t.edtBackRate->SetText(c.rate);
    // The last characteristic is the "other" one and demands a text, which is empty here. It is
    // set on every pass so that the tick of the second case does not leak into the following ones.
    GroupBoxes(t.GroupBox4).back()->SetChecked(c.other);
    EXPECT_EQ(Refusal([&] { QTest::mouseClick(e->btn_commit, Qt::LeftButton); }), c.refusal);
  }
  EXPECT_TRUE(Sent("1278").empty());
  // Values on the edge of the rule: exactly three decimals, and 100. Check is called directly, so
  // nothing is sent; the last rate stays in the box and is the 100 in the message expected below.
  for (const char* rate : {"12.345", "100"}) {
    t.edtBackRate->SetText(rate);
    EXPECT_NO_THROW(e->Check()) << rate;
  }

  // a reserved character in the entity stops it
  e->edtSettleAmount->SetText("1234567890123.45");
  t.settleReferenceEntity->SetText("国电&集团");
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(e->btn_commit, Qt::LeftButton); }), TbaseForm::ReservedCharsMessage);
  EXPECT_TRUE(Sent("1278").empty());

  // the entity padded to 100 bytes before the terms, no line break reaching the server
  t.settleReferenceEntity->SetText("国电\r\n集团");
  t.memo->SetText(" 第一行\r\n第二行\n ");
  // Counted before the commit, so that a larger count afterwards proves the manager queried its
  // contracts again.
  const size_t loads = SentWith("3218").size();
  (*boxes)->Clear();
  QTest::mouseClick(e->btn_commit, Qt::LeftButton);
  ASSERT_EQ(Sent("1278").size(), 1u) << LastBox();
  // Four characters of two bytes each make 8 bytes, and 92 blanks fill the entity up to 100. The
  // terms follow without a separator, so this fixed width is what tells the two apart. The blanks
  // around the terms are gone as well.
  const AnsiString entity = "国电集团" + AnsiString(92, ' ') + "第一行第二行";
  // The amount has 13 integer digits and two decimals, the largest form accepted. The 0 after the
  // rate is the number of bonds, and the empty field after it their list.
  EXPECT_EQ(Sent("1278")[0].msg, "20231229~000123~T10201~B~A101000001~11001~000000000~0000000000~~~" + Today() +
                                     "~1234567890123.45~~1~100~0~~" + entity + "~~");
  EXPECT_EQ(LastBox(), "申报成功！");
  EXPECT_GT(SentWith("3218").size(), loads);
  // The closed entry is destroyed only once pending events have run, so the pointer is checked
  // after this.
  Flush();
  EXPECT_FALSE(e);
  // the server's declaration: entity and terms apart, in the manager's list
  const exsim::Table table = sim->GetTable("cdxeventsettles");
  // The newest declaration is the last row. The reference points into the local table, which must
  // outlive it.
  const auto& row = table.rows.back();
  EXPECT_EQ(table.Value(row, "SETTLEREFERENCEENTITY"), "国电集团");
  EXPECT_EQ(table.Value(row, "MEMO"), "第一行第二行");
  const AnsiString sbNo = table.Value(row, "SB_NO");
  bool listed = false;
  for (int r = manager->Grid2->FirstDataRow; r < manager->Grid2->RowCount(); ++r)
    listed = listed || RowAttr(manager->Grid2, r, "SB_NO") == sbNo;
  EXPECT_TRUE(listed);

  // With the manager closed: no refresh, the success still shows.
  e = Declare("000123");
  ASSERT_TRUE(e);
  // The entry is still open and has to survive the loss of the manager that opened it.
  delete manager;
  manager = nullptr;
  e->edtSettleAmount->SetText("100");
  e->bsSkinPanel3->edtBackRate->SetText("25");
  const size_t queries = SentWith("3218").size();
  (*boxes)->Clear();
  QTest::mouseClick(e->btn_commit, Qt::LeftButton);
  EXPECT_EQ(Sent("1278").size(), 2u);
  EXPECT_EQ(LastBox(), "申报成功！");
  EXPECT_EQ(SentWith("3218").size(), queries);
}

TEST_F(CdxEvent, APhysicalSettlementSendsItsObligationsAndBonds) {
  QPointer<TCDXEventSettleAdd> e = Declare("200001");
  ASSERT_TRUE(e);
  TCDSEventPanel& t = *e->bsSkinPanel3;
  EXPECT_TRUE(e->physicalSettlement);
  EXPECT_TRUE(t.edtBackRate->isHidden());
  EXPECT_FALSE(t.XMLGrid2->isHidden() || t.GroupBox4->isHidden() || t.AddButton2->isHidden());
  EXPECT_FALSE(t.memo->isHidden() || t.settleReferenceEntity->isHidden());
  EXPECT_EQ(e->Panel->hgDir->Text(), "S");
  const std::vector<AnsiString>& codes = t.BondCodes();
  // The steps below index the first two codes, so fewer would read past the end.
  ASSERT_GE(codes.size(), 2u);

  // the bond rows: each numbered, a gap after a removal, 1 again on an empty grid
  AddBond(e, codes[0], "10");
  AddBond(e, codes[1], "20");
  AddBond(e, codes[0], "30");
  EXPECT_EQ(Column(t.XMLGrid2, 4), (std::vector<AnsiString>{"1", "2", "3"}));
  // Removes the middle one of three rows; the remaining ones keep their numbers instead of closing
  // the gap.
  gridinput::ClickRow(t.XMLGrid2, t.XMLGrid2->FirstDataRow + 1);
  QTest::mouseClick(e->bsSkinPanel3->CancelButton2, Qt::LeftButton);
  EXPECT_EQ(Column(t.XMLGrid2, 4), (std::vector<AnsiString>{"1", "3"}));
  t.XMLGrid2->Clear();
  AddBond(e, codes[0], "10");
  AddBond(e, codes[1], "20");
  EXPECT_EQ(Column(t.XMLGrid2, 4), (std::vector<AnsiString>{"1", "2"}));
  // Two rows are there already, so eight more reach the limit of ten. The next click has a bond
  // and a quantity filled in, which leaves the limit as the reason for its refusal.
  for (int i = 0; i < 8; ++i) AddBond(e, codes[0], "1");
  t.BONDID->SetItemIndex(0);
  t.edtQTY->SetText("1");
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(e->bsSkinPanel3->AddButton2, Qt::LeftButton); }), "最多增加10只券");
  t.XMLGrid2->Clear();
  AddBond(e, codes[0], "10");
  AddBond(e, codes[1], "20");

  e->edtSettleAmount->SetText("800000");
  // The index of a box is also its position in the flag string sent: kinds 0, 2 and 8 give
  // 101000001.
  auto box = [](QWidget* group, int i) { return GroupBoxes(group)[static_cast<size_t>(i)]; };
  // Each row spoils one input. The last exceeds the contract's notional of 2000 by 0.01, while
  // 2000 itself is accepted further down.
  struct Case {
    bool kinds, features;
    const char* total;
    bool bonds;
    const char* refusal;
  } cases[] = {{false, true, "500", true, "请选择可交付债务种类"},
               {true, false, "500", true, "请选择可交付债务种类特征"},
               {true, true, "", true, "支付债务面值合计不能为空"},
               {true, true, "500", false, "请输入结算债券"},
               {true, true, "abc", true, "支付债务面值abc不是正确的数值"},
               {true, true, "0", true, "支付债务面值合计必须大于零！"},
               {true, true, "1.234", true, "支付债务面值合计最大支持13位整数和2位小数"},
               {true, true, "2000.01", true, "支付债务面值合计不得超过名义本金！"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    box(t.GroupBox3, 0)->SetChecked(c.kinds);
    box(t.GroupBox4, 9)->SetChecked(c.features);
    t.edtTotalValue->SetText(c.total);
    // The ticked tenth characteristic requires this text; without it the later cases could be
    // refused for the wrong reason.
    t.anyDebt->SetText("其他债务");
    t.XMLGrid2->Clear();
    if (c.bonds) {
      AddBond(e, codes[0], "10");
      AddBond(e, codes[1], "20");
    }
    EXPECT_EQ(Refusal([&] { QTest::mouseClick(e->btn_commit, Qt::LeftButton); }), c.refusal);
  }
  EXPECT_TRUE(Sent("1278").empty());

  // equal to the notional passes; the bonds, flags and the interest code go out
  t.XMLGrid2->Clear();
  AddBond(e, codes[0], "10");
  AddBond(e, codes[1], "20");
  t.edtTotalValue->SetText("2000");
  // Box 0 is still ticked from the last refused case, so the flags sent carry three kinds although
  // two are set here.
  box(t.GroupBox3, 2)->SetChecked(true);
  box(t.GroupBox3, 8)->SetChecked(true);
  t.edtDebtInterest->SetItemIndex(t.edtDebtInterest->Items.IndexOf("不包含"));
  // typed past its 100 bytes the entity keeps whole characters and is sent unpadded
  t.settleReferenceEntity->SetText("");
  t.settleReferenceEntity->setFocus();
  // Key events are used because the length limit concerns typing. 51 characters would take 102
  // bytes, so the last one must be dropped whole rather than cut in half.
  for (int i = 0; i < 51; ++i) {
    QKeyEvent typedKey(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(0x56FD)));
    QCoreApplication::sendEvent(t.settleReferenceEntity, &typedKey);
  }
  const AnsiString typed = t.settleReferenceEntity->Text();
  EXPECT_EQ(typed.size(), 100u);
  EXPECT_EQ(FromGbk(typed), QString(50, QChar(0x56FD)));
  t.memo->SetText("补充");
  (*boxes)->Clear();
  QTest::mouseClick(e->btn_commit, Qt::LeftButton);
  ASSERT_EQ(Sent("1278").size(), 1u) << LastBox();
  const std::vector<AnsiString> f = Fields(Sent("1278")[0].msg);
  ASSERT_EQ(f.size(), 20u);
  EXPECT_EQ(f[6], "101000001");
  EXPECT_EQ(f[7], "0000000001");
  EXPECT_EQ(f[8], "其他债务");
  EXPECT_EQ(f[9], "2");
  EXPECT_EQ(f[12], "2000");
  EXPECT_EQ(f[14], "");
  EXPECT_EQ(f[15], "2");
  // Each bond is its code and quantity, both closed by a backquote, and the item is closed by an
  // asterisk. The field before holds their number.
  EXPECT_EQ(f[16], codes[0] + "`10`*" + codes[1] + "`20`*");
  // The entity already fills its 100 bytes, so the terms follow at once.
  EXPECT_EQ(f[17], typed + "补充");
  EXPECT_EQ(f[18], "");
  EXPECT_EQ(LastBox(), "申报成功！");
}

TEST_F(CdxEvent, ARefillWithACashContractKeepsWhatTheUserEntered) {
  TCDXEventSettleAdd* e = Declare("200001");
  ASSERT_NE(e, nullptr);
  TCDSEventPanel& t = *e->bsSkinPanel3;
  AddBond(e, t.BondCodes()[0], "10");
  GroupBoxes(t.GroupBox3)[0]->SetChecked(true);
  t.anyDebt->SetText("其他债务");
  t.edtTotalValue->SetText("5");
  e->edtSettleAmount->SetText("100");
  e->bsSkinPageControl1->setCurrentIndex(1);

  // the cash contract: the rate is asked for, the obligations' checks do not run
  ASSERT_EQ(Declare("000123"), e);
  EXPECT_FALSE(e->physicalSettlement);
  EXPECT_FALSE(t.edtBackRate->isHidden());
  EXPECT_TRUE(t.XMLGrid2->isHidden());
  EXPECT_EQ(e->edtSettleAmount->Text(), "100");
  EXPECT_EQ(e->Panel->TRADERID->Text(), "T10201");
  // No characteristic is ticked, which a physical settlement would refuse. Being refused for the
  // rate instead shows that the checks follow the new contract's mode.
  t.edtBackRate->SetText("");
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(e->btn_commit, Qt::LeftButton); }), "请输入约定回收率！");
  t.edtBackRate->SetText("40");
  (*boxes)->Clear();
  QTest::mouseClick(e->btn_commit, Qt::LeftButton);
  ASSERT_EQ(Sent("1278").size(), 1u) << LastBox();
  const std::vector<AnsiString> f = Fields(Sent("1278")[0].msg);
  ASSERT_EQ(f.size(), 20u);
  EXPECT_EQ(f[1], "000123");
  EXPECT_EQ(f[6], "100000000");
  EXPECT_EQ(f[8], "");  // the other characteristic's text only in physical settlement
  EXPECT_EQ(f[9], "");
  // Inputs hidden by the cash layout are still sent as entered: the kind, the total of 5 and the
  // bond.
  EXPECT_EQ(f[12], "5");
  EXPECT_EQ(f[14], "40");
  EXPECT_EQ(f[15], "1");
  EXPECT_EQ(f[16], t.BondCodes()[0] + "`10`*");
}

TEST_F(CdxEvent, TheCounterpartyConfirmsOrRejectsTheCreditEvent) {
  std::vector<std::pair<AnsiString, AnsiString>> attrs = {
      {"EXEC_DATE", "2023-12-29"},   {"EXEC_NO", "000123"},     {"STARTDATE", "2024-01-03"},
      {"DEADLINE", "2026-01-03"},    {"TERDATE", "2030-02-03"}, {"ACCOUNT", ""},
      {"FIRM", "11001"},             {"BTRADER", "T10201"},     {"BCOMPANY", "102"},
      {"DIR", "B"},                  {"SETTLE_MODE", "2"},      {"PAYDEBT", "1010000011"},
      {"DEBTSPE", "00000000011"},    {"SPEMEMO", "其他债务"},   {"INTERESTPAY", "2"},
      {"TERAMOUNT", "12345.6"},      {"AMOUNT", "500"},         {"PAYROAD", "2"},
      {"RATE", "30"},                {"REFERENCE", "019001`24国债01`10`*019002``20`*019003`x`"},
      {"SETTLEREFERENCEENTITY", "国电集团"}, {"MEMO", "补充"}, {"REQUESTNO", "710002"}};
  // Changes the shared list in place, so each edit also holds for the records built later. An
  // unknown name changes nothing.
  auto set = [&](const AnsiString& name, const AnsiString& value) {
    for (auto& [k, v] : attrs)
      if (k == name) v = value;
  };
  auto* w = qobject_cast<TCDXEventConfirm*>(
      OpenOrActivateWindow(TCDXEventConfirm::Key, [] { return static_cast<QWidget*>(new TCDXEventConfirm()); }, true,
                           false));
  ASSERT_NE(w, nullptr);
  TCDSEventPanel& t = *w->bsSkinPanel3;
  w->Answer("OK", Record(attrs));
  // the physical layout with the flags of the record, the bonds of the closed items
  EXPECT_TRUE(t.edtBackRate->isHidden());
  EXPECT_FALSE(t.XMLGrid2->isHidden() || t.memo->isHidden() || t.settleReferenceEntity->isHidden());
  // The record carries ten kind flags and eleven characteristic flags, one more than there are
  // boxes; the surplus flag is ignored.
  EXPECT_EQ(FlagString(t.GroupBox3), "101000001");
  EXPECT_EQ(FlagString(t.GroupBox4), "0000000001");
  EXPECT_EQ(t.anyDebt->Text(), "其他债务");
  EXPECT_EQ(t.edtDebtInterest->Text(), "不包含");
  EXPECT_EQ(w->edtPayWay->Text(), "交易双方自行支付");
  EXPECT_EQ(w->edtSettleAmount->text().toStdString(), "12,345.60");
  EXPECT_EQ(t.settleReferenceEntity->Text(), "国电集团");
  // The third item, 019003, has no closing asterisk and is dropped. The second has an empty name
  // and still counts.
  EXPECT_EQ(Column(t.XMLGrid2, 1), (std::vector<AnsiString>{"019001", "019002"}));
  EXPECT_EQ(Column(t.XMLGrid2, 3), (std::vector<AnsiString>{"10", "20"}));
  const std::vector<AnsiString> numbers = Column(t.XMLGrid2, 4);
  ASSERT_EQ(numbers.size(), 2u);
  // Just the step of one is required; the test leaves open which number the first row gets.
  EXPECT_EQ(std::stoi(numbers[1]), std::stoi(numbers[0]) + 1);
  EXPECT_EQ(w->Panel->edtPayDate->Date(), CdsDate(ServerDate));  // today, not TERDATE
  EXPECT_EQ(w->Panel->edtContract->Text(), "000123");
  EXPECT_EQ(w->Caption(), "CDX信用事件申报确认");

  // the own side's checks; the counterparty's name as the server sent it is no input of the
  // trader's and passes the reserved characters' check
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); }), "证券账户为空！");
  set("ACCOUNT", "A101000001");
  set("FIRM", "");
  w->Answer("OK", Record(attrs));
  // The account is now filled, so its check passes and the missing trading unit is reached.
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->btn_commit, Qt::LeftButton); }), "本方交易单元为空");
  set("FIRM", "11001");
  // From here on the counterparty's name holds a reserved character: the confirmation below
  // goes out all the same.
  set("BCOMPANY", "南山&amp;银行");

  // a record that does not convert leaves OK disabled; a refill of another mode and flags
  std::vector<std::pair<AnsiString, AnsiString>> bad = attrs;
  // The first attribute is the contract date, and month 13 cannot be converted. The change is made
  // on a copy, so the good record stays usable.
  bad[0].second = "2024-13-45";
  EXPECT_THROW(w->Answer("REJECT", Record(bad)), std::exception);
  // The earlier fill had left the button usable. A failed refill must turn it off, or a
  // half-filled form could be sent.
  EXPECT_FALSE(w->btn_commit->isEnabled());
  QTest::mouseClick(w->btn_commit, Qt::LeftButton);
  EXPECT_TRUE(Sent("1280").empty() && Sent("1281").empty());
  set("SETTLE_MODE", "1");
  set("PAYDEBT", "01");
  set("DEBTSPE", "");
  w->Answer("OK", Record(attrs));
  EXPECT_FALSE(t.edtBackRate->isHidden());
  EXPECT_EQ(t.edtBackRate->Text(), "30");
  EXPECT_TRUE(t.XMLGrid2->isHidden() && t.GroupBox3->isHidden());
  EXPECT_FALSE(t.memo->isHidden() || t.settleReferenceEntity->isHidden());
  // Flag strings shorter than the set of boxes clear the rest, so no tick of the previous record
  // survives the refill.
  EXPECT_EQ(FlagString(t.GroupBox3), "010000000");
  EXPECT_EQ(FlagString(t.GroupBox4), "0000000000");

  // the confirmation: 22 fields, none of the credit event's values
  EXPECT_EQ(w->Panel->COMPANY->Text(), "南山&银行");
  (*boxes)->Clear();
  QTest::mouseClick(w->btn_commit, Qt::LeftButton);
  ASSERT_EQ(Sent("1280").size(), 1u) << LastBox();
  // Fifteen separators in a row enclose 14 empty fields; with the four before them and the four
  // from the date on, that makes 22.
  EXPECT_EQ(Sent("1280")[0].msg, "11001~A101000001~710002~B~" + AnsiString(15, '~') + "20231229~000123~~");
  EXPECT_EQ(LastBox(), "确认成功！");
  Flush();
  EXPECT_EQ(WindowManager->GetWindow(TCDXEventConfirm::Key), nullptr);

  // confirm then reject in one window: the caption and the command follow the mode
  w = qobject_cast<TCDXEventConfirm*>(OpenOrActivateWindow(
      TCDXEventConfirm::Key, [] { return static_cast<QWidget*>(new TCDXEventConfirm()); }, true, false));
  w->Answer("OK", Record(attrs));
  // The second call refills the same window without a commit in between, so the last mode has to
  // win.
  w->Answer("REJECT", Record(attrs));
  EXPECT_EQ(w->Caption(), "CDX信用事件申报拒绝");
  (*boxes)->Clear();
  QTest::mouseClick(w->btn_commit, Qt::LeftButton);
  ASSERT_EQ(Sent("1281").size(), 1u);
  EXPECT_EQ(Sent("1281")[0].msg, "710002~");
  // The request number is the one confirmed above, so the simulator refuses the rejection and its
  // message is shown to the trader.
  EXPECT_EQ(LastBox(), "申报状态不允许此操作");  // answered already
}

}  // namespace
