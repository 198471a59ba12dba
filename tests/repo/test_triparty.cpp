// The tri-party repo windows against the exchange simulator: the shapes they share (basket
// boxes, account lists, guarantee value), the declaration entry and its request, the list with
// its view and cancel, and the confirm inbox between two traders.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <httplib.h>

#include <memory>
#include <set>

#include "Controls.h"
#include "Frmsfppmanage.h"
#include "Frmsfpptradedeclare.h"
#include "Frmsftradeconfirmmanage_sf.h"
#include "Frmsftradedeclareconfirm.h"
#include "Frmsftradedeclareview.h"
#include "Functions.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "RepoFunctions.h"
#include "SFShapes.h"
#include "OpenWindow.h"
#include "ServletPaths.h"
#include "TextFields.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "exsim.h"
#include "grid_input.h"
#include "window_sim.h"
#include "repo_terminal.h"
#include "gbk.h"

namespace {

// The initial data of the simulator's session, as the shell splits it after login.
void LoadInitData() {
  THttpClient c;
  c.Send(servlet::kInitData, "");
  AnsiString work = c.GetResult();
  for (int part = 1; part <= 17; ++part) InitData.Part(part) = CutFirstField(work, "|");
}

std::vector<exsim::Request> Sent(exsim::Server& sim, const char* cmd) {
  return sim.RequestsOf(cmd);
}

TEST(SFShapes, GuaranteeValues) {
  struct Case {
    const char *haircut, *valuation, *quantity, *value;
  } cases[] = {{"10", "101.5", "1000", "913500.00"}, {"", "100", "1", "1000.00"},   {"0", "99.8", "500", "499000.00"},
               {"10", "", "1000", "0.00"},          {"10", "101.5", "", "0.00"}, {"20", "99.8", "500", "399200.00"}};
  for (const Case& c : cases) EXPECT_EQ(GuaranteeValueText(c.haircut, c.valuation, c.quantity), c.value) << c.value;
  // Failures raise their messages; a valuation that is no number is one of them.
  struct Bad {
    const char *haircut, *valuation, *quantity, *message;
  } bad[] = {{"x", "100", "1", "折扣率不正确"},
             {"-1", "100", "1", "折扣率不正确"},
             {"10", "100", "a", "质押数量a不是正确的数值！"},
             {"10", "abc", "1", "abc不是正确的数值！"},
             {"200", "100", "1", "担保价值不能小于0"}};
  for (const Bad& b : bad) {
    try {
      GuaranteeValueText(b.haircut, b.valuation, b.quantity);
      ADD_FAILURE() << b.message;
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
  }
}

TEST(SFShapes, BasketBoxesAndAccountLists) {
  TSFBasketBoxes boxes(nullptr, SFBasketsOf("利率债~01~10^信用债~02~20^存单~03~5^地方债~04~8"));
  std::unique_ptr<QWidget> owner(boxes.Group);
  EXPECT_EQ(boxes.Boxes[0]->Caption(), "01-利率债");
  EXPECT_EQ(boxes.Boxes[3]->Caption(), "04-地方债");
  // A box without a basket is disabled, captioned "-" and carries no code.
  EXPECT_EQ(boxes.Boxes[4]->Caption(), "-");
  EXPECT_FALSE(boxes.Boxes[4]->isEnabled());
  EXPECT_EQ(boxes.CodeOf(5), "");
  boxes.Tick("01,03,");
  int n = 0;
  EXPECT_EQ(boxes.Ticked(&n), "01,03,");
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(boxes.Boxes[0]->Checked() && boxes.Boxes[2]->Checked() && !boxes.Boxes[1]->Checked());
  // A code without its "," is no code; ticking starts from unchecked boxes.
  boxes.Tick("02,03");
  EXPECT_EQ(boxes.Ticked(), "02,");
  boxes.Tick("");
  EXPECT_EQ(boxes.Ticked(), "");

  auto own = SFOwnAccountsOf("A101000001~11001~自营户~东方证券~东方质权人^ B2~12001~理财户~南山~南山质权人 ");
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own["A101000001"].pledgee, "东方质权人");
  EXPECT_EQ(own["B2"].pledgee, "南山质权人");
  auto dedicated = SFDedicatedAccountsOf("S1~11001~专户~投资者~委托人~杠杆140%~x~y~z");
  EXPECT_EQ(dedicated["S1"].limit, "杠杆140%");
  EXPECT_EQ(dedicated["S1"].product, "委托人");
  EXPECT_TRUE(SFOwnAccountsOf("").empty());

  int counter = 7;
  auto lines = SFCollateralLines(" 019101 `国债`1000`101.5`913500.00`extra*102101`企业债`5`99.8`399.20*rest", counter);
  EXPECT_EQ(lines, (std::vector<AnsiString>{"019101~国债~1000~101.5~913500.00~8", "102101~企业债~5~99.8~399.20~9"}));
}

class TriPartyWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    sim = StartWindowSim("zuser", quiet);
    LoadInitData();
    InitData.Part(14) = "2024-03-01~2024-03-02";
  }
  void TearDown() override {
    for (auto& w : made)
      if (w) delete w.data();
    delete WindowManager;  // frees the windows opened by key
    WindowManager = nullptr;
    StopWindowSim(sim, quiet);
  }
  std::vector<QPointer<QWidget>> made;
  std::vector<AnsiString> Texts() {
    std::vector<AnsiString> out;
    for (const auto& b : (*quiet)->Boxes()) out.push_back(b.text);
    return out;
  }
  std::unique_ptr<ScopedMessageRecorder> quiet;
  std::unique_ptr<exsim::Server> sim;
};

