// The client pledge storage query (3057 with the client marker) through its controls, opened
// from the menu of a logged-in terminal: the request per role, the direction and
// declaration-type captions, the pages, and the security information of the row under the mouse.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include <map>
#include <vector>

#include "PagedQueryForm.h"
#include "SecurityInfo.h"
#include "bond_terminal.h"
#include "frmCustomerStoreQueryForm.h"
#include "grid_input.h"
#include "menu_windows.h"
#include "tables.h"
#include "popup_choice.h"

namespace {

class ClientStoreQuery : public BondTerminalTest {
 protected:
  // The query of the trader's terminal from the menu, its dates typed to the day of the
  // scenario's declarations.
  TCustomerStoreQueryForm* OpenAs(const char* user, const char* pwd) {
    if (form) LogOut();
    LogIn(user, pwd);
    if (HasFatalFailure()) return nullptr;
    w = Open<TCustomerStoreQueryForm>(TCustomerStoreQueryForm::Key.c_str());
    if (!w) return nullptr;
    TypeDay(w->Conditions->Date("DATE_START"), "2024-01-03");
    TypeDay(w->Conditions->Date("DATE_END"), "2024-01-03");
    return w;
  }
  bool OpenOwn() { return OpenAs("zuser", "zpass") != nullptr; }
  // n client declarations of participant 101 on the scenario's day.
  void Rows(int n) {
    exsim::Table t = sim->GetTable("clientstore");
    if (model.empty()) model = t.rows.at(0);
    model[t.Column("DATE")] = "20240103";
    t.rows.clear();
    for (int i = 0; i < n; ++i) {
      t.rows.push_back(model);
      t.rows.back()[t.Column("ORDERNO")] = std::to_string(900000 + i);
    }
    sim->SetTable("clientstore", exsim::TableText(t));
  }
  AnsiString LastCmd() const { return LastSent("30"); }
  void Click(const char* name) { EXPECT_TRUE(Press(w, name)) << name; }
  TCustomerStoreQueryForm* w = nullptr;
  std::vector<AnsiString> model;
};

// A user outside M, S and J sends "0" and the own participant, then the client marker "1";
// the directions and declaration types are shown by their captions (an unknown type by the
// dictionary's default).
TEST_F(ClientStoreQuery, RequestOfAFirmsTraderAndCaptions) {
  ASSERT_TRUE(OpenOwn());
  EXPECT_EQ(w->Caption(), "客户质押券出入库查询");
  EXPECT_FALSE(w->Conditions->Combo("NAME_COMPANY")->isVisibleTo(w));
  Click("btQuery");
  EXPECT_EQ(LastCmd(), "30571~30~0~101~0~~20240103~20240103~1~");
  // The scenario's client declarations of 101 on 2024-01-03: 810002 (B, type 2) and 810003
  // (X, type 9).
  ASSERT_EQ(w->TotalRecords, 2);
  std::map<AnsiString, std::pair<AnsiString, AnsiString>> shown;
  for (int r = 1; r <= 2; ++r)
    shown[Shown(w->Grid, "ORDERNO", r)] = {Shown(w->Grid, "DIR", r), Shown(w->Grid, "DEAL_TYPE", r)};
  EXPECT_EQ(shown["810002"], std::make_pair(AnsiString("出库"), AnsiString("匿名点击")));
  EXPECT_EQ(shown["810003"], std::make_pair(AnsiString("X"), AnsiString("确定报价")));
  // No repeat-query lock: a second press goes out at once.
  const size_t sent = sim->RequestsStartingWith("3057").size();
  Click("btQuery");
  EXPECT_EQ(sim->RequestsStartingWith("3057").size(), sent + 1);
  EXPECT_EQ(LastCmd(), "30571~30~0~101~0~~20240103~20240103~1~");
  for (const auto& b : quiet->Boxes()) ADD_FAILURE() << b.text;
}

// A user of role M sees every participant's.
TEST_F(ClientStoreQuery, RequestOfTheMarketRole) {
  ASSERT_NE(OpenAs("muser", "mpass"), nullptr);
  EXPECT_TRUE(w->Conditions->Combo("NAME_COMPANY")->isVisibleTo(w));
  Click("btQuery");
  EXPECT_EQ(LastCmd(), "30571~30~0~~0~~20240103~20240103~1~");
  // And 102's 810004 of the same day.
  EXPECT_EQ(w->TotalRecords, 3);
  for (const auto& b : quiet->Boxes()) ADD_FAILURE() << b.text;
}

// 30 declarations make one page, 31 two; the next page asks for page 2.
TEST_F(ClientStoreQuery, Pages) {
  ASSERT_TRUE(OpenOwn());
  for (int n : {0, 30, 31}) {
    Rows(n);
    Click("btQuery");
    EXPECT_EQ(w->PageCount, n == 31 ? 2 : n == 30 ? 1 : 0);
  }
  Click("BtnNextPage");
  EXPECT_EQ(LastCmd(), "30572~30~0~101~0~~20240103~20240103~1~");
  EXPECT_EQ(w->Grid->ShownCount, 1);
}

// A page number typed into the paging bar: one that is not a number at all, one that begins
// with a digit but is no whole number, one outside the pages; each refused with its own text.
TEST_F(ClientStoreQuery, PageNumbersTypedIntoTheBar) {
  ASSERT_TRUE(OpenOwn());
  Rows(31);
  Click("btQuery");
  struct Case {
    const char* page;
    AnsiString message;
  } cases[] = {{"", "页码输入不合法，请重新输入"},
               {"a", "页码输入不合法，请重新输入"},
               {"1a", "页码输入不合法，请重新输入!"},
               {"3", "页码范围在1--2之间，请重新输入！"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    QLineEdit* page = w->Paging->EdPageNumber;
    QTest::mouseClick(page, Qt::LeftButton);
    page->selectAll();
    QTest::keyClick(page, Qt::Key_Delete);
    QTest::keyClicks(page, QString::fromLatin1(c.page));
    ScopedMessageRecorder boxes;
    const size_t before = sim->RequestsStartingWith("3057").size();
    Click("BtnGoto");
    EXPECT_EQ(sim->RequestsStartingWith("3057").size(), before);
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
  }
}

// The security information is that of the row under the mouse, not of the selected row.
TEST_F(ClientStoreQuery, SecurityInformationOfTheRowUnderTheMouse) {
  ASSERT_TRUE(OpenOwn());
  Click("btQuery");
  ASSERT_EQ(w->Grid->ShownCount, 2);
  AnsiString shown;
  RegisterSecurityInfoWindow([] { return new QWidget; }, [&](QWidget*, const AnsiString& reply) { shown = reply; });
  gridinput::ClickRow(w->Grid, 1);  // another row selected
  const int name = GridColumnOfField(w->Grid, "BOND_NAME");
  gridinput::PointAt(w->Grid, GridColumnOfField(w->Grid, "QTY"), 2);
  EXPECT_FALSE(w->PopupOffered());
  gridinput::PointAt(w->Grid, name, 2);
  ASSERT_TRUE(w->PopupOffered());
  EXPECT_TRUE(popupchoice::ChooseAt(w->Grid, name, 2, w->I1));
  EXPECT_EQ(LastSent("3043"), "3043" + Shown(w->Grid, "BONDID", 2));
  delete WindowManager->GetWindow(kSecurityInfoKey);
  RegisterSecurityInfoWindow({}, {});
}

}  // namespace
