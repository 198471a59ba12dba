// The open tri-party contracts against the exchange simulator: the hub with its view and
// pop-up, the collateral exchange and top-up managers with their entries (bond lists,
// guarantee values, checks, declarations), and the counterparty's inbox answering an
// exchange of another trader's session.
#include <QAction>
#include <QTest>
#include <QMenu>
#include <QPointer>

#include "grid_input.h"
#include "trader_input.h"
#include "Controls.h"
#include "Frmpatchmanage.h"
#include "Frmsfexchangeconfirm.h"
#include "Frmsfexchangequoteconfirmmanage.h"
#include "Frmsfexchangequotemanage.h"
#include "Frmsfexchangequotemanageadd.h"
#include "Frmsfnotsettlequery.h"
#include "Frmsfnotsettleview.h"
#include "Frmsfpatchmanageadd.h"
#include "InboxForm.h"
#include "Notify.h"
#include "OpenWindow.h"
#include "PagingBar.h"
#include "QueryConditions.h"
#include "SFShapes.h"
#include "codec.h"
#include "gbk.h"
#include "inbox_fixture.h"
#include "test_triparty_fixture.h"
#include "repo_terminal.h"

using namespace Qt::StringLiterals;

#include "scenario_copy.h"
#include "popup_choice.h"