// The declaration entry of zuser's terminal, opened with 新增 of 三方回购协商成交申报 from the menu
// and filled as the trader types and leaves each field.
class TriPartyEntry : public RepoTerminalTest {
 protected:
  void SetUp() override {
    RepoTerminalTest::SetUp();
    LogIn();
    // The trading day of these declarations, as the login's part 14 gives it.
    InitData.Part(14) = "2024-03-04~2024-03-05";
  }
  // A new entry: the list's 新增 (the list opened from the menu the first time).
  TSFTradeDeclareForm* Entry() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // an entry closed before
    auto* list = Window<TTradeManage_SFForm>(TTradeManage_SFForm::Key);
    if (!list) list = Open<TTradeManage_SFForm>("SFPPBOND", TTradeManage_SFForm::Key.c_str());
    if (!list) return nullptr;
    list->activateWindow();
    EXPECT_TRUE(Press(list, "TeThemeButton1"));
    auto* w = Window<TSFTradeDeclareForm>(TSFTradeDeclareForm::Key);
    EXPECT_TRUE(w && w->isVisible());
    return w;
  }
  // A declaration of 30 days at rate, 1000000 yuan, on the dedicated account, basket 01.
  void Fill(TSFTradeDeclareForm& w, const char* rate = "3.5") {
    TypeAndLeave(w.ACCOUNTID, "A101000001");
    TypeAndLeave(w.TRADERID, "T10201");
    TypeAndLeave(w.RATIO, rate);
    TypeAndLeave(w.edtFirstAmount, "1000000");
    TypeAndLeave(w.DATELIMIT, "30");
    Tick(w.Baskets->Boxes[0], true);
  }
  // A basket's box clicked to the state wanted.
  static void Tick(TbsSkinCheckRadioBox* box, bool checked) {
    if (box->Checked() != checked) EXPECT_TRUE(traderinput::Click(box));
    EXPECT_EQ(box->Checked(), checked);
  }
  // A bond chosen in its list, its quantity typed, and 增加 clicked.
  void AddBond(TSFTradeDeclareForm& w, const char* code, const char* qty) {
    ASSERT_TRUE(traderinput::ChooseInBox(w.BONDID, AnsiString(code) + "  " + ListedSecurityField(code, 2)));
    TypeAndLeave(w.edtQTY, qty);
    EXPECT_TRUE(traderinput::Click(w.btnAdd));
  }
  static void TypeAndLeave(QWidget* field, const char* text) { traderinput::TypeAndLeave(field, text); }
  std::vector<AnsiString> Texts() {
    std::vector<AnsiString> out;
    for (const auto& b : (*quiet)->Boxes()) out.push_back(b.text);
    return out;
  }
};

