// The CDX negotiated-trade declaration against the simulator: the field rules of the terms
// pages, the checks before sending, the exact 1270 text by fee and settlement layout, the
// replies, the own-declaration list with its view and withdrawal.
#include <QPointer>

#include <map>

#include "CDXTerms.h"
#include "TextFields.h"
#include "credit_fixture_cdx.h"
#include "frmCDXTradeViewForm.h"
#include "post_as.h"
#include "trader_input.h"

namespace {

using CdxEntry = CdxTest;

// Empty pieces count, the tail after the last "~" included: the declaration test finds 63 pieces
// in a text with 62 separators.
std::vector<AnsiString> Fields(const AnsiString& msg) {
  std::vector<AnsiString> out;
  SplitFields(msg, "~", out);
  return out;
}

// Works on the terms of one entry window and sends nothing. The sections build on each other: the
// settlement checks run with the pay mode the loop left behind, and the 支付违约 checks with the
// settlement put back to cash.
TEST_F(CdxEntry, TheRulesFollowPayModeSettlementProductAndCounterparty) {
  TCDXTradeForm* w = Entry();
  ASSERT_NE(w, nullptr);
  TCDXTerms& t = *w->Terms;
  // The defaults: the combined pay mode and cash settlement.
  EXPECT_EQ(t.edtPayMode->Text(), kCDXPayModeCombined);
  EXPECT_EQ(t.payModeKind, 1);
  EXPECT_FALSE(t.physicalSettlement);
  EXPECT_EQ(t.StartDate->Text(), "2024-01-02");
  EXPECT_EQ(t.edtTRADERID->Text(), me->id);
  // IndexOf gives -1 for a missing entry, so the counterparty list must not offer a choice of all
  // participants.
  EXPECT_EQ(t.COMPANY->Items.IndexOf("[ALL]"), -1);
  // One row per pay mode: the kind its caption must give and the fields it must show. basis stands
  // for two fields, edtRateNorm and edtAdjust, and upfront for five, so a field that leaves its
  // group fails here.
  struct Layout {
    AnsiString caption;
    int kind;
    bool fee, basis, stdRate, upfront;
    const char* rateLabel;
  } layouts[] = {{kCDXPayModeCombined, 1, false, true, true, true, "年化保护费率(bps)"},
                 {kCDXPayModeQuarterly, 2, false, true, false, false, "年化保护费率(bps)"},
                 {"到期一次性支付", 3, true, false, false, false, "保护费率(bps)"}};
  // Typed while the combined mode still shows the field. The loop then hides it in two further
  // modes, and the check after the loop finds the text unchanged, so changing the pay mode must
  // hide a field without clearing it.
  t.edtFrontFee->SetText("12000");
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.caption);
    // Setting the caption is all the test does. The kind, the visible fields and the labels must
    // follow from the change of text alone.
    t.edtPayMode->SetText(l.caption);
    EXPECT_EQ(t.payModeKind, l.kind);
    EXPECT_EQ(t.Shown(t.edtProtectFee), l.fee);
    EXPECT_EQ(t.Shown(t.edtRateNorm), l.basis);
    EXPECT_EQ(t.Shown(t.edtAdjust), l.basis);
    EXPECT_EQ(t.Shown(t.edtStdRate), l.stdRate);
    for (QWidget* f : std::initializer_list<QWidget*>{t.edtBackAmount, t.edtSettleAmount, t.amountDate, t.edtFrontRate,
                                                      t.edtFrontFee})
      EXPECT_EQ(t.Shown(f), l.upfront);
    // The label text changes as well as the visibility: the one-off payment drops 年化 from the rate
    // and 首期 from the payment date.
    EXPECT_EQ(t.LabelOf(t.edtRate)->Caption(), l.rateLabel);
    EXPECT_EQ(t.LabelOf(t.edtFrontPayDate)->Caption(), l.kind == 3 ? "保护费支付日" : "首期保护费支付日");
  }
  EXPECT_EQ(t.edtFrontFee->Text(), "12000");  // hidden, kept

  // Settlement swaps the deliverable obligations and the recovery rate.
  EXPECT_TRUE(t.Shown(t.edtBackRate));
  EXPECT_EQ(t.edtBackRate->Text(), "25");
  // The switch is made in both directions. Going to physical must show the five deliverable parts
  // and hide the recovery rate, and going back to cash must undo it.
  t.StdSettleMode->SetText(kCDXPhysical);
  EXPECT_TRUE(t.physicalSettlement);
  for (QWidget* f : std::initializer_list<QWidget*>{t.GroupBox3, t.GroupBox4, t.anyDebt, t.edtDebtInterest, t.edtCede})
    EXPECT_TRUE(t.Shown(f));
  EXPECT_FALSE(t.Shown(t.edtBackRate));
  t.StdSettleMode->SetText("现金结算");
  EXPECT_FALSE(t.Shown(t.edtCede));
  EXPECT_TRUE(t.Shown(t.edtBackRate));

  // The product fields follow 是否代表产品.
  EXPECT_FALSE(t.Shown(t.edtProduct));
  t.Product_YN->SetText("是");
  EXPECT_TRUE(t.Shown(t.edtProduct) && t.Shown(t.edtOrgan));

  // 支付违约 enables its fields and keeps their contents when unchecked.
  EXPECT_FALSE(t.edtPenalty->isEnabled());
  // Unlike the pay mode, this box enables and disables its fields instead of showing and hiding
  // them, hence isEnabled() here and not Shown().
  t.kindBox2->SetChecked(true);
  EXPECT_TRUE(t.edtPenalty->isEnabled() && t.edtLimit->isEnabled() && t.RadioButton2->isEnabled());
  t.edtPenalty->SetText("100");
  t.kindBox2->SetChecked(false);
  EXPECT_FALSE(t.edtPenalty->isEnabled());
  EXPECT_EQ(t.edtPenalty->Text(), "100");

  // The counterparty typed character by character: its participant only from four characters on.
  const AnsiString quser = sim->scenario().FindTrader("quser")->name;
  AnsiString typed;
  // SetText runs once per prefix, as the field would change under typing. "T", "T1" and "T10" must
  // select no participant, "T102" selects one, and the trader's name has to wait for all six
  // characters.
  for (char c : AnsiString("T10201")) {
    typed += c;
    t.TRADERID->SetText(typed);
    SCOPED_TRACE(typed);
    EXPECT_EQ(t.COMPANY->ItemIndex() >= 0, typed.size() >= 4);
    // A partial number must leave the name empty. "T1020" already has its participant but still
    // shows no name.
    EXPECT_EQ(t.edtOppUserName->Text(), typed == "T10201" ? quser : AnsiString());
  }
  // The digits after the letter name the participant: T10201 gives "[102]" followed by the
  // participant's name.
  EXPECT_EQ(t.COMPANY->Text(), "[102]" + sim->scenario().FindParticipant("102")->name);
  delete w;
}

