// The CDS negotiated-trade declaration (CDSZDDS) on a logged-in terminal: the own-declaration
// list opened from the menu, the contract form from its 新增 with its switches and the 1214
// declaration, and the view and cancel window.
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QTabBar>
#include <QTest>
#include <QStyleOptionComboBox>
#include <QPointer>

#include <algorithm>

#include "Frmcdstradeinput.h"
#include "Frmcdstrademanage.h"
#include "Frmcdstradeview.h"
#include "OpenWindow.h"
#include "WindowManager.h"
#include "grid_input.h"
#include "credit_fixture_cds.h"
#include "post_as.h"
#include "exsim.h"
#include "trader_input.h"

namespace {

class CdsTrade : public CdsTestOn<CreditTerminal> {
 protected:
  // The declaration form as the trader opens it: 新增 of the list the menu opens.
  TCDSTradeForm* Add() {
    auto* list = OpenFromMenu<TCDSTradeManageForm>(TCDSTradeManageForm::Key.c_str());
    if (!list) return nullptr;
    EXPECT_TRUE(traderinput::Click(list->Button("AddButton")));
    auto* w = qobject_cast<TCDSTradeForm*>(WindowManager->GetWindow(TCDSTradeForm::Key));
    EXPECT_NE(w, nullptr);
    return w;
  }
  // Clicks the row whose first column is key.
  static void Click(TXMLGrid* g, const AnsiString& key) {
    const std::vector<AnsiString> keys = Column(g, 1);
    const auto at = std::find(keys.begin(), keys.end(), key);
    ASSERT_NE(at, keys.end()) << key;
    gridinput::ClickRow(g, g->FirstDataRow + static_cast<int>(at - keys.begin()));
  }
  // A declaration form opened, filled to pass every check in each pay and settlement mode.
  TCDSTradeForm* NewForm() {
    TCDSTradeForm* w = Add();
    if (!w) return nullptr;
    TCDSContractPages* p = w->PageControl2;
    p->TRADERID->SetText("T10201");
    p->ACCOUNTID->SetText("A101000001");
    p->FIRMID->SetText("11001");
    p->edtAccount->SetText("东方证券自营");
    p->edtLarge->SetText("102290000011");
    p->bBANKNAME->SetText("东方证券交易商");
    p->bBANKACCOUNT->SetText("6222000011112222");
    p->bBANK->SetText("东方银行");
    p->edtReferenceBody->SetText("国电集团");
    p->edtSelf->SetText("东方证券交易商");
    p->edtPhone->SetText("021-50001000");
    p->edtFax->SetText("021-50001001");
    p->edtRecipients->SetText("张三");
    p->edtAddress->SetText("上海市\r\n浦东新区");
    p->edtCapital->SetText("1000");
    p->edtRate->SetText("120");
    p->edtDateLimit->SetText("1");
    p->edtEndDate->SetDate(p->StartDate->Date().addYears(1));
    p->kindBox1->SetChecked(true);
    GroupBoxes(p->GroupBox1)[0]->SetChecked(true);
    GroupBoxes(p->GroupBox1)[8]->SetChecked(true);
    GroupBoxes(p->GroupBox2)[0]->SetChecked(true);
    GroupBoxes(p->GroupBox3)[2]->SetChecked(true);
    GroupBoxes(p->GroupBox4)[0]->SetChecked(true);
    p->edtFrontFee->SetText("5000");
    p->edtFrontRate->SetText("50");
    p->edtBackAmount->SetText("1000");
    p->edtSettleAmount->SetText("2000");
    p->edtProtectFee->SetText("12000");
    p->edtCede->SetText("10");
    p->memo->SetText("第一行\r\n第二行");
    return w;
  }
  static void Choose(TCustomComboBox* box, const AnsiString& caption) {
    ASSERT_GE(box->Items.IndexOf(caption), 0) << caption;
    box->SetItemIndex(box->Items.IndexOf(caption));
  }
};

TEST_F(CdsTrade, TheDeclarationTextFollowsPayAndSettlementMode) {
  struct Case {
    const char *pay, *settle;
    std::vector<std::pair<int, AnsiString>> fields;  // field number (from 1) and value
  } cases[] = {
      {"季度标准保护费率和部分前端费用结合",
       "实物结算",
       {{19, "1"}, {20, "1"}, {22, ""}, {23, "100"}, {24, "1"}, {25, "1"}, {26, "5000"}, {27, "50"}, {30, "1000"},
        {31, "2000"}, {32, "20240102"}, {48, "10"}, {52, "1"}, {53, ""}}},
      {"按季支付",
       "现金结算",
       {{19, "2"}, {20, "2"}, {22, ""}, {23, ""}, {24, "1"}, {25, "1"}, {26, ""}, {27, ""}, {30, ""}, {31, ""},
        {32, ""}, {48, ""}, {51, ""}, {52, ""}, {53, "25"}}},
      {"到期一次性支付",
       "现金结算",
       {{19, "3"}, {22, "12000"}, {23, ""}, {24, ""}, {25, ""}, {26, ""}, {27, ""}, {32, ""}, {53, "25"}}},
      {"到期一次性支付", "实物结算", {{22, "12000"}, {24, ""}, {48, "10"}, {53, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pay + AnsiString(" / ") + c.settle);
    QPointer<TCDSTradeForm> w = NewForm();
    ASSERT_TRUE(w);
    Choose(w->PageControl2->edtPayMode, c.pay);
    Choose(w->PageControl2->StdSettleMode, c.settle);
    const size_t before = Sent("1214").size();
    QTest::mouseClick(w->btn_commit, Qt::LeftButton);
    ASSERT_EQ(Sent("1214").size(), before + 1) << LastBox();
    EXPECT_EQ(LastBox(), "新增成功！");
    const AnsiString text = Sent("1214").back().msg;
    EXPECT_EQ(text.substr(text.size() - 2), "~~");
    const std::vector<AnsiString> f = LastFields("1214");
    ASSERT_EQ(f.size(), 63u);
    // the fields every mode sends alike
    const std::vector<std::pair<int, AnsiString>> common = {
        {1, "B"},          {2, "T10201"},     {3, "A101000001"}, {11, "上海市浦东新区"}, {15, "20240102"},
        {16, "20250102"},  {28, "20240102"},  {34, "1"},         {35, "100000001"},      {36, "100000"},
        {38, "100"},       {39, ""},          {41, ""},          {42, "0"},              {44, "3"},
        {46, "N"},         {47, ""},          {49, "001000000"}, {50, "1000000000"},     {58, "0"},
        {59, ""},          {60, "N"},         {61, "第一行第二行"}};
    for (const auto& [n, value] : common) EXPECT_EQ(f[n - 1], value) << "field " << n;
    for (const auto& [n, value] : c.fields) EXPECT_EQ(f[n - 1], value) << "field " << n;
    Flush();
    EXPECT_FALSE(w);  // closed after the success box
  }
  // The empty reply opened the list, which shows the new declarations.
  auto* list = qobject_cast<TCDSTradeManageForm*>(WindowManager->GetWindow(TCDSTradeManageForm::Key));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Total(), 3 + 4);
  delete list;
}

TEST_F(CdsTrade, TheChecksRefuseInTheirOrderAndSendNothing) {
  using Pages = TCDSContractPages;
  struct Case {
    const char* what;
    std::function<void(TCDSTradeForm&, Pages*)> change;
    AnsiString refusal;  // empty: accepted and sent
    bool sent = false;   // refused by the simulator
  } cases[] = {
      {"account name", [](TCDSTradeForm&, Pages* p) { p->edtAccount->SetText(" "); }, "账户名称不能为空！"},
      {"address", [](TCDSTradeForm&, Pages* p) { p->edtAddress->SetText(""); }, "地址不能为空！"},
      {"recovery rate", [](TCDSTradeForm&, Pages* p) { p->edtBackRate->SetText("0"); }, "约定回收率必须大于零！"},
      {"bank account hyphen", [](TCDSTradeForm&, Pages* p) { p->bBANKACCOUNT->SetText("6222-0000"); },
       "银行账户应该为数字或者字母！"},
      {"bank account blank", [](TCDSTradeForm&, Pages* p) { p->bBANKACCOUNT->SetText("6222 "); },
       "银行账户应该为数字或者字母！"},
      {"account empty", [](TCDSTradeForm&, Pages* p) { p->ACCOUNTID->SetText(""); }, "请输入证券账户！"},
      {"account nine", [](TCDSTradeForm&, Pages* p) { p->ACCOUNTID->SetText("A10100000"); }, "证券账户长度必须为10位！"},
      {"account lower", [](TCDSTradeForm&, Pages* p) { p->ACCOUNTID->SetText("a101000001"); },
       "证券账户第一位必须是大写字母！"},
      {"unit four", [](TCDSTradeForm&, Pages* p) { p->FIRMID->SetText("1100"); }, "交易单元长度必须为5位！"},
      {"unit letters", [](TCDSTradeForm&, Pages* p) { p->FIRMID->SetText("11A01"); }, "交易单元必须是数字！"},
      {"trader five", [](TCDSTradeForm&, Pages* p) { p->TRADERID->SetText(" T1020 "); }, "对手方交易员必须为6位"},
      {"trader digit", [](TCDSTradeForm&, Pages* p) { p->TRADERID->SetText("110201"); },
       "对手方交易员第一位必须为大写字母"},
      {"capital zero", [](TCDSTradeForm&, Pages* p) { p->edtCapital->SetText("0"); }, "名义本金必须大于零！"},
      {"capital long", [](TCDSTradeForm&, Pages* p) { p->edtCapital->SetText("1234567890.1234"); },
       "名义本金最大支持13位整数"},
      {"rate zero", [](TCDSTradeForm&, Pages* p) { p->edtRate->SetText("0"); }, "保护费率不正确, 不能小于0"},
      {"rate 1000", [](TCDSTradeForm&, Pages* p) { p->edtRate->SetText("1000"); }, "保护费率最大支持3位整数和3位小数"},
      {"rate 1.2345", [](TCDSTradeForm&, Pages* p) { p->edtRate->SetText("1.2345"); },
       "保护费率最大支持3位整数和3位小数"},
      {"rate 999.999", [](TCDSTradeForm&, Pages* p) { p->edtRate->SetText("999.999"); }, ""},
      {"term 5.01", [](TCDSTradeForm&, Pages* p) { p->edtDateLimit->SetText("5.01"); }, "保护期限不正确"},
      {"term 0", [](TCDSTradeForm&, Pages* p) { p->edtDateLimit->SetText("0"); }, "保护期限不正确"},
      {"term 05", [](TCDSTradeForm&, Pages* p) { p->edtDateLimit->SetText("05"); }, "保护期限最大支持1位整数和2位小数"},
      {"term 4.25", [](TCDSTradeForm&, Pages* p) { p->edtDateLimit->SetText("4.25"); }, ""},
      {"term 5", [](TCDSTradeForm&, Pages* p) { p->edtDateLimit->SetText("5"); }, ""},
      {"dates equal", [](TCDSTradeForm&, Pages* p) { p->edtEndDate->SetDate(p->StartDate->Date()); },
       "起始日不能大于或等于到期日！"},
      {"no credit event", [](TCDSTradeForm&, Pages* p) { p->kindBox1->SetChecked(false); }, "请选择信用事件类型"},
      {"penalty empty",
       [](TCDSTradeForm&, Pages* p) {
         p->kindBox2->SetChecked(true);
         p->edtPenalty->SetText("");
       },
       "请输入违约起点金额！"},
      {"penalty 14 digits",
       [](TCDSTradeForm&, Pages* p) {
         p->kindBox2->SetChecked(true);
         p->edtPenalty->SetText("12345678901234");
       },
       "违约起点金额最大支持13位整数和2位小数！"},
      {"grace zero",
       [](TCDSTradeForm&, Pages* p) {
         p->kindBox2->SetChecked(true);
         p->edtPenalty->SetText("1234567890123.45");
         p->RadioButton2->SetChecked(true);
         p->edtLimit->SetText("0");
       },
       "宽限期必须大于零"},
      {"holders empty",
       [](TCDSTradeForm&, Pages* p) {
         p->kindBox3->SetChecked(true);
         p->edtRecom->SetText("10");
       },
       "请输入债务持有人数量！"},
      {"delivery 0",
       [](TCDSTradeForm&, Pages* p) {
         Choose(p->StdSettleMode, "实物结算");
         p->edtCede->SetText("0");
       },
       "实物交割期间必须为1到30个自然日！"},
      {"delivery 31",
       [](TCDSTradeForm&, Pages* p) {
         Choose(p->StdSettleMode, "实物结算");
         p->edtCede->SetText("31");
       },
       "实物交割期间必须为1到30个自然日！"},
      {"delivery empty",
       [](TCDSTradeForm&, Pages* p) {
         Choose(p->StdSettleMode, "实物结算");
         p->edtCede->SetText("");
       },
       "实物交割期间不是正确的数值！"},
      {"delivery 30",
       [](TCDSTradeForm&, Pages* p) {
         Choose(p->StdSettleMode, "实物结算");
         p->edtCede->SetText("30");
       },
       ""},
      {"deliverable kinds",
       [](TCDSTradeForm&, Pages* p) {
         Choose(p->StdSettleMode, "实物结算");
         GroupBoxes(p->GroupBox3)[2]->SetChecked(false);
       },
       "请选择可交付债务种类"},
      {"upfront fee digits",
       [](TCDSTradeForm&, Pages* p) {
         Choose(p->edtPayMode, "季度标准保护费率和部分前端费用结合");
         p->edtFrontFee->SetText("1.234");
       },
       "前端费用最大支持13位整数和2位小数"},
      {"upfront rate zero",
       [](TCDSTradeForm&, Pages* p) {
         Choose(p->edtPayMode, "季度标准保护费率和部分前端费用结合");
         p->edtFrontRate->SetText("0");
       },
       "前端费率不正确, 不能小于0"},
      {"protection fee empty",
       [](TCDSTradeForm&, Pages* p) {
         Choose(p->edtPayMode, "到期一次性支付");
         p->edtProtectFee->SetText("");
       },
       "保护费不是正确的数值！"},
      {"own participant", [](TCDSTradeForm&, Pages* p) { p->TRADERID->SetText("T10102"); }, "不能和本方成交", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QPointer<TCDSTradeForm> w = NewForm();
    ASSERT_TRUE(w);
    c.change(*w, w->PageControl2);
    const size_t before = Sent("1214").size();
    (*boxes)->Clear();
    QTest::mouseClick(w->btn_commit, Qt::LeftButton);
    if (c.refusal.empty()) {
      EXPECT_EQ(Sent("1214").size(), before + 1);
      EXPECT_EQ(LastBox(), "新增成功！");
    } else {
      EXPECT_EQ(Sent("1214").size(), before + (c.sent ? 1 : 0));
      EXPECT_EQ(LastBox(), c.refusal);
      ASSERT_TRUE(w);
      EXPECT_EQ(w->PageControl2->edtSelf->Text(), "东方证券交易商");  // the input stays
    }
    Flush();
    delete w.data();
  }
  delete WindowManager->GetWindow(TCDSTradeManageForm::Key);  // opened by the accepted ones
}

// The pay-mode box is as wide as its longest caption needs, in the form's font and style.
// Minimised and taken back from 窗口(W), the declaration form keeps what the trader typed: only
// opening the form lays out its lists and dates. (Each time the window system showed the form
// again, its opening ran again: the start day went back to the day's, and a restore that came
// while the participants were being fetched freed the list they were fetched into.)
TEST_F(CdsTrade, MinimisedAndTakenBackTheFormKeepsWhatWasTyped) {
  TCDSTradeForm* w = Add();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Until([&] { return w->isVisible() && w->isActiveWindow(); }));
  TCDSContractPages* p = w->PageControl2;
  // The contract's page, chosen with the mouse on its tab.
  for (int tab = 0; tab < p->count() && !p->StartDate->isVisibleTo(w); ++tab)
    QTest::mouseClick(p->tabBar(), Qt::LeftButton, {}, p->tabBar()->tabRect(tab).center());
  const QDate start = p->StartDate->date().addDays(7);
  ASSERT_TRUE(traderinput::TypeDate(p->StartDate, start));
  traderinput::TypeAndLeave(p->edtCapital, "2500");
  ASSERT_EQ(p->edtCapital->Text(), "2500");
  w->showMinimized();
  ASSERT_TRUE(Until([&] { return w->isMinimized(); }));
  ASSERT_TRUE(traderinput::DropDown(form->menuBar(), traderinput::MenuOf(form->menuBar(), QStringLiteral(u"窗口"))));
  ASSERT_TRUE(traderinput::ChooseInPopup(w->windowTitle()));
  ASSERT_TRUE(Until([&] { return w->isVisible() && !w->isMinimized(); }));
  EXPECT_EQ(p->StartDate->date(), start);
  EXPECT_EQ(p->edtCapital->Text(), "2500");
}

TEST_F(CdsTrade, ThePayModeBoxShowsEachCaptionWhole) {
  QPointer<TCDSTradeForm> w = NewForm();
  ASSERT_TRUE(w);
  w->PageControl2->setCurrentWidget(w->PageControl2->SkinPanel1);  // the terms' tab
  QApplication::processEvents();
  QComboBox* box = w->PageControl2->edtPayMode;
  ASSERT_GE(box->count(), 3);
  // The room the box draws its text in, as its style lays the box out, against each caption.
  struct Box : QComboBox {
    using QComboBox::initStyleOption;
  };
  QStyleOptionComboBox opt;
  static_cast<Box*>(box)->initStyleOption(&opt);
  const QRect room = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
  for (int i = 0; i < box->count(); ++i)
    EXPECT_GE(room.width() - 2, QFontMetrics(box->font()).horizontalAdvance(box->itemText(i)))
        << box->itemText(i).toStdString();
  EXPECT_LE(w->width(), 1017);  // in the form's own width
  delete w.data();
}

// A refusal brings the tab of the refused field forward with the focus in the field, wherever
// the trader stood when he pressed 确定.
TEST_F(CdsTrade, ARefusalShowsTheRefusedFieldOnItsTab) {
  using Pages = TCDSContractPages;
  struct Case {
    const char* what;
    std::function<QWidget*(Pages*)> change;  // empties or spoils a field; the field
    AnsiString refusal;
  } cases[] = {
      {"own side", [](Pages* p) { p->edtSelf->SetText(""); return p->edtSelf; }, "本方不能为空！"},
      {"bank account", [](Pages* p) { p->bBANK->SetText(""); return p->bBANK; }, "开户行不能为空！"},
      {"securities account", [](Pages* p) { p->ACCOUNTID->SetText("A10100000"); return p->ACCOUNTID; },
       "证券账户长度必须为10位！"},
      {"notional", [](Pages* p) { p->edtCapital->SetText("0"); return p->edtCapital; }, "名义本金必须大于零！"},
      {"reference entity", [](Pages* p) { p->edtReferenceBody->SetText(""); return p->edtReferenceBody; },
       "请输入参考实体！"},
      {"credit event", [](Pages* p) { p->kindBox1->SetChecked(false); return p->GroupBox5; }, "请选择信用事件类型"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QPointer<TCDSTradeForm> w = NewForm();
    ASSERT_TRUE(w);
    QWidget* field = c.change(w->PageControl2);
    for (int from : {0, w->PageControl2->count() - 1}) {
      w->PageControl2->setCurrentIndex(from);
      (*boxes)->Clear();
      const size_t before = Sent("1214").size();
      QTest::mouseClick(w->btn_commit, Qt::LeftButton);
      EXPECT_EQ(Sent("1214").size(), before);
      EXPECT_EQ(LastBox(), c.refusal);
      EXPECT_TRUE(w->PageControl2->currentWidget()->isAncestorOf(field)) << w->PageControl2->currentIndex();
      QWidget* focus = w->focusWidget();
      EXPECT_TRUE(focus == field || (focus && field->isAncestorOf(focus)));
    }
    Flush();
    delete w.data();
  }
}

TEST_F(CdsTrade, SwitchesCounterpartyAndReferenceObligations) {
  // Participants with "ALL" and two of one name.
  std::shared_ptr<exsim::KitSettings> kit = exsim::RegisterKitCommands(*sim);
  kit->participants = "ALL~全部~N^102~南山银行~N^101~东方证券交易商~M^104~南山银行~N";
  std::unique_ptr<TCDSTradeForm> w(Add());
  ASSERT_TRUE(w);
  TCDSContractPages* p = w->PageControl2;
  EXPECT_EQ(p->COMPANY->Items.Strings(),
            (std::vector<AnsiString>{"[101]东方证券交易商", "[102]南山银行", "[104]南山银行"}));
  EXPECT_EQ(p->edtTRADERID->Text(), "T10101");
  EXPECT_EQ(p->edtUserName->Text(), "张三");
  // The starting pay mode (the table's default 按季支付) and cash settlement.
  EXPECT_EQ(w->payMode, 2);
  EXPECT_FALSE(w->physicalSettlement);
  EXPECT_EQ(p->bsSkinStdLabel15->Caption(), "首次保护费支付日");
  EXPECT_TRUE(p->edtFrontFee->isHidden());
  EXPECT_FALSE(p->edtBackRate->isHidden());
  Choose(p->edtPayMode, "季度标准保护费率和部分前端费用结合");
  EXPECT_EQ(w->payMode, 1);
  p->edtFrontFee->SetText("5000");
  EXPECT_FALSE(p->edtStdRate->isHidden());
  Choose(p->edtPayMode, "按季支付");
  EXPECT_TRUE(p->edtFrontFee->isHidden());
  Choose(p->edtPayMode, "到期一次性支付");
  EXPECT_EQ(w->payMode, 3);
  EXPECT_EQ(p->bsSkinStdLabel3->Caption(), "保护费率(bps)");
  EXPECT_FALSE(p->edtProtectFee->isHidden());
  EXPECT_TRUE(p->edtRateNorm->isHidden());
  Choose(p->edtPayMode, "季度标准保护费率和部分前端费用结合");
  EXPECT_EQ(p->edtFrontFee->Text(), "5000");  // hiding kept the text
  for (const auto& [caption, mode] : std::vector<std::pair<AnsiString, int>>{
           {" 按季支付 ", 2}, {"按季支付方式", 3}, {"季度标准保护费率和部分前端费用", 3}, {"", 3}})
    EXPECT_EQ(CdsPayModeOf(caption), mode) << caption;
  // A typed settlement mode counts as physical with blanks around it, not inside a longer text.
  p->StdSettleMode->SetText(" 实物结算 ");
  EXPECT_TRUE(w->physicalSettlement);
  EXPECT_FALSE(p->GroupBox3->isHidden());
  EXPECT_TRUE(p->edtBackRate->isHidden());
  p->StdSettleMode->SetText("实物结算方式");
  EXPECT_FALSE(w->physicalSettlement);
  // The product fields and the check-box switches.
  p->edtProduct->SetText("稳健一号");
  Choose(p->Product_YN, "是");
  EXPECT_FALSE(p->edtProduct->isHidden());
  Choose(p->Product_YN, "否");
  EXPECT_TRUE(p->edtOrgan->isHidden());
  EXPECT_EQ(p->edtProduct->Text(), "稳健一号");
  p->kindBox2->SetChecked(true);
  EXPECT_TRUE(p->edtPenalty->isEnabled() && p->RadioButton2->isEnabled());
  p->kindBox2->SetChecked(false);
  EXPECT_FALSE(p->edtLimit->isEnabled());
  p->bsSkinCheckRadioBox5->SetChecked(true);
  EXPECT_TRUE(p->edtPublicInform->isEnabled());

  // The counterparty typed character by character: the firm by the trader's own participant
  // ID, also where two participants share a name.
  struct Typed {
    const char *text, *name, *firm;
  } typed[] = {{"T", "", ""},     {"T1", "", ""},     {"T10", "", ""},
               {"T104", "", "[104]南山银行"}, {"T1040", "", "[104]南山银行"}, {"T10201", "王五", "[102]南山银行"},
               {"T99901", "", ""}};
  for (const Typed& t : typed) {
    p->TRADERID->SetText(t.text);
    EXPECT_EQ(p->edtOppUserName->Text(), t.name) << t.text;
    EXPECT_EQ(p->COMPANY->ItemIndex() < 0 ? AnsiString() : p->COMPANY->Text(), t.firm) << t.text;
  }

  // The offered securities: status N or S, none of the excluded products.
  const std::vector<AnsiString>& offered = w->BondChoices();
  EXPECT_NE(std::find(offered.begin(), offered.end(), "019001  24国债01"), offered.end());
  for (const auto& sec : sim->scenario().securities) {
    const bool listed = std::find(offered.begin(), offered.end(), sec[0] + "  " + sec[1]) != offered.end();
    const std::vector<AnsiString> excluded = {"05", "10", "23", "11", "15", "12", "09", "24"};
    const bool wanted = (sec[4] == "N" || sec[4] == "S") &&
                        std::find(excluded.begin(), excluded.end(), sec[2]) == excluded.end();
    EXPECT_EQ(listed, wanted) << sec[0];
  }

  // The reference-obligation grid: at most ten rows, keys that go on after a removal and start
  // again at 1 in an empty grid.
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->PageControl2->CancelButton2, Qt::LeftButton); }), "请选择一条数据");
  p->BONDID->SetText("01");
  EXPECT_EQ(p->edtBondName->Text(), "");
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->PageControl2->AddButton2, Qt::LeftButton); }), "请选择证券代码");
  p->BONDID->SetItemIndex(0);
  p->BONDID->SetText(p->BONDID->Items[0] + " x");
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->PageControl2->AddButton2, Qt::LeftButton); }), "证券代码输入错误,请重新选择！");
  p->BONDID->SetItemIndex(0);
  EXPECT_EQ(p->edtBondName->Text(), CdsSecurityName(p->BONDID->Items[0].substr(0, 6)));
  for (int i = 0; i < 10; ++i) QTest::mouseClick(w->PageControl2->AddButton2, Qt::LeftButton);
  EXPECT_EQ(DebtCount(p->XMLGrid2), 10);
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(w->PageControl2->AddButton2, Qt::LeftButton); }), "最多增加10只券");
  Click(p->XMLGrid2, p->BONDID->Items[0].substr(0, 6));
  QTest::mouseClick(w->PageControl2->CancelButton2, Qt::LeftButton);
  QTest::mouseClick(w->PageControl2->AddButton2, Qt::LeftButton);
  std::vector<AnsiString> keys = Column(p->XMLGrid2, 3);
  EXPECT_EQ(keys.size(), 10u);
  EXPECT_NE(std::find(keys.begin(), keys.end(), "11"), keys.end());
  while (!p->XMLGrid2->IsEmpty()) {
    Click(p->XMLGrid2, p->BONDID->Items[0].substr(0, 6));
    QTest::mouseClick(w->PageControl2->CancelButton2, Qt::LeftButton);
  }
  QTest::mouseClick(w->PageControl2->AddButton2, Qt::LeftButton);
  EXPECT_EQ(Column(p->XMLGrid2, 3), std::vector<AnsiString>{"1"});
  EXPECT_EQ(DebtList(p->XMLGrid2), p->BONDID->Items[0].substr(0, 6) + "`*");
}