TEST_F(TriPartyEntry, EntryDerivesDatesInterestAndGuaranteeValues) {
  TSFTradeDeclareForm* entry = Entry();
  ASSERT_NE(entry, nullptr);
  TSFTradeDeclareForm& w = *entry;
  Fill(w);
  EXPECT_EQ(w.edtHGEndDate->Text(), "2024-04-03");
  EXPECT_EQ(w.LIMIT_DATE->Text(), "2024-04-03");
  EXPECT_EQ(w.TAKE_DATE->Text(), "30");
  EXPECT_EQ(w.edtInterest->Text(), "2876.71");
  EXPECT_EQ(w.STOCK_SUM->Text(), "1002876.71");
  EXPECT_EQ(w.FIRMID->Text(), "11001");
  EXPECT_EQ(w.edtUserName->Text(), "王五");
  // The bond field fills name, basket, haircut and valuation: 1000 at 101.5 less 10 %.
  AddBond(w, "019101", "1000");
  EXPECT_EQ(w.edtBasket->Text(), "01");
  EXPECT_EQ(w.CONVERT->Text(), "10");
  EXPECT_EQ(w.VALUE->Text(), "913500");
  EXPECT_EQ(w.XMLGrid1->GetCell(5, w.XMLGrid1->FirstDataRow), "913500");
  // A term out of range resets the end date and empties the days and the interest.
  TypeAndLeave(w.DATELIMIT, "400");
  EXPECT_EQ(w.edtHGEndDate->Text(), "1900-01-01");
  EXPECT_EQ(w.TAKE_DATE->Text(), "");
  EXPECT_EQ(w.edtInterest->Text(), "");
  EXPECT_EQ(Texts().back(), "回购期限不正确");
  // Interest over 9 integer digits is refused.
  (*quiet)->Clear();
  TypeAndLeave(w.edtFirstAmount, "100000000000");
  TypeAndLeave(w.RATIO, "10");
  TypeAndLeave(w.DATELIMIT, "365");
  EXPECT_EQ(w.edtInterest->Text(), "");
  EXPECT_EQ(Texts().back(), "回购利息最大支持9位整数和2位小数");
}

TEST_F(TriPartyEntry, DeclarationIsSentByteForByteAndTheListReloads) {
  TSFTradeDeclareForm* entry = Entry();
  ASSERT_NE(entry, nullptr);
  TSFTradeDeclareForm& w = *entry;
  Fill(w);
  Tick(w.Baskets->Boxes[1], true);
  AddBond(w, "019101", "1000");
  AddBond(w, "102101", "500");
  TypeLines(w.memo, {QStringLiteral("第一行"), QStringLiteral("第二行")});
  sim->ClearRequests();
  (*quiet)->Clear();
  ASSERT_TRUE(traderinput::Click(w.btn_commit));
  auto sent = Sent("1172");
  ASSERT_EQ(sent.size(), 1u) << (Texts().empty() ? "" : Texts().back());
  EXPECT_EQ(sent[0].msg,
            "B~3.5~30~T10201~A101000001~11001~20240304~20240403~20240403~1000000~1002876.71~2876.71~30~Y~2~01,02,~2~"
            "019101`1000`101.5`913500`*102101`500`99.8`399200`*~第一行第二行~~");
  EXPECT_EQ(Texts().front(), "新增成功！");
  // The list came up and shows the new declaration among the firm's.
  auto* list = qobject_cast<TTradeManage_SFForm*>(WindowManager->GetWindow(TTradeManage_SFForm::Key));
  ASSERT_NE(list, nullptr);
  bool found = false;
  for (int r = list->Grid->FirstDataRow; r < list->Grid->RowCount(); ++r)
    found |= list->Grid->GetCell(22, r) == "1000000.00" && list->Grid->GetCell(20, r) == "T10201" &&
             list->Grid->GetCell(26, r) == "019101`24国债11`1000`101.5`913500*102101`24企业债01`500`99.8`399200*";
  EXPECT_TRUE(found);
}

