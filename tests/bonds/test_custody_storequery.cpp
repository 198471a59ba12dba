// The client pledge storage query (3057 with the client marker) through its controls, against
// the exchange simulator: the request per role, the direction and declaration-type captions,
// the pages, and the security information of the row under the mouse.
#include <gtest/gtest.h>

#include <QAction>

#include <memory>

#include <QLineEdit>
#include <QTest>

#include "grid_input.h"
#include "PagedQueryForm.h"
#include "SecurityInfo.h"
#include "bonds_fixture.h"
#include "frmCustomerStoreQueryForm.h"
#include "menu_windows.h"
#include "tables.h"

namespace {

class ClientStoreQuery : public BondWindowTest {
 protected:
  void Close() override { w.reset(); }
  void Open() { w = std::make_unique<TCustomerStoreQueryForm>(); }
  // n client declarations of participant 101 on the server's day.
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
  std::unique_ptr<TCustomerStoreQueryForm> w;
  std::vector<AnsiString> model;
};

// A user outside M, S and J sends "0" and the own participant, then the client marker "1";
// the directions and declaration types are shown by their captions (an unknown type by the
// dictionary's default). A user of role M sees every participant's.
TEST_F(ClientStoreQuery, RequestPerRoleAndCaptions) {
  Open();
  EXPECT_EQ(w->Caption(), "客户质押券出入库查询");
  EXPECT_FALSE(w->Conditions->Combo("NAME_COMPANY")->isVisibleTo(w.get()));
  ClickButton(w.get(), "btQuery");
  EXPECT_EQ(LastCmd(), "30571~30~0~101~0~~20240103~20240103~1~");
  ASSERT_EQ(w->TotalRecords, 2);
  std::map<AnsiString, std::pair<AnsiString, AnsiString>> shown;
  for (int r = 1; r <= 2; ++r)
    shown[GridCell(w->Grid, "ORDERNO", r)] = {GridCell(w->Grid, "DIR", r), GridCell(w->Grid, "DEAL_TYPE", r)};
  EXPECT_EQ(shown["810002"], std::make_pair(AnsiString("出库"), AnsiString("点击成交")));
  EXPECT_EQ(shown["810003"], std::make_pair(AnsiString("X"), AnsiString("确定报价成交")));
  // No repeat-query lock: a second press goes out at once.
  const size_t sent = sim->Requests().size();
  ClickButton(w.get(), "btQuery");
  EXPECT_EQ(sim->Requests().size(), sent + 1);

  w.reset();
  Start("muser", "M");
  Open();
  EXPECT_TRUE(w->Conditions->Combo("NAME_COMPANY")->isVisibleTo(w.get()));
  ClickButton(w.get(), "btQuery");
  EXPECT_EQ(LastCmd(), "30571~30~0~~0~~20240103~20240103~1~");
  EXPECT_EQ(w->TotalRecords, 3);
  for (const auto& b : (*quiet)->Boxes()) ADD_FAILURE() << b.text;
}

// 30 declarations make one page, 31 two; the next page asks for page 2.
TEST_F(ClientStoreQuery, Pages) {
  Open();
  for (int n : {0, 30, 31}) {
    Rows(n);
    ClickButton(w.get(), "btQuery");
    EXPECT_EQ(w->PageCount, n == 31 ? 2 : n == 30 ? 1 : 0);
  }
  ClickButton(w.get(), "BtnNextPage");
  EXPECT_EQ(LastCmd(), "30572~30~0~101~0~~20240103~20240103~1~");
  EXPECT_EQ(w->Grid->ShownCount, 1);
}

// A page number typed into the paging bar: one that is not a number at all, one that begins
// with a digit but is no whole number, one outside the pages; each refused with its own text.
TEST_F(ClientStoreQuery, PageNumbersTypedIntoTheBar) {
  Open();
  Rows(31);
  ClickButton(w.get(), "btQuery");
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
    const size_t before = sim->Requests().size();
    ClickButton(w.get(), "BtnGoto");
    EXPECT_EQ(sim->Requests().size(), before);
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
  }
}

// The security information is that of the row under the mouse, not of the selected row.
TEST_F(ClientStoreQuery, SecurityInformationOfTheRowUnderTheMouse) {
  Open();
  ClickButton(w.get(), "btQuery");
  ASSERT_EQ(w->Grid->ShownCount, 2);
  AnsiString shown;
  RegisterSecurityInfoWindow([] { return new QWidget; }, [&](QWidget*, const AnsiString& reply) { shown = reply; });
  gridinput::ClickRow(w->Grid, 1);  // another row selected
  const int name = GridColumnOfField(w->Grid, "BOND_NAME");
  gridinput::PointAt(w->Grid, GridColumnOfField(w->Grid, "QTY"), 2);
  EXPECT_FALSE(w->PopupOffered());
  gridinput::PointAt(w->Grid, name, 2);
  ASSERT_TRUE(w->PopupOffered());
  w->I1->trigger();
  EXPECT_EQ(LastCmd(), "3043" + GridCell(w->Grid, "BONDID", 2));
  delete WindowManager->GetWindow(kSecurityInfoKey);
  RegisterSecurityInfoWindow({}, {});
}

}  // namespace