namespace {

class Collateral : public TriPartyWindowTest {
 protected:
  // The query texts sent of a command, in order.
  std::vector<AnsiString> Queries(const char* command) const {
    std::vector<AnsiString> out;
    for (const auto& r : sim->TradersRequests())
      if (r.cmd.rfind(command, 0) == 0) out.push_back(r.cmd);
    return out;
  }
  AnsiString LastQuery(const char* command) const {
    const auto q = Queries(command);
    return q.empty() ? AnsiString() : q.back();
  }
  // A manager opened under its key, as the menu opens it.
  template <class W>
  W* Open() {
    auto* w = qobject_cast<W*>(OpenOrActivateWindow(W::Key, [] { return static_cast<QWidget*>(new W()); }, false));
    made.push_back(w);
    w->RefreshData();
    return w;
  }
};

// The contract grid row of a deal number, clicked.
AnsiString SelectContract(TContractManageForm* w, const AnsiString& execNo) {
  TXMLGrid* g = w->Grid;
  for (int r = g->FirstDataRow; r < g->RowCount(); ++r) {
    const AnsiString record = g->RowRecord(r);
    if (GetRootAttribute(record, "EXEC_NO", "") == execNo) {
      gridinput::ClickRow(g, r);
      return record;
    }
  }
  return "";
}

TEST_F(Collateral, GuaranteeValuesFollowTheirFormula) {
  struct Case {
    const char *discount, *valuation, *quantity, *value;
  } cases[] = {{"2", "101.234", "1000", "992093.20"}, {"10", "101.5", "100", "91350.00"},
               {"20", "99.5", "1", "796.00"},         {"100", "101.5", "100", "0.00"},
               {"101", "101.5", "100", "担保价值不能小于0"}, {"-1", "101.5", "100", "折扣率不正确"},
               {"", "101.5", "100", "折扣率不正确"},  {"10", "101.5", "0", "换出质押数量必须是在0-10亿之间！"},
               {"10", "101.5", "1000000000", "换出质押数量必须是在0-10亿之间！"},
               {"10", "101.5", "1.5", "换出质押券数量1.5不是正确的数值！"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    AnsiString got;
    try {
      got = TSFCollateralEntry::GuaranteeValue(c.discount, c.valuation, c.quantity, 1, "换出质押券数量",
                                               "换出质押数量必须是在0-10亿之间！");
    } catch (const std::exception& e) {
      got = ExceptionMessage(e);
    }
    EXPECT_EQ(got, c.value);
  }
}

TEST_F(Collateral, TheExchangeManagerListsItsContractsAndWithdrawsADeclaration) {
  auto* w = Make<TSFExchangeQuoteManage>();
  w->RefreshData();
  EXPECT_EQ(LastQuery("3147"), "31471~200~101~101~~4~W");
  ASSERT_FALSE(w->Grid->IsEmpty());
  // Only contracts open for an exchange; the other firms' and the top-up-only ones stay out.
  const AnsiString onlyTopUp = SelectContract(w, "81033");
  EXPECT_EQ(onlyTopUp, "");
  const AnsiString record = SelectContract(w, "81002");
  EXPECT_EQ(GetRootAttribute(record, "DIR", ""), "B");
  // each pledged bond at its guarantee value: 0.9 x 1000 x 101.5 x 10, 0.8 x 500 x 99.8 x 10
  EXPECT_EQ(GetRootAttribute(record, "INFO", ""), "019101`1000`A101000001`913500.00*102101`500`A101000002`399200.00*");
  EXPECT_EQ(Column(w->Grid2, 1), (std::vector<AnsiString>{"60101", "60102"}));

  ASSERT_TRUE(w->SelectDeclaration("60101"));
  w->CancelDeclaration();
  ASSERT_EQ(Sent("1190").size(), 1u);
  EXPECT_EQ(Sent("1190")[0].msg, "60101~");
  EXPECT_EQ(Texts().back(), "撤销成功！");
  // Withdrawn: the server refuses it a second time and the row stays.
  ASSERT_TRUE(w->SelectDeclaration("60101"));
  EXPECT_NE(Refusal([&] { w->CancelDeclaration(); }), "撤销成功！");
  EXPECT_EQ(Sent("1190").size(), 2u);
  EXPECT_EQ(Column(w->Grid2, 1), (std::vector<AnsiString>{"60101", "60102"}));
}

TEST_F(Collateral, TheEntriesOfferTheirBondsOnly) {
  struct Case {
    bool exchange;
    std::vector<const char*> offered, left;
  } cases[] = {{true, {"019101", "102101"}, {"149001", "155001", "209907"}},
               {false, {"019101", "149001", "155001"}, {"209907"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exchange);
    TSFCollateralEntry* e = c.exchange ? static_cast<TSFCollateralEntry*>(Make<TSFExchangeQuoteManageAdd>())
                                       : Make<TSFPatchManageAdd>();
    for (const char* code : c.offered)
      EXPECT_GE(e->BONDID->Items.IndexOf(AnsiString(code) + "  " + ListedSecurityField(code, 2)), 0) << code;
    for (const char* code : c.left)
      EXPECT_EQ(e->BONDID->Items.IndexOf(AnsiString(code) + "  " + ListedSecurityField(code, 2)), -1) << code;
  }
}

TEST_F(Collateral, AnExchangeIsCheckedAndDeclared) {
  auto* w = Open<TSFExchangeQuoteManage>();
  SelectContract(w, "81002");  // baskets 01 and 02, repo side
  w->Button("TeThemeButton1")->click();
  QPointer<TSFExchangeQuoteManageAdd> e =
      qobject_cast<TSFExchangeQuoteManageAdd*>(WindowManager->GetWindow(TSFExchangeQuoteManageAdd::Key));
  ASSERT_TRUE(e);
  made.push_back(e.data());
  EXPECT_EQ(e->edtOppTrader->Text(), "T10201");
  EXPECT_EQ(e->BasketCount(), 2);
  EXPECT_TRUE(e->Baskets->Boxes[0]->Checked());
  EXPECT_TRUE(e->Baskets->Boxes[1]->Checked());
  EXPECT_FALSE(e->Baskets->Boxes[2]->Checked());
  // The incoming bond of basket 02 (20%), the outgoing one of 01 (10%).
  e->BONDID->SetItemIndex(e->BONDID->Items.IndexOf("102101  24企业债01"));
  EXPECT_EQ(e->NCONVERT->Text(), "20");
  traderinput::TypeAndLeave(e->NewQTY, "100");
  EXPECT_EQ(e->NVALUE->Text(), "79840");  // 0.8 x 100 x 99.8 x 10
  e->OBONDID->SetItemIndex(e->OBONDID->Items.IndexOf("019101  24国债11"));
  traderinput::TypeAndLeave(e->edtQty, "100");
  EXPECT_EQ(e->OVALUE->Text(), "91350");
  EXPECT_EQ(e->NALLVALUE->Text(), "1301190");  // 913500 + 399200 - 91350 + 79840
  // A typed text that is no item text, and a trader code of five characters, are refused.
  struct Refused {
    std::function<void()> set;
    const char* message;
  } refusals[] = {{[&] { e->edtOppTrader->SetText("T1020"); }, "对手方交易员代码必须为6位"},
                  {[&] { e->edtOppTrader->SetText("T10201"); e->OBONDID->SetText("019101 24国债11"); },
                   "换出质押券代码输入错误,请重新选择！"}};
  for (const Refused& r : refusals) {
    r.set();
    EXPECT_EQ(Refusal([&] { QTest::mouseClick(e->btn_commit, Qt::LeftButton); }), r.message);
  }
  EXPECT_TRUE(Sent("1189").empty());
  e->OBONDID->SetItemIndex(e->OBONDID->Items.IndexOf("019101  24国债11"));
  QTest::mouseClick(e->btn_commit, Qt::LeftButton);
  ASSERT_EQ(Sent("1189").size(), 1u);
  EXPECT_EQ(Sent("1189")[0].msg,
            "102101~20240102~81002~1021291.07~T10201~B~A101000001~11001~2~01,02,~~100~1020000~019101~100~~");
  EXPECT_EQ(Texts().back(), "三方回购换券申报成功！");
  EXPECT_TRUE(!e || !e->isVisible());  // closed
  // The manager was reloaded: the new declaration is there, waiting.
  EXPECT_EQ(Column(w->Grid2, 0).size(), 3u);
}

TEST_F(Collateral, ABondOutsideTheContractsBasketsIsRefused) {
  auto* w = Make<TSFExchangeQuoteManage>();
  w->RefreshData();
  SelectContract(w, "81001");  // basket 01 only
  w->OpenEntry();
  auto* e = qobject_cast<TSFExchangeQuoteManageAdd*>(WindowManager->GetWindow(TSFExchangeQuoteManageAdd::Key));
  ASSERT_NE(e, nullptr);
  made.push_back(e);
  EXPECT_EQ(e->BasketCount(), 1);
  e->BONDID->SetItemIndex(e->BONDID->Items.IndexOf("102101  24企业债01"));
  e->NewQTY->SetText("100");
  e->OBONDID->SetItemIndex(e->OBONDID->Items.IndexOf("019101  24国债11"));
  e->edtQty->SetText("100");
  EXPECT_EQ(Refusal([&] { QTest::mouseClick(e->btn_commit, Qt::LeftButton); }), "换入质押券不在已选篮子！");
  EXPECT_TRUE(Sent("1189").empty());
  // Reloaded with another contract: the boxes and the count are the new contract's only.
  SelectContract(w, "81002");
  w->OpenEntry();
  EXPECT_EQ(WindowManager->GetWindow(TSFExchangeQuoteManageAdd::Key), e);
  EXPECT_EQ(e->BasketCount(), 2);
  EXPECT_EQ(e->edtQty->Text(), "");
  EXPECT_EQ(e->NewQTY->Text(), "100");
}

// The collateral windows of zuser's terminal: the managers opened from the menu, their entries
// with the button over a contract clicked, the hub from the menu.
class CollateralTerminal : public RepoTerminalTest {
 protected:
  void SetUp() override {
    RepoTerminalTest::SetUp();
    LogIn();
  }
  // The entry a manager of the menu opens with its button over the contract of execNo.
  template <class E>
  E* EntryOf(const char* code, const AnsiString& execNo, const AnsiString& entryKey) {
    auto* manager = Open<TContractManageForm>(code);
    if (!manager) return nullptr;
    manager->activateWindow();
    EXPECT_TRUE(Press(manager, "TeButton1"));  // 刷新: the contracts as the exchange holds them now
    EXPECT_TRUE(ClickWhere(manager->Grid, "EXEC_NO", execNo)) << execNo;
    EXPECT_TRUE(Press(manager, "TeThemeButton1"));
    E* e = Window<E>(entryKey);
    EXPECT_TRUE(e && e->isVisible()) << entryKey;
    return e;
  }
  TSFCollateralEntry* Exchange(const AnsiString& execNo) {
    return EntryOf<TSFExchangeQuoteManageAdd>(TSFExchangeQuoteManage::Key.c_str(), execNo, TSFExchangeQuoteManageAdd::Key);
  }
  TSFCollateralEntry* TopUp(const AnsiString& execNo) {
    return EntryOf<TSFPatchManageAdd>(TPatchManage::Key.c_str(), execNo, TSFPatchManageAdd::Key);
  }
};

// Basket codes written as a contract's record may write them.
struct BasketCase {
  const char* basket;
  std::vector<int> ticked;
  const char* codes;  // the codes of the ticked boxes
  const char* list;   // the list the declaration sends
};
const BasketCase kBaskets[] = {{"01,02,", {1, 2}, "01,02,", "01,02,"}, {" 01,02, ", {1, 2}, "01,02,", "01,02,"},
                               {"01, 02,", {1, 2}, "01,02,", "01,02,"}, {"01,02", {1}, "01,", "01,02"},
                               {"02,02,", {2}, "02,", "02,02,"},        {"", {}, "", ""}};

// The exchange's contracts 81002 (to be exchanged) and 81033 (to be topped up) again, one copy
// of each a basket case: 8190n and 8195n, n from 1, their baskets written as the case has them.
class CollateralOfBaskets : public CollateralTerminal {
 protected:
  void Configure(exsim::Options& o) override {
    CollateralTerminal::Configure(o);
    scenariocopy::EditTable(scenario, "sfcontracts", [](exsim::Table& t) {
      for (const auto& [contract, stem] : {std::pair{"81002", 8190}, std::pair{"81033", 8195}}) {
        const std::vector<AnsiString>* model = scenariocopy::RowWith(t, "EXEC_NO", contract);
        ASSERT_NE(model, nullptr) << contract;
        const std::vector<AnsiString> row = *model;
        for (size_t n = 1; n <= std::size(kBaskets); ++n) {
          std::vector<AnsiString> copy = row;
          copy[static_cast<size_t>(t.Column("EXEC_NO"))] = std::to_string(stem * 10 + static_cast<int>(n));
          copy[static_cast<size_t>(t.Column("BASKET"))] = kBaskets[n - 1].basket;
          t.rows.push_back(copy);
        }
      }
    });
  }
};

// The contract's basket codes read one way in both entries: the boxes ticked are the baskets
// counted, sent and tested. A code is read without the blanks around it ("01, 02," keeps basket
// 02), text after the last comma is no code.
TEST_F(CollateralOfBaskets, BasketCodesReadOneWayInBothEntries) {
  for (bool exchange : {true, false}) {
    for (size_t n = 1; n <= std::size(kBaskets); ++n) {
      const BasketCase& c = kBaskets[n - 1];
      const AnsiString contract = std::to_string((exchange ? 8190 : 8195) * 10 + static_cast<int>(n));
      SCOPED_TRACE(std::string(exchange ? "exchange" : "top-up") + " [" + c.basket + "]");
      TSFCollateralEntry* e = exchange ? Exchange(contract) : TopUp(contract);
      ASSERT_NE(e, nullptr);
      std::vector<int> ticked;
      for (int b = 1; b <= 8; ++b)
        if (e->Baskets->Boxes[b - 1]->Checked()) ticked.push_back(b);
      EXPECT_EQ(ticked, c.ticked);
      EXPECT_EQ(e->BasketCount(), static_cast<int>(c.ticked.size()));
      EXPECT_EQ(e->Baskets->Ticked(), c.codes);
      EXPECT_EQ(e->BasketCodes(), c.list);
    }
  }
}

// The entries' panels: the exchange's outgoing bond left of the incoming one in "新券申报信息",
// the contract below in "原券申报信息"; the top-up's new bond with its date above the contract.
TEST_F(CollateralTerminal, TheEntriesShowTheBondsAboveTheContract) {
  TSFCollateralEntry* x = Exchange("81002");
  TSFCollateralEntry* t = TopUp("81033");
  ASSERT_TRUE(x && t);
  for (TSFCollateralEntry* e : {x, t}) {
    SCOPED_TRACE(e->metaObject()->className());
    auto* upper = e->findChild<TbsSkinGroupBox*>(u"PanelNew"_s);
    auto* lower = e->findChild<TbsSkinGroupBox*>(u"PanelOld"_s);
    ASSERT_TRUE(upper && lower);
    EXPECT_EQ(upper->title(), u"新券申报信息"_s);
    EXPECT_EQ(lower->title(), u"原券申报信息"_s);
    for (QWidget* w : std::initializer_list<QWidget*>{e->BONDID, e->NewQTY, e->edtOppTrader, e->Baskets->Group})
      EXPECT_TRUE(upper->isAncestorOf(w)) << w->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{e->edtBCompanyName, e->edtODealNum, e->edtTakeDate})
      EXPECT_TRUE(lower->isAncestorOf(w)) << w->objectName().toStdString();
    EXPECT_LT(upper->geometry().bottom(), lower->geometry().top());
  }
  auto* xe = static_cast<TSFExchangeQuoteManageAdd*>(x);
  EXPECT_TRUE(xe->findChild<TbsSkinGroupBox*>(u"PanelNew"_s)->isAncestorOf(xe->OBONDID));
  EXPECT_LT(xe->OBONDID->mapTo(xe, QPoint()).x(), xe->BONDID->mapTo(xe, QPoint()).x());
  EXPECT_TRUE(xe->findChild<TbsSkinGroupBox*>(u"PanelOld"_s)->isAncestorOf(xe->edtNDeclareDate));
  EXPECT_TRUE(t->findChild<TbsSkinGroupBox*>(u"PanelNew"_s)->isAncestorOf(t->edtNDeclareDate));
}

TEST_F(Collateral, ATopUpAsksAboutAShortfallAndIsDeclared) {
  auto* w = Make<TPatchManage>();
  w->RefreshData();
  EXPECT_EQ(LastQuery("3147"), "31471~200~101~101~~6~W");
  SelectContract(w, "81033");  // the firm against 103, basket 02, amount 1330000
  w->OpenEntry();
  auto* e = qobject_cast<TSFPatchManageAdd*>(WindowManager->GetWindow(TSFPatchManageAdd::Key));
  ASSERT_NE(e, nullptr);
  made.push_back(e);
  EXPECT_EQ(e->edtOppTrader->Text(), "T10301");
  e->BONDID->SetItemIndex(e->BONDID->Items.IndexOf("102101  24企业债01"));
  (*quiet)->Clear();
  traderinput::TypeAndLeave(e->NewQTY, "1");
  EXPECT_EQ(e->NVALUE->Text(), "798.4");
  EXPECT_EQ(e->NALLVALUE->Text(), "479838.4");
  EXPECT_EQ(e->differ->Text(), "-850161.6");
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"担保价值不足"});
  struct Refused {
    const char *quantity, *message;
  } refusals[] = {{"0", "质押数量必须是在0-10亿之间！"}, {"1000000000", "质押数量必须是在0-10亿之间！"},
                  {"1X", "质押数量1X不是正确的数值！"}};
  for (const Refused& r : refusals) {
    e->NewQTY->SetText(r.quantity);
    EXPECT_EQ(Refusal([&] { QTest::mouseClick(e->btn_commit, Qt::LeftButton); }), r.message);
  }
  EXPECT_TRUE(Sent("1193").empty());
  e->NewQTY->SetText("999999999");
  QTest::mouseClick(e->btn_commit, Qt::LeftButton);
  ASSERT_EQ(Sent("1193").size(), 1u);
  EXPECT_EQ(Sent("1193")[0].msg, "102101~20240102~81033~1331173.32~T10301~B~A101000001~11001~1~02,~~999999999~1330000~~");
  EXPECT_EQ(Texts().back(), "补券申报成功！");
}