TEST_F(TriPartyEntry, CommitChecksStopTheDeclaration) {
  struct Case {
    const char* rate;
    int answer;
    bool sent;
    const char* box;  // the last box
  } cases[] = {{"10", MessageOk, true, "新增成功！"},
               {"10.001", MessageCancel, false, "回购利率大于10%, 您确定要申报吗？"},
               {"24", MessageOk, true, "新增成功！"},
               {"24.001", MessageOk, false, "回购利率不允许大于24%"}};
  for (const Case& c : cases) {
    sim->ClearRequests();
    (*quiet)->Clear();
    (*quiet)->SetAnswer(c.answer);
    TSFTradeDeclareForm* w = Entry();
    ASSERT_NE(w, nullptr);
    Fill(*w, c.rate);
    (*quiet)->Clear();
    ASSERT_TRUE(traderinput::Click(w->btn_commit));
    EXPECT_EQ(Sent("1172").size(), c.sent ? 1u : 0u) << c.rate;
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().back(), c.box) << c.rate;
    if (!c.sent) w->close();
  }
  (*quiet)->SetAnswer(MessageOk);
  // No basket; a bond outside the checked baskets; a bond twice; a fourth bond.
  TSFTradeDeclareForm* entry = Entry();
  ASSERT_NE(entry, nullptr);
  TSFTradeDeclareForm& w = *entry;
  Fill(w);
  Tick(w.Baskets->Boxes[0], false);
  sim->ClearRequests();
  (*quiet)->Clear();
  ASSERT_TRUE(traderinput::Click(w.btn_commit));
  EXPECT_EQ(Texts().back(), "请选择篮子！");
  AddBond(w, "102101", "5");
  Tick(w.Baskets->Boxes[0], true);
  ASSERT_TRUE(traderinput::Click(w.btn_commit));
  EXPECT_EQ(Texts().back(), "质押券不在已选篮子中！");
  Tick(w.Baskets->Boxes[1], true);
  AddBond(w, "102101", "6");
  ASSERT_TRUE(traderinput::Click(w.btn_commit));
  EXPECT_EQ(Texts().back(), "质押券不能重复！");
  AddBond(w, "019101", "7");
  AddBond(w, "019101", "8");
  EXPECT_EQ(Texts().back(), "最多增加3只券");
  EXPECT_TRUE(Sent("1172").empty());
}

TEST_F(TriPartyEntry, BondRowNumbersStayUniqueAfterDeletes) {
  TSFTradeDeclareForm* entry = Entry();
  ASSERT_NE(entry, nullptr);
  TSFTradeDeclareForm& w = *entry;
  AddBond(w, "019101", "1");
  AddBond(w, "102101", "2");
  AddBond(w, "019101", "3");
  // Delete the first row (clicked, then 删除), then add: the new row must not collide with row 3.
  const int first = w.XMLGrid1->FirstDataRow;
  gridinput::ClickRow(w.XMLGrid1, first);
  ASSERT_TRUE(traderinput::Click(w.btnDel));
  ASSERT_EQ(w.XMLGrid1->RowCount() - first, 2);
  AddBond(w, "102101", "4");
  std::set<AnsiString> numbers;
  int rows = 0;
  for (int r = first; r < w.XMLGrid1->RowCount(); ++r, ++rows) numbers.insert(w.XMLGrid1->GetCell(6, r));
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(numbers.size(), 3u);
}