TEST_F(CdsTrade, TheListViewsAndCancelsTheSelectedDeclaration) {
  // opened from the menu: the cancel refreshes this window
  auto* opened = OpenFromMenu<TCDSTradeManageForm>(TCDSTradeManageForm::Key.c_str());
  ASSERT_NE(opened, nullptr);
  TCDSTradeManageForm& list = *opened;
  // The trader's declarations awaiting an answer.
  EXPECT_EQ(Column(list.Grid, 1), (std::vector<AnsiString>{"100001", "100002", "100003"}));
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(list.Button("CancelButton"), Qt::LeftButton); }), "请选择一条申报数据");
  // a double click on the grid's empty surface, below its rows, with no row chosen
  EXPECT_EQ(Refusal([&] {
              QWidget* view = list.Grid->InnerGrid->viewport();
              QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(view->width() / 2, view->height() - 4));
            }),
            "请选择一条申报数据！");
  EXPECT_EQ(Column(list.Grid, 22)[0], "按季支付");  // shown through its code table
  EXPECT_EQ(Column(list.Grid, 51)[1], "履约保障&补充<条款>\"甲\"");  // shown as typed

  Click(list.Grid, "100002");
  QTest::mouseClick(list.Button("CancelButton"), Qt::LeftButton);
  QPointer<TCDSTradeViewForm> view = qobject_cast<TCDSTradeViewForm*>(WindowManager->GetWindow(TCDSTradeViewForm::Key));
  ASSERT_TRUE(view);
  TCDSContractPages* p = view->PageControl2;
  EXPECT_EQ(view->Caption(), "CDS协商成交申报撤销");
  EXPECT_FALSE(view->btn_commit->isHidden());
  EXPECT_TRUE(p->rbLeft->Checked());
  EXPECT_EQ(p->edtPayMode->Text(), "季度标准保护费率和部分前端费用结合");
  EXPECT_FALSE(p->edtFrontFee->isHidden());
  EXPECT_EQ(p->edtFrontFee->Text(), "5000");
  EXPECT_EQ(p->amountDate->Text(), "2024-01-05");
  EXPECT_EQ(p->StdSettleMode->Text(), "实物结算");
  EXPECT_FALSE(p->GroupBox4->isHidden());
  EXPECT_EQ(FlagString(p->GroupBox5), "101");
  EXPECT_EQ(FlagString(p->GroupBox4), "1001000000");
  EXPECT_TRUE(p->bsSkinCheckRadioBox5->Checked());
  EXPECT_EQ(p->edtPublicInform->Text(), "信用保护买方");
  EXPECT_EQ(p->edtCount->Text(), "3");
  EXPECT_EQ(p->edtLimit->Text(), "");  // NOLIMIT 0
  EXPECT_EQ(Column(p->XMLGrid2, 1), (std::vector<AnsiString>{"019001", "019002"}));
  EXPECT_EQ(p->memo->Text(), "履约保障&补充<条款>\"甲\"");
  EXPECT_EQ(p->edtTRADERID->Text(), "T10101");  // the own side is the logged-in trader
  EXPECT_EQ(p->edtOppUserName->Text(), "王五");
  EXPECT_FALSE(p->edtCapital->isEnabled());

  // A double click on another reuses the window in view mode, brought back to its design state
  // first: no flag or count of the previous declaration is left.
  Click(list.Grid, "100001");
  gridinput::DoubleClickCell(list.Grid, gridinput::FirstShownColumn(list.Grid), list.Grid->SelectedRow);
  ASSERT_EQ(WindowManager->GetWindow(TCDSTradeViewForm::Key), view.data());
  EXPECT_EQ(view->Caption(), "CDS协商成交申报查看");
  EXPECT_TRUE(view->btn_commit->isHidden());
  EXPECT_TRUE(p->rbRight->Checked());
  EXPECT_EQ(FlagString(p->GroupBox5), "110");
  EXPECT_EQ(FlagString(p->GroupBox4), "0000000000");
  EXPECT_FALSE(p->bsSkinCheckRadioBox5->Checked());
  EXPECT_EQ(p->edtCount->Text(), "");
  EXPECT_EQ(p->edtLimit->Text(), "3");
  EXPECT_TRUE(p->RadioButton2->Checked());
  EXPECT_EQ(p->amountDate->Date(), kCdsNoDate);  // empty SETTLEDATE: left blank
  EXPECT_TRUE(p->edtFrontFee->isHidden());
  EXPECT_EQ(Column(p->XMLGrid2, 1), std::vector<AnsiString>{"019001"});
  QTest::mouseClick(view->btn_commit, Qt::LeftButton);
  EXPECT_TRUE(Sent("1215").empty());

  // Cancel mode again: the confirm button is back, and the declaration with the empty
  // SETTLEDATE cancels with its own number.
  QTest::mouseClick(list.Button("CancelButton"), Qt::LeftButton);
  EXPECT_FALSE(view->btn_commit->isHidden());
  QTest::mouseClick(view->btn_commit, Qt::LeftButton);
  ASSERT_EQ(Sent("1215").size(), 1u);
  EXPECT_EQ(Sent("1215")[0].msg, "100001~");
  EXPECT_EQ(LastBox(), "撤销成功！");
  EXPECT_EQ(Status("100001"), "3");
  Flush();
  EXPECT_FALSE(view);
  EXPECT_EQ(Column(list.Grid, 1), (std::vector<AnsiString>{"100002", "100003"}));

  // A refused cancellation keeps the window; a record whose date does not convert loads
  // nothing and sends nothing.
  // (100003 rejected meanwhile by its counterparty tuser, from his terminal)
  Click(list.Grid, "100003");
  ASSERT_EQ(PostAs(*sim, sim->OpenSession("tuser"), "1217", "100003~"), "");
  QTest::mouseClick(list.Button("CancelButton"), Qt::LeftButton);
  view = qobject_cast<TCDSTradeViewForm*>(WindowManager->GetWindow(TCDSTradeViewForm::Key));
  ASSERT_TRUE(view);
  QTest::mouseClick(view->btn_commit, Qt::LeftButton);
  EXPECT_EQ(LastBox(), "申报状态不允许撤销");
  Flush();
  ASSERT_TRUE(view);
  ASSERT_FALSE(view->PageControl2->TRADERID->Text().empty());
  EXPECT_ANY_THROW(view->LoadRecord("<Record EXEC_NO=\"100002\" STARTDATE=\"2024-13-01\"/>"));
  EXPECT_EQ(view->ExecNo(), "");
  // nothing of the declaration shown before stays
  for (QWidget* f : std::initializer_list<QWidget*>{view->PageControl2->TRADERID, view->PageControl2->memo,
                                                    view->PageControl2->edtCapital})
    EXPECT_EQ(ToGbk(f->property("text").toString()) + ToGbk(f->property("plainText").toString()), "")
        << f->objectName().toStdString();
  QTest::mouseClick(view->btn_commit, Qt::LeftButton);
  EXPECT_EQ(Sent("1215").size(), 2u);
  delete view.data();
  delete opened;
}

}  // namespace