// The hub's contracts: n rows of the firm against 102, open.
AnsiString HubRows(int n, const AnsiString& date = "2024-01-02") {
  AnsiString t =
      "OPS~OLDMEMO~EXEC_DATE~EXEC_NO~HG_RATE~MATURITY_DATE~END_DATE~HG_TERM~TAKE_DATE~HG_CHENGJIAO~"
      "SETTLE_AMOUNT~INTEREST~B_COMPANYID~B_COMPANY~B_TRADER~B_ACCOUNTID~B_FIRMID~B_NAME~B_INVESTOR~B_PRODUCTOR~"
      "B_LIMIT~S_COMPANYID~S_COMPANY~S_TRADER~S_ACCOUNTID~S_FIRMID~S_NAME~S_INVESTOR~S_PRODUCTOR~S_LIMIT~USER_NAME~"
      "ZHGSETTLE~CODE~BASKET~ALLVALUE~INFO~MATURE_STATUS~OPERATE_TYPE\n";
  for (int i = 0; i < n; ++i)
    t += "4~约定~" + date + "~" + std::to_string(90000 + i) +
         "~2.1~2024-01-16~2024-01-16~14~14~1000~1001~1~101~东方~T10101~A101000001~11001~自营户~东方~委托人~无~102~"
         "南山~T10201~B102000001~12001~南山户~南山~南山~无~质权人~Y~JS1~01,03,~90~019101`10`A101000001`9.5*"
         "102101`20`A101000002`8*019102~W~4\n";
  return t;
}