TEST_F(TriPartyWindows, ListViewsAndCancelsTheSelectedDeclaration) {
  const exsim::Table table = sim->GetTable("sfdeclarations");
  int own = 0;
  for (const auto& row : table.rows) own += table.Value(row, "ZHG_FIRM") == "101";
  ASSERT_GT(own, 10);
  auto* opened = qobject_cast<TTradeManage_SFForm*>(OpenOrActivateWindow(
      TTradeManage_SFForm::Key, [] { return static_cast<QWidget*>(new TTradeManage_SFForm()); }));
  ASSERT_NE(opened, nullptr);
  TTradeManage_SFForm& list = *opened;
  EXPECT_EQ(list.Total(), own);
  EXPECT_EQ(FromGbk(list.Grid->GetCell(3, list.Grid->FirstDataRow)), u"正回购");
  // A value holding "<" and "&" shows as received.
  bool memo = false;
  for (int r = list.Grid->FirstDataRow; r < list.Grid->RowCount(); ++r) memo |= list.Grid->GetCell(21, r) == "条款A&B<1>";
  EXPECT_TRUE(memo);

  // View: the first row (a declaration awaiting its answer), read-only, no commit.
  const int row = list.Grid->FirstDataRow;
  const AnsiString orderNo = list.Grid->GetCell(1, row);
  gridinput::ClickRow(list.Grid, row);
  gridinput::DoubleClickCell(list.Grid, gridinput::FirstShownColumn(list.Grid), list.Grid->SelectedRow);
  auto* view = qobject_cast<TSFTradeDeclareViewForm*>(WindowManager->GetWindow(TSFTradeDeclareViewForm::Key));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Mode, "OK");
  EXPECT_EQ(view->OrderNo, orderNo);
  EXPECT_FALSE(view->btn_commit->isVisible());
  EXPECT_EQ(view->FIRMID->Text(), "11001");
  EXPECT_EQ(view->ACCOUNTNAME->Text(), "东方证券三方回购专户");
  EXPECT_FALSE(view->XMLGrid1->IsEmpty());
  EXPECT_EQ(FromGbk(view->Caption()), u"三方回购协商成交申报查看");

  // Cancel reuses the window in cancel mode and sends the number closed by "~".
  sim->ClearRequests();
  QTest::mouseClick(list.Button("TeThemeButton3"), Qt::LeftButton);
  ASSERT_EQ(WindowManager->GetWindow(TSFTradeDeclareViewForm::Key), view);
  EXPECT_EQ(view->Mode, "NO");
  EXPECT_TRUE(view->btn_commit->isVisible());
  view->btn_commit->click();
  auto sent = Sent(*sim, "1173");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].msg, orderNo + "~");
  EXPECT_EQ(Texts().back(), "撤销成功！");
  EXPECT_EQ(list.Total(), own);  // the declaration stays in the firm's list, withdrawn
  const exsim::Table after = sim->GetTable("sfdeclarations");
  for (const auto& r : after.rows)
    if (after.Value(r, "HG_ORDERNO") == orderNo) EXPECT_EQ(after.Value(r, "HG_STATUS"), "3");

  // An empty reply empties the list; cancel and view then find no declaration.
  sim->RegisterCommand("3143", [](exsim::Call&) { return exsim::Reply::Text(""); }, "QueryServlet");
  QTest::mouseClick(list.Button("TeButton1"), Qt::LeftButton);
  (*quiet)->Clear();
  QTest::mouseClick(list.Button("TeThemeButton3"), Qt::LeftButton);
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"请选择一条申报数据！"});
  // a double click on the empty grid opens nothing and asks nothing
  QWidget* empty = list.Grid->InnerGrid->viewport();
  QTest::mouseDClick(empty, Qt::LeftButton, {}, QPoint(empty->width() / 2, empty->height() / 2));
  EXPECT_EQ(Texts(), std::vector<AnsiString>{"请选择一条申报数据！"});
  EXPECT_TRUE(Sent(*sim, "1173").size() == 1u);
}