// Sends one declaration per layout through the real button and compares the text field by field,
// then follows the reply to the closed window and the refreshed list.
TEST_F(CdxEntry, TheDeclarationTextFollowsPayModeAndSettlement) {
  // The map lists just the positions that depend on pay mode and settlement. The values common to
  // the three cases are checked in the loop body. An empty string means that the field must be
  // sent empty, not that it is left unchecked.
  struct Case {
    AnsiString payMode, settle;
    std::map<int, AnsiString> fields;  // by position from 1
  } cases[] = {
      {kCDXPayModeCombined, "现金结算",
       {{19, "1"}, {20, "1"}, {21, "100"}, {22, ""}, {23, "1"}, {24, "1"}, {25, "1"}, {26, "12000"}, {27, "24"},
        {30, "1000"}, {31, "2000"}, {32, "20240102"}, {48, ""}, {52, ""}, {53, "25"}}},
      {kCDXPayModeQuarterly, "现金结算",
       {{19, "2"}, {22, ""}, {23, ""}, {24, "1"}, {25, "1"}, {26, ""}, {27, ""}, {30, ""}, {31, ""}, {32, ""},
        {48, ""}, {53, "25"}}},
      {"到期一次性支付", kCDXPhysical,
       {{19, "3"}, {20, "2"}, {21, "100"}, {22, "50000"}, {23, ""}, {24, ""}, {25, ""}, {26, ""}, {27, ""},
        {30, ""}, {31, ""}, {32, ""}, {48, "10"}, {49, "001000000"}, {50, "1000000000"}, {52, "1"}, {53, ""}}},
  };
  // The scenario already holds 90001 to 90003, so the first declaration sent here gets 90004. The
  // counter runs on over the cases because the simulator is kept; ClearRequests() does not take
  // back declarations.
  int next = 90004;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payMode + " " + c.settle);
    // Without this the second case would find two 1270 requests and the size check below would
    // fail.
    sim->ClearRequests();
    TCDXTradeForm* w = Entry();
    ASSERT_NE(w, nullptr);
    FillValid(*w, c.payMode, c.settle);
    // Both kinds of line break are mixed on purpose. The sent memo must be one line, with "\r\n"
    // and "\n" dropped and nothing put in their place.
    w->Terms->memo->SetText("第一行\r\n第二行\n第三行");
    // A QPointer turns null when its object is destroyed, so the closed window can be tested
    // without touching freed memory.
    QPointer<TCDXTradeForm> alive = w;
    w->btn_commit->click();
    auto sent = Sent("1270");
    // ASSERT and not EXPECT, because the next line reads sent[0]. The last message box is printed
    // since a refusal there is the likely reason for a missing request.
    ASSERT_EQ(sent.size(), 1u) << LastBox();
    const AnsiString& msg = sent[0].msg;
    // The first "~" closes the memo, the last field, and the second ends the text.
    EXPECT_EQ(msg.substr(msg.size() - 2), "~~");
    const std::vector<AnsiString> f = Fields(msg);
    ASSERT_EQ(f.size(), 63u);  // 61 fields, each closed, and one more "~"
    EXPECT_EQ(f[0], "B");
    EXPECT_EQ(f[1], "T10201");
    // Dates go out without dashes: the start date shown as 2024-01-02 is sent as 20240102.
    EXPECT_EQ(f[14], "20240102");
    EXPECT_EQ(f[15], "20270102");
    EXPECT_EQ(f[32], "民营企业信用指数S3V1");
    EXPECT_EQ(f[37], "100");
    EXPECT_EQ(f[41], "0");
    EXPECT_EQ(f[57], "0");
    EXPECT_EQ(f[59], "N");
    EXPECT_EQ(f[60], "第一行第二行第三行");
    // The table counts positions from 1 and the vector from 0, so position 26, the upfront fee, is
    // f[25].
    for (const auto& [at, value] : c.fields) EXPECT_EQ(f[at - 1], value) << "field " << at;
    EXPECT_EQ(LastBox(), "新增成功！");
    // The pointer is read after Settle() and not straight after the click, since a window need not
    // be destroyed inside its own button's handler.
    Settle();
    EXPECT_FALSE(alive);  // closed
    // The empty reply refreshed the own-declaration list, which shows the new declaration.
    auto* list = qobject_cast<TCDXTradeManageForm*>(WindowManager->GetWindow(TCDXTradeManageForm::Key));
    // The test never opened this window itself, so finding it under its key shows that the reply
    // brought it up.
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(RowOf(list->Grid, "EXEC_NO", std::to_string(next++)).empty());
    // The list is removed so that the next case has to open it anew instead of finding this one.
    delete list;
  }
}