TEST_F(Collateral, TheHubPagesItsContractsAndOpensTheirWindows) {
  auto* w = Make<TSFNotSettleQuery>();
  auto visible = [&] {
    w->pmBoqPMenu_ComPopup();
    std::vector<AnsiString> out;
    for (QAction* a : w->pmBoqPMenu_Com->actions())
      if (a->isVisible()) out.push_back(ToGbk(a->text()));
    return out;
  };
  EXPECT_EQ(visible(), std::vector<AnsiString>{"补券申报"});
  EXPECT_EQ(w->QueryButton->Caption(), "查询(&Q)");
  EXPECT_EQ(w->QueryButton->objectName(), QStringLiteral("BtnQuery"));
  struct Case {
    int rows;
    const char *count, *page;
  } cases[] = {{0, "查询到0条记录", "第1页/共0页"}, {61, "查询到61条记录", "第1页/共3页"}};
  for (const Case& c : cases) {
    sim->SetTable("sfcontracts", HubRows(c.rows));
    EXPECT_TRUE(traderinput::Click(w->QueryButton));
    EXPECT_EQ(LastQuery("3147"), "31471~30~~~~0~W~");
    EXPECT_EQ(w->Paging->RecordsCount->Caption(), c.count);
    EXPECT_EQ(w->Paging->LabelPage->Caption(), c.page);
  }
  // A counterparty chosen sends its ID twice; a code is shown by its caption.
  TbsSkinComboBox* party = w->Conditions->Combo("NAME_COMPANY");
  party->SetItemIndex(party->Items.IndexOf("[102]" + sim->scenario().FindParticipant("102")->name));
  struct GoTo {
    const char *page, *refusal, *label;
  } gotos[] = {{" 2", "页码输入不合法，请重新输入", "第1页/共3页"}, {"4", "页码范围在1--3之间，请重新输入！", "第1页/共3页"},
               {"3", "", "第3页/共3页"}};
  for (const GoTo& g : gotos) {
    w->Paging->EdPageNumber->SetText(g.page);
    (*quiet)->Clear();
    EXPECT_TRUE(traderinput::Click(w->Paging->BtnGoto));
    EXPECT_EQ(LastBox(), g.refusal);
    EXPECT_EQ(w->Paging->LabelPage->Caption(), g.label);
  }
  EXPECT_EQ(LastQuery("3147"), "31473~30~102~102~~0~W~");
  EXPECT_FALSE(w->Paging->BtnNextPage->isEnabled());
  gridinput::ClickRow(w->Grid, w->Grid->FirstDataRow);
  EXPECT_EQ(GetRootAttribute(w->Grid->GetCurrentRecord(), "DIR", ""), "正回购");
  EXPECT_EQ(visible().size(), 6u);
  const int top = w->Grid->FirstDataRow, column = gridinput::FirstShownColumn(w->Grid);
  EXPECT_TRUE(popupchoice::ChooseAt(w->Grid, column, top, w->popExchange));
  ASSERT_NE(WindowManager->GetWindow(TSFExchangeQuoteManage::Key), nullptr);
  made.push_back(WindowManager->GetWindow(TSFExchangeQuoteManage::Key));
  EXPECT_TRUE(popupchoice::ChooseAt(w->Grid, column, top, w->popPatch));
  ASSERT_NE(WindowManager->GetWindow(TPatchManage::Key), nullptr);
  made.push_back(WindowManager->GetWindow(TPatchManage::Key));

  // The view: baskets 1 and 3, the pledged bonds numbered on across fills; a bad date leaves
  // no mixed contract.
  gridinput::DoubleClickCell(w->Grid, gridinput::FirstShownColumn(w->Grid), w->Grid->FirstDataRow);
  auto* v = qobject_cast<TSFNotSettleView*>(WindowManager->GetWindow(TSFNotSettleView::Key));
  ASSERT_NE(v, nullptr);
  made.push_back(v);
  EXPECT_TRUE(v->Baskets->Boxes[0]->Checked());
  EXPECT_FALSE(v->Baskets->Boxes[1]->Checked());
  EXPECT_TRUE(v->Baskets->Boxes[2]->Checked());
  EXPECT_EQ(v->Name->Text(), "东方");
  EXPECT_EQ(v->edtSettle->Text(), BaseData().GetCaption("IS_BASE_STOCK", "Y", ""));
  // Amounts in their display format, the terms and leverage limits in memos.
  EXPECT_EQ(v->edtFirstAmount->text(), u"1,000.00"_s);
  EXPECT_EQ(v->ENDAMOUNT->text(), u"1,001.00"_s);
  EXPECT_EQ(v->edtSettleAmount->text(), u"90.00"_s);
  EXPECT_EQ(v->edtFirstAmount->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(FromGbk(v->edtMemo->Text()), u"约定"_s);
  EXPECT_EQ(FromGbk(v->SedtLimit->Text()), u"无"_s);
  const std::vector<AnsiString> first = Column(v->XMLGrid1);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(Column(v->XMLGrid1, 4), (std::vector<AnsiString>{"8", "9.5"}));
  gridinput::DoubleClickCell(w->Grid, gridinput::FirstShownColumn(w->Grid), w->Grid->FirstDataRow);
  const std::vector<AnsiString> second = Column(v->XMLGrid1);
  ASSERT_EQ(second.size(), 2u);
  EXPECT_NE(first, second);
  sim->SetTable("sfcontracts", HubRows(1, "2024-13-45"));
  EXPECT_TRUE(traderinput::Click(w->QueryButton));
  EXPECT_NE(Refusal([&] {
              gridinput::DoubleClickCell(w->Grid, gridinput::FirstShownColumn(w->Grid), w->Grid->FirstDataRow);
            }),
            "");
  EXPECT_EQ(v->Name->Text(), "");
  EXPECT_TRUE(v->XMLGrid1->IsEmpty());
  // An empty grid: a double click on it fills no view, whatever was selected before.
  sim->SetTable("sfcontracts", HubRows(1));
  EXPECT_TRUE(traderinput::Click(w->QueryButton));
  gridinput::DoubleClickCell(w->Grid, gridinput::FirstShownColumn(w->Grid), w->Grid->FirstDataRow);
  ASSERT_EQ(v->Name->Text(), "东方");
  sim->SetTable("sfcontracts", HubRows(0));
  EXPECT_TRUE(traderinput::Click(w->QueryButton));
  ASSERT_TRUE(w->Grid->IsEmpty());
  const std::vector<AnsiString> shown = Column(v->XMLGrid1);
  EXPECT_EQ(Refusal([&] {
              QTest::mouseClick(w->Grid->InnerGrid->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
              QTest::mouseDClick(w->Grid->InnerGrid->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
            }),
            "");
  EXPECT_EQ(Column(v->XMLGrid1), shown);
}

// The hub draws the basket codes from the left of their cells, the other codes centred and the
// rate on the right, each as its column is aligned.
TEST_F(CollateralTerminal, TheHubAlignsTheBasketCodesLeft) {
  sim->SetTable("sfcontracts", HubRows(1));
  auto* w = Open<TSFNotSettleQuery>(TSFNotSettleQuery::Key.c_str());
  ASSERT_NE(w, nullptr);
  w->resize(1400, 500);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  ASSERT_TRUE(traderinput::Click(w->QueryButton));
  TXMLGrid* g = w->Grid;
  ASSERT_FALSE(g->IsEmpty());
  struct Case {
    const char* field;
    TAlignment align;
  } cases[] = {{"BASKET", taLeftJustify}, {"CODE", taCenter}, {"ALLVALUE", taCenter}, {"HG_RATE", taRightJustify}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    int col = -1;
    for (int i = 1; i < g->Columns().Count(); ++i)
      if (g->Columns().GetItem(i)->FieldName == c.field) col = i;
    ASSERT_GT(col, 0);
    EXPECT_EQ(g->Columns().GetItem(col)->Alignment, c.align);
    const auto [left, right] = gridinput::InkMargins(g, col, g->FirstDataRow);
    ASSERT_GE(left, 0);
    if (c.align == taLeftJustify) EXPECT_LT(left, 6);
    if (c.align == taRightJustify) EXPECT_LT(right, 6);
    if (c.align == taCenter) EXPECT_LE(std::abs(left - right), 4);
  }
}

// Two traders: quser declares an exchange of a contract against the logged-in zuser's firm.
class CollateralInbox : public InboxTest<TSFExchangeQuoteConfirmManage, TSFExchangeConfirm> {
 protected:
  void SetUp() override {
    TerminalTest::SetUp();
    Open("zuser", "zpass", "TSFExchangeQuoteConfirmManage", "quser");
    boxes->Clear();
  }
  // quser (repo side of 81025, baskets 01 and 03) exchanges 800 of 102101 for 019101.
  // An exchange of 81025's pledged bond (what it pledges: 102101 x 800, then what a confirmed
  // exchange pledged instead) for that quantity of 019101.
  AnsiString Declare(const char* quantity, const char* out = "102101~800") {
    return Post("1189", AnsiString("019101~20240102~81025~1021968.49~T10101~B~B102000001~12001~2~01,03,~~") +
                            quantity + "~1025000~" + out + "~~");
  }
};

TEST_F(CollateralInbox, TheCounterpartyConfirmsOrRejectsAnExchange) {
  ASSERT_NE(inbox, nullptr);
  inbox->Button("TeThemeButton2")->click();
  EXPECT_EQ(boxes->Boxes().back().text, "请选择一条申报数据！");
  // A bond outside the contract's baskets and an unknown trader are refused by the server.
  EXPECT_EQ(Post("1189", "102101~20240102~81025~1~T10101~B~B102000001~12001~2~01,03,~~1~1~019101~1~~").substr(0, 3),
            "!!!");
  EXPECT_EQ(Post("1189", "019101~20240102~81025~1~T99999~B~B102000001~12001~2~01,03,~~1~1~102101~1~~").substr(0, 3),
            "!!!");
  EXPECT_EQ(Declare("100"), "");
  ASSERT_TRUE(Until([&] { return !inbox->Grid->IsEmpty(); }));
  EXPECT_TRUE(form->LampFlag("sfExchangePic"));
  SelectFirst();
  inbox->Button("TeThemeButton2")->click();
  QPointer<TSFExchangeConfirm> confirm = Confirm();
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->Mode(), "OK");
  EXPECT_EQ(confirm->edtAccountID->Text(), "A101000001");
  EXPECT_EQ(confirm->NCONVERT->Text(), "10");
  EXPECT_EQ(confirm->NVALUE->Text(), "91350");    // 0.9 x 100 x 101.5 x 10
  EXPECT_EQ(confirm->OVALUE->Text(), "638720");   // 0.8 x 800 x 99.8 x 10
  EXPECT_EQ(confirm->NALLVALUE->Text(), "91350"); // 91350 - 638720 + 638720
  EXPECT_TRUE(confirm->Baskets->Boxes[0]->Checked());
  EXPECT_TRUE(confirm->Baskets->Boxes[2]->Checked());
  boxes->Clear();
  confirm->btn_commit->click();
  ASSERT_EQ(Sent("1191").size(), 1u);
  const AnsiString request = Sent("1191")[0].msg;
  EXPECT_EQ(GetNthField(request, "~", 1) + "~" + GetNthField(request, "~", 2), "11001~A101000001");
  EXPECT_EQ(request.substr(request.find("~S~")), "~S~~20240102~81025~~");
  EXPECT_EQ(boxes->Boxes().back().text, "确认成功！");
  ASSERT_TRUE(Until([&] { return inbox->Grid->IsEmpty(); }));
  EXPECT_FALSE(form->LampFlag("sfExchangePic"));

  // The bond the confirmed exchange took out is pledged no more; 019101 is.
  EXPECT_EQ(Declare("200"), "!!!E1189:换出质押券不是合约的质押券");
  EXPECT_EQ(Declare("200", "019101~101"), "!!!E1189:换出数量超过质押数量");
  // Rejected: only the request number goes.
  EXPECT_EQ(Declare("200", "019101~100"), "");
  ASSERT_TRUE(Until([&] { return !inbox->Grid->IsEmpty(); }));
  SelectFirst();
  const AnsiString number = GetRootAttribute(inbox->Grid->GetCurrentRecord(), "REQUESTNO", "");
  inbox->Button("TeThemeButton3")->click();
  ASSERT_NE(Confirm(), nullptr);
  EXPECT_EQ(Confirm()->Mode(), "REJECT");
  Confirm()->btn_commit->click();
  ASSERT_EQ(Sent("1192").size(), 1u);
  EXPECT_EQ(Sent("1192")[0].msg, number + "~");
  EXPECT_EQ(boxes->Boxes().back().text, "拒绝成功！");
  ASSERT_TRUE(Until([&] { return inbox->Grid->IsEmpty(); }));

  // The declaring side withdraws a third one: the inbox loses it too.
  EXPECT_EQ(Declare("300", "019101~100"), "");
  ASSERT_TRUE(Until([&] { return !inbox->Grid->IsEmpty(); }));
  SelectFirst();
  EXPECT_EQ(Post("1190", GetRootAttribute(inbox->Grid->GetCurrentRecord(), "REQUESTNO", "") + "~"), "");
  ASSERT_TRUE(Until([&] { return inbox->Grid->IsEmpty(); }));
}

}  // namespace