// The list's grid has two title rows: the three span titles of its definition over the first
// three columns, each drawn as it is aligned, and the column captions below them. The columns
// stay those of the definition, and a trader's double click on a row views that declaration.
TEST_F(TriPartyWindows, TheListDrawsItsSpanTitlesOverTheCaptions) {
  auto* list = qobject_cast<TTradeManage_SFForm*>(OpenOrActivateWindow(
      TTradeManage_SFForm::Key, [] { return static_cast<QWidget*>(new TTradeManage_SFForm()); }));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
  TXMLGrid* g = list->Grid;
  EXPECT_EQ(g->FixedRows(), 2);
  ASSERT_GT(g->RowCount(), g->FirstDataRow + 1);
  EXPECT_EQ(FromGbk(g->GetCell(3, g->FirstDataRow)), u"正回购");
  // The columns of ink in a part of the grid's image.
  const QImage shot = g->grab().toImage();
  auto ink = [&](const QRect& r) {
    int n = 0;
    for (int x = r.left(); x <= r.right(); ++x)
      for (int y = r.top(); y <= r.bottom(); ++y)
        if (qGray(shot.pixel(x, y)) < 96) {
          ++n;
          break;
        }
    return n;
  };
  struct Span {
    const char16_t* title;
    int col;
    TAlignment align;
  } spans[] = {{u"证券名称", 1, taLeftJustify}, {u"证券代码", 2, taLeftJustify}, {u"最新价", 3, taRightJustify}};
  ASSERT_EQ(g->NewColumns().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const Span& want = spans[i];
    const TSpanColumn& span = g->NewColumns()[i];
    SCOPED_TRACE(QString::fromUtf16(want.title).toStdString());
    EXPECT_EQ(FromGbk(span.Title), want.title);
    EXPECT_EQ(span.StartCol, want.col);
    EXPECT_EQ(span.EndCol, want.col);
    EXPECT_EQ(span.Alignment, want.align);
    const QRect cell = g->CellRect(want.col, 0), caption = g->CellRect(want.col, 1);
    EXPECT_EQ(cell.height(), g->DefaultRowHeight());
    EXPECT_EQ(caption.top(), cell.bottom() + 1);
    EXPECT_GT(ink(caption), 0);
    // A left title inks the cell's first quarter, a right one its last.
    const int quarter = cell.width() / 4;
    const QRect first(cell.left() + 1, cell.top() + 1, quarter, cell.height() - 2);
    const QRect last(cell.right() - quarter, cell.top() + 1, quarter - 1, cell.height() - 2);
    EXPECT_EQ(ink(first) > 0, want.align == taLeftJustify);
    EXPECT_EQ(ink(last) > 0, want.align == taRightJustify);
  }
  const int row = g->FirstDataRow + 1;
  const AnsiString orderNo = g->GetCell(1, row);
  gridinput::DoubleClickCell(g, gridinput::FirstShownColumn(g), row);
  auto* view = qobject_cast<TSFTradeDeclareViewForm*>(WindowManager->GetWindow(TSFTradeDeclareViewForm::Key));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->OrderNo, orderNo);
}

TEST_F(TriPartyWindows, ViewLoadIsWholeOrNothing) {
  TSFTradeDeclareViewForm& view = *new TSFTradeDeclareViewForm();
  made.push_back(&view);
  view.Mode = "NO";
  EXPECT_ANY_THROW(view.LoadRecord("<Record HG_ORDERNO=\"9\" HG_FIRSTDATE=\"bad\" ZHG_ACCOUNT=\"X\"/>"));
  EXPECT_FALSE(view.btn_commit->isEnabled());
  EXPECT_EQ(view.OrderNo, "");
  view.LoadRecord(
      "<Record HG_ORDERNO=\"9\" HG_FIRSTDATE=\"2024-01-03\" HG_ENDDATE=\"2024-01-10\" HG_BEGINDATE=\"2024-01-10\" "
      "ZHG_ACCOUNT=\"Z999999999\" ZHGSETTLE=\"\" SF_BASKET=\"01,\" COMBINATION=\"\"/>");
  EXPECT_TRUE(view.btn_commit->isEnabled());
  EXPECT_EQ(view.ACCOUNTID->Text(), "Z999999999");
  EXPECT_EQ(view.FIRMID->Text(), "");
  EXPECT_EQ(view.edtSettle->Text(), "否");
  EXPECT_TRUE(view.XMLGrid1->IsEmpty());
  EXPECT_EQ(view.edtSettleAmount->Text(), "");
  EXPECT_TRUE(view.Baskets->Boxes[0]->Checked());
}

TEST(RepoFunctionsSF, CodesOpenTheirWindowsUnderTheirKeys) {
  TFunctionTable table;
  RegisterRepoFunctions(table);
  const TFunctionTable::Entry* e = table.Find("SFPPBOND");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->key, "PPBONDSF");
  ASSERT_NE(table.Find("SFCJSBGLCONFIRM"), nullptr);
  bool resident = false;
  for (const auto& r : table.ResidentWindows()) resident |= r.name == "TTradeConfirmManage_SFForm";
  EXPECT_TRUE(resident);
}

}  // namespace