// One window serves the whole table. Each case starts from valid contents, makes one change and
// expects either a certain refusal or a pass, so the message can come from that change alone.
TEST_F(CdxEntry, EveryCheckRefusesBeforeAnythingIsSent) {
  TCDXTradeForm* w = Entry();
  ASSERT_NE(w, nullptr);
  TCDXTerms& t = *w->Terms;
  struct Case {
    // The lambdas hold t by reference, so the window must outlive the table; it is deleted after
    // the last check.
    std::function<void()> change;
    const char* refusal;  // empty: passes
  } cases[] = {
      {[&] { t.edtAccount->SetText(""); }, "账户名称不能为空！"},
      {[&] { t.edtAddress->SetText(" "); }, "地址不能为空！"},
      {[&] { t.versionSEdit->SetText("3a"); }, "版本号不是正确的数值！"},
      {[&] { t.versionVEdit->SetText("100"); }, "版本号必须在1至99之间！"},
      {[&] { t.edtBackRate->SetText("100"); }, ""},
      {[&] { t.edtBackRate->SetText("1000"); }, "约定回收率支持最多3位小数！"},
      {[&] { t.edtBackRate->SetText("12.3456"); }, "约定回收率支持最多3位小数！"},
      {[&] { t.edtBackRate->SetText("0"); }, "约定回收率必须大于零！"},
      {[&] { t.edtBackRate->SetText("x"); }, "约定回收率x不是正确的数值！"},
      {[&] { t.bBANKACCOUNT->SetText("6222-0200"); }, "银行账号应该为数字或者字母！"},
      {[&] { t.bBANKACCOUNT->SetText(" 62220200"); }, "银行账号应该为数字或者字母！"},
      {[&] { t.bBANKACCOUNT->SetText("AB62cd"); }, ""},
      {[&] { t.ACCOUNTID->SetText("A10100000"); }, "证券账户长度必须为10位！"},
      {[&] { t.ACCOUNTID->SetText("1101000001"); }, "证券账户第一位必须是大写字母！"},
      {[&] { t.ACCOUNTID->SetText("A-10100000"); }, "证券账户后9位必须是数字！"},
      {[&] { t.FIRMID->SetText("1100"); }, "交易单元长度必须为5位！"},
      {[&] { t.TRADERID->SetText("T1020"); }, "对手方交易员必须为6位"},
      {[&] { t.TRADERID->SetText(" T1020"); }, "对手方交易员必须为6位"},
      {[&] { t.TRADERID->SetText("110201"); }, "对手方交易员第一位必须为大写字母"},
      {[&] { t.edtCapital->SetText("0.00"); }, "名义本金必须大于零！"},
      {[&] { t.edtCapital->SetText("1.234"); }, "名义本金最大支持13位整数和2位小数"},
      {[&] { t.edtFrontFee->SetText(""); }, "请输入前端费用！"},
      {[&] { t.edtRate->SetText("1234"); }, "保护费率最大支持3位整数和3位小数"},
      {[&] { t.edtDateLimit->SetText("05"); }, "保护期限最大支持1位整数和2位小数"},
      {[&] { t.edtDateLimit->SetText("5"); }, ""},
      {[&] { t.edtDateLimit->SetText("4.75"); }, ""},
      {[&] { t.edtDateLimit->SetText("5.01"); }, "保护期限不能大于5年！"},
      {[&] { t.edtEndDate->SetDate(t.StartDate->Date()); }, "起始日不能大于或等于到期日！"},
      {[&] { t.kindBox1->SetChecked(false); }, "请选择信用事件类型"},
      {[&] { t.kindBox2->SetChecked(true); }, "请输入违约起点金额！"},
      {[&] {
         // The order of the checks matters here. With the box checked but no amount, the refusal
         // would be the one about 违约起点金额, so an amount is filled in to let the check reach the
         // missing grace period.
         t.kindBox2->SetChecked(true);
         t.edtPenalty->SetText("100");
         t.RadioButton2->SetChecked(true);
       },
       "请输入宽限期！"},
      {[&] { t.edtFrontRate->SetText("0"); }, "前端费率不正确, 不能小于0"},
      {[&] { t.edtBackAmount->SetText("0"); }, "期初返还金额不正确, 不能小于0"},
      {[&] {
         // Physical settlement comes first because the delivery period belongs to that layout. 31
         // is the first value above the upper limit of 30.
         t.StdSettleMode->SetText(kCDXPhysical);
         t.edtCede->SetText("31");
       },
       "实物交割期间必须为1到30个自然日！"},
      {[&] {
         // Box 35 asks for a text of its own, and it too is tested under physical settlement, the
         // layout that shows the deliverable obligation groups.
         t.StdSettleMode->SetText(kCDXPhysical);
         t.bsSkinCheckRadioBox35->SetChecked(true);
       },
       "请输入可交付债务特征其他内容！"},
      {[&] { t.StdSettleMode->SetText("轧差结算"); }, "请选择结算方式！"},
      {[&] { t.edtPhone->SetText("021&50000001"); }, TbaseForm::ReservedCharsMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    // Refilling comes before the change; the other way round it would wipe out the fault the case
    // sets up.
    FillValid(*w);
    // These three are unchecked by the test itself, so that a box one case checked cannot raise
    // its refusal in the next.
    t.kindBox2->SetChecked(false);
    t.RadioButton2->SetChecked(false);
    t.bsSkinCheckRadioBox35->SetChecked(false);
    c.change();
    if (*c.refusal) {
      // Refusal() runs the click and gives back the text of the box it raised, or an empty string
      // if there was none.
      EXPECT_EQ(Refusal([&] { w->btn_commit->click(); }), c.refusal);
    } else {
      // A passing case calls the check and the text builder directly. Pressing the button would
      // send the declaration and close the window the remaining cases still use.
      EXPECT_TRUE(w->CheckTerms());
      EXPECT_NO_THROW(w->DeclarationText());
    }
  }
  // Checked once for the whole table: no refusal came after a request had gone out, and the
  // passing cases sent nothing either.
  EXPECT_TRUE(Sent("1270").empty());
  delete w;
}

// A refusal brings the tab of the refused field forward with the focus in the field, wherever
// the trader stood when he pressed 确定.
TEST_F(CdxEntry, ARefusalShowsTheRefusedFieldOnItsTab) {
  struct Case {
    const char* what;
    std::function<QWidget*(TCDXTerms&)> change;  // empties or spoils a field; the field
    AnsiString refusal;
  } cases[] = {
      {"own side", [](TCDXTerms& t) { t.edtSelf->SetText(""); return t.edtSelf; }, "本方不能为空！"},
      {"series", [](TCDXTerms& t) { t.versionSEdit->SetText("100"); return t.versionSEdit; }, "版本号必须在1至99之间！"},
      {"securities account", [](TCDXTerms& t) { t.ACCOUNTID->SetText("A10100000"); return t.ACCOUNTID; },
       "证券账户长度必须为10位！"},
      {"notional", [](TCDXTerms& t) { t.edtCapital->SetText("0"); return t.edtCapital; }, "名义本金必须大于零！"},
      {"credit event", [](TCDXTerms& t) { t.kindBox1->SetChecked(false); return t.GroupBox5; }, "请选择信用事件类型"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh window, so the tab and focus left by the previous refusal have no
    // part in the result.
    TCDXTradeForm* w = Entry();
    ASSERT_NE(w, nullptr);
    FillValid(*w);
    // The change returns the widget to look for. For the credit event that is the group and not
    // one of its boxes.
    QWidget* field = c.change(*w->Terms);
    // Starting from the first and from the last tab keeps a field that already sits on the current
    // tab from passing by accident.
    for (int from : {0, w->Terms->count() - 1}) {
      w->Terms->setCurrentIndex(from);
      (*boxes)->Clear();
      // Compared by count, so the check does not depend on what was sent earlier in the test.
      const size_t before = Sent("1270").size();
      QTest::mouseClick(w->btn_commit, Qt::LeftButton);
      EXPECT_EQ(Sent("1270").size(), before);
      EXPECT_EQ(LastBox(), c.refusal);
      EXPECT_TRUE(w->Terms->currentWidget()->isAncestorOf(field)) << w->Terms->currentIndex();
      // QWidget::focusWidget() remembers the child that last took the focus, even if the window is
      // not the active one, so this works without a real desktop.
      QWidget* focus = w->focusWidget();
      // A compound field may pass the focus to an inner editor, and a group to one of its boxes,
      // so a descendant of the field counts too.
      EXPECT_TRUE(focus == field || (focus && field->isAncestorOf(focus)));
    }
    w->close();
    Settle();
  }
}

// Replaces the simulator's answer to 1270 with a text set per case and checks what the window
// makes of it: an error, a reply with content, or an empty one.
TEST_F(CdxEntry, TheReplyDecidesWhetherTheListIsRefreshed) {
  // Shared between the test and the handler. The handler is registered once, reads the text at
  // each call and so sees what the loop last wrote.
  auto reply = std::make_shared<AnsiString>();
  // The running simulator is stopped before another is started with the replaced command, and both
  // use the same sim and boxes variables.
  StopWindowSim(sim, boxes);
  sim = StartWindowSim("zuser", boxes, [reply](exsim::Server& s) {
    s.RegisterCommand("1270", [reply](exsim::Call&) { return exsim::Reply::Text(*reply); }, "QuoteServlet");
  });
  RepoInitData(*sim, "zuser");
  // The "!!!" reply shows its text without the code in front and keeps the window. "0001" counts
  // as success but brings up no list; only the empty reply does. That case stands last, because
  // the list window it leaves would break the listed=false check of a later one.
  struct Case {
    AnsiString reply, box;
    bool closed, listed;
  } cases[] = {{"!!!E1270:对手方交易员不存在", "对手方交易员不存在", false, false},
               {"0001", "新增成功！", true, false},
               {"", "新增成功！", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    *reply = c.reply;
    QPointer<TCDXTradeForm> w = Entry();
    ASSERT_TRUE(w);
    FillValid(*w);
    (*boxes)->Clear();
    w->btn_commit->click();
    Settle();
    EXPECT_EQ(LastBox(), c.box);
    EXPECT_EQ(!w, c.closed);
    EXPECT_EQ(WindowManager->GetWindow(TCDXTradeManageForm::Key) != nullptr, c.listed);
    // Removes the window a refused case left open. After a success the pointer is already null,
    // and deleting null does nothing.
    delete w.data();
  }
}

using CdxList = CdxTest;

// Feeds the list canned replies to fix how they are split: "^" between rows, "~" between fields,
// and rows of the wrong width left out.
TEST_F(CdxList, TheListShowsTheReplyRowsAsTheyCame) {
  auto reply = std::make_shared<AnsiString>();
  StopWindowSim(sim, boxes);
  sim = StartWindowSim("zuser", boxes, [reply](exsim::Server& s) {
    s.RegisterCommand("3214", [reply](exsim::Call&) { return exsim::Reply::Text(*reply); }, "QueryServlet");
  });
  RepoInitData(*sim, "zuser");
  // Builds a row of 63 fields that are empty except for the number in field 1, "B" in field 3 and
  // the memo in field 51.
  auto row = [](const AnsiString& no, const AnsiString& memo) {
    AnsiString r = no;
    for (int i = 2; i <= 63; ++i) r += "~" + AnsiString(i == 51 ? memo : i == 3 ? "B" : "");
    return r;
  };
  // The empty reply gives no rows and a closing "^" adds none. In the fourth case the extra "~"
  // makes 64 fields of the first row, so it is dropped and only "2" remains.
  struct Case {
    AnsiString reply;
    std::vector<AnsiString> keys;
  } cases[] = {{"", {}},
               {row("1", "a"), {"1"}},
               {row("1", "a") + "^", {"1"}},
               {row("1", "a") + "~^" + row("2", "b"), {"2"}},
               {row("3", "A&B<1>'\"") + "^" + row("4", "c"), {"3", "4"}}};
  auto* list = Open<TCDXTradeManageForm>(TCDXTradeManageForm::Key);
  ASSERT_NE(list, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    *reply = c.reply;
    // The same window is refreshed for each case, so rows left over from the previous reply would
    // show up in the keys.
    EXPECT_TRUE(traderinput::Click(list->Button("TeButton1")));
    EXPECT_EQ(Keys(list->Grid, "EXEC_NO"), c.keys);
  }
  // Reads the grid as the last case left it. The memo has every character that XML escapes and
  // must come back exactly as sent.
  EXPECT_EQ(GetRootAttribute(RowOf(list->Grid, "EXEC_NO", "3"), "MEMO", ""), "A&B<1>'\"");
  *reply = "";
  // Emptied first, so that neither the withdrawal nor the double click below has a row to work on.
  EXPECT_TRUE(traderinput::Click(list->Button("TeButton1")));
  EXPECT_EQ(Refusal([&] { EXPECT_TRUE(traderinput::Click(list->Button("CancelButton"))); }), "请选择一条申报数据");
  // a double click on the emptied grid meets no row: nothing opens, nothing is said
  EXPECT_EQ(Refusal([&] {
              QWidget* view = list->Grid->InnerGrid->viewport();
              QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(view->width() / 2, view->height() / 2));
            }),
            "");
  EXPECT_EQ(WindowManager->GetWindow(TCDXTradeViewForm::Key), nullptr);
}

// One window is filled three times, with 90003, 90001 and 90002. Most checks after the first fill
// look for values that the previous declaration could have left behind.
TEST_F(CdxList, ViewAndWithdrawTheSelectedDeclaration) {
  // The scenario's reference obligations: 90003's two items closed by "*"; 90001's one followed
  // by a part without its "*".
  auto* list = Open<TCDXTradeManageForm>(TCDXTradeManageForm::Key);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(Keys(list->Grid, "EXEC_NO"), (std::vector<AnsiString>{"90001", "90002", "90003"}));
  // Codes are shown as captions; the record keeps the code.
  EXPECT_EQ(GetRootAttribute(RowOf(list->Grid, "EXEC_NO", "90002"), "PAYWAY", ""), "2");

  // View of a physical declaration for a product, then of a combined one: the window shows only
  // the second.
  Pick(list->Grid, "EXEC_NO", "90003");
  gridinput::DoubleClickCell(list->Grid, gridinput::FirstShownColumn(list->Grid), list->Grid->SelectedRow);
  QPointer<TCDXTradeViewForm> view = qobject_cast<TCDXTradeViewForm*>(WindowManager->GetWindow(TCDXTradeViewForm::Key));
  ASSERT_TRUE(view);
  // The reference stays good over the three fills because the window is reused, which the
  // comparisons with view.data() confirm.
  TCDXTerms& t = *view->Terms;
  EXPECT_EQ(view->Caption(), "CDX合约协商成交申报查看");
  // Viewing leaves the button disabled. The mouse click further down then has no effect, and no
  // 1271 goes out.
  EXPECT_FALSE(view->btn_commit->isEnabled());
  EXPECT_EQ(t.Product_YN->Text(), "是");
  EXPECT_TRUE(t.Shown(t.edtProduct));
  EXPECT_EQ(t.edtProduct->Text(), "东方稳健1号");
  EXPECT_TRUE(t.physicalSettlement);
  // One character per box of the group, in order: the third of nine is checked.
  EXPECT_EQ(CDXFlags(t.GroupBox3), "001000000");
  EXPECT_EQ(t.payModeKind, 3);
  EXPECT_EQ(t.edtOppUserName->Text(), sim->scenario().FindTrader("tuser")->name);
  // the two hidden lists: the obligations numbered on, no payment schedule
  EXPECT_TRUE(t.XMLGrid1->isHidden() && t.XMLGrid2->isHidden());
  EXPECT_TRUE(t.XMLGrid1->IsEmpty());
  EXPECT_EQ(Keys(t.XMLGrid2, "BOND"), (std::vector<AnsiString>{"019001", "019002"}));
  EXPECT_EQ(GetRootAttribute(RowOf(t.XMLGrid2, "BOND", "019002"), "NAME", ""), "24国债02");
  const std::vector<AnsiString> numbers = Keys(t.XMLGrid2, "BONDNO");
  ASSERT_EQ(numbers.size(), 2u);
  // Only the step between the numbers is checked and not where the count starts, so the test does
  // not depend on the first value.
  EXPECT_EQ(std::stoi(numbers[1]), std::stoi(numbers[0]) + 1);
  QTest::mouseClick(view->btn_commit, Qt::LeftButton);
  EXPECT_TRUE(Sent("1271").empty());

  Pick(list->Grid, "EXEC_NO", "90001");
  gridinput::DoubleClickCell(list->Grid, gridinput::FirstShownColumn(list->Grid), list->Grid->SelectedRow);
  ASSERT_EQ(WindowManager->GetWindow(TCDXTradeViewForm::Key), view.data());
  EXPECT_EQ(t.Product_YN->Text(), "否");
  EXPECT_FALSE(t.Shown(t.edtProduct));
  EXPECT_FALSE(t.physicalSettlement);
  // The third flag, set by 90003, has to be cleared again and not merged with the new record.
  EXPECT_EQ(CDXFlags(t.GroupBox3), "000000000");
  EXPECT_EQ(CDXFlags(t.GroupBox5), "110");
  EXPECT_TRUE(t.RadioButton2->Checked());
  EXPECT_EQ(t.edtLimit->Text(), "3");
  EXPECT_EQ(t.payModeKind, 1);
  EXPECT_EQ(t.edtPayMode->Text(), kCDXPayModeCombined);
  EXPECT_EQ(t.edtReferenceBody->Text(), "民营企业信用指数S3V1");
  EXPECT_EQ(t.amountDate->Text(), "2024-01-05");
  EXPECT_EQ(Keys(t.XMLGrid2, "BOND"), std::vector<AnsiString>{"019003"});  // the count goes on
  // If 90003's two obligations got n and n+1, the single one of 90001 gets n+2: refilling the
  // window does not restart the count.
  EXPECT_EQ(Keys(t.XMLGrid2, "BONDNO"), std::vector<AnsiString>{std::to_string(std::stoi(numbers[1]) + 1)});

  // Withdrawing the quarterly declaration, whose start amount date is empty, sends its own number.
  Pick(list->Grid, "EXEC_NO", "90002");
  // The withdrawal uses the same window as the view. Its caption changes and the button, disabled
  // until now, has to be enabled again.
  list->Button("CancelButton")->click();
  ASSERT_EQ(WindowManager->GetWindow(TCDXTradeViewForm::Key), view.data());
  EXPECT_EQ(view->Caption(), "CDX合约协商成交申报撤销");
  EXPECT_TRUE(view->btn_commit->isEnabled());
  EXPECT_TRUE(t.rbLeft->Checked());
  EXPECT_EQ(CDXFlags(t.GroupBox5), "010");
  EXPECT_FALSE(t.RadioButton2->Checked());  // the design state, not the previous declaration's
  EXPECT_EQ(t.edtLimit->Text(), "");
  // The memo passes through the reply, the grid's record and the window, and its markup characters
  // must survive all three.
  EXPECT_EQ(t.memo->Text(), "条款A&B<1>");
  EXPECT_EQ(t.payModeKind, 2);
  EXPECT_FALSE(t.Shown(t.edtStdRate));
  view->btn_commit->click();
  auto sent = Sent("1271");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, "90002~");
  EXPECT_EQ(LastBox(), "撤销成功！");
  Settle();
  EXPECT_FALSE(view);
  EXPECT_EQ(Keys(list->Grid, "EXEC_NO"), (std::vector<AnsiString>{"90001", "90003"}));

  // A record whose start date does not convert leaves the OK button disabled: the exchange's
  // list (whose own dates all convert) answering with one more, number 7.
  const AnsiString listed = QueryAs(*sim, sim->OpenSession("zuser"), "3214");
  // The row needs the full 63 fields, or the list would drop it and there would be no number 7 to
  // pick.
  std::vector<AnsiString> bad(63);
  bad[0] = "7", bad[2] = "B", bad[17] = "bad";
  AnsiString badRow;
  for (size_t i = 0; i < bad.size(); ++i) badRow += (i ? "~" : "") + bad[i];
  // Captured by value, since the handler keeps its own copies of both texts.
  sim->RegisterCommand("3214", [=](exsim::Call&) { return exsim::Reply::Text(listed + "^" + badRow); }, "QueryServlet");
  list->Button("TeButton1")->click();
  Pick(list->Grid, "EXEC_NO", "7");
  EXPECT_EQ(Refusal([&] { list->Button("CancelButton")->click(); }), "bad不是正确的日期！");
  // The window is there although filling it failed, so the disabled button is what stops a
  // half-filled withdrawal.
  auto* again = qobject_cast<TCDXTradeViewForm*>(WindowManager->GetWindow(TCDXTradeViewForm::Key));
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->btn_commit->isEnabled());
  QTest::mouseClick(again->btn_commit, Qt::LeftButton);
  // The one request is the earlier withdrawal of 90002; the click on the disabled button added
  // none.
  EXPECT_EQ(Sent("1271").size(), 1u);
}

}  // namespace
