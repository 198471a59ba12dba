// The paged query windows through their controls, against the exchange simulator: the
// firm-quote query (3001) and the agreement-trade query (3005) as one table of cases.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QTableView>
#include <QTest>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>

#include "PresetDialog.h"
#include "BaseData.h"
#include "HttpClient.h"
#include "HttpParameter.h"
#include "Messages.h"
#include "SecurityInfo.h"
#include "WaitExport.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "XmlString.h"
#include "commands.h"
#include "exsim.h"
#include "frmBOQQueryForm.h"
#include "frmCurbQueryForm.h"
#include "gbk.h"
#include "tables.h"
#include "query_fixture.h"
#include "popup_choice.h"


namespace {

// One member of the family: its table, command and the way a test opens it.
struct PagedMember {
  const char* name;
  const char* table;
  const char* command;
  const char* queryButton;
  std::function<TPagedQueryForm*()> create;
};

const PagedMember kPagedMembers[] = {
    {"BOQ", "firmquotes", "3001", "BtnQueryMarket", [] { return new TBOQQueryForm(); }},
    {"Curb", "curbtrades", "3005", "BtnQuery", [] { return new TCurbQueryForm(); }},
};

class PagedQuery : public QueryFixture<::testing::TestWithParam<PagedMember>> {
 protected:
  const PagedMember& M() const { return GetParam(); }
  TPagedQueryForm& Open() {
    w.reset(M().create());
    return *w;
  }
  // The table of the member with n rows of the user's participant on the server's day; row
  // i is varied by f.
  void Rows(int n, const std::function<void(int, std::map<std::string, AnsiString>&)>& f = {}) {
    TableRows(M().table, n,
              {{"IFQ_DATE", "20240103"}, {"DEAL_DATE", "20240103"}, {"BOND_ID", "019001"},
               {"BUY_COMPANYID", "101"}, {"PARTICIPANT", "101"}, {"STATUS", "1"}, {"DIR", "B"}},
              [&](int i, std::map<std::string, AnsiString>& v) {
                v["NO_DEAL"] = std::to_string(i);
                v["NO_BUY"] = std::to_string(i);
                if (f) f(i, v);
              });
  }
};

// The request text per sender and conditions; users of role M name any participant, the
// others only their own in the agreement-trade query.
TEST_P(PagedQuery, RequestTextPerSenderConditionsAndRole) {
  for (const char* role : {"Z", "M"}) {
    SCOPED_TRACE(role);
    if (AnsiString(role) == "M") StartAsMarketMaker();
    const bool own = M().command == AnsiString("3005") && AnsiString(role) == "Z";
    const AnsiString party = own ? "0~101~" : "0~~";
    Rows(61);
    ScopedMessageRecorder boxes;
    TPagedQueryForm& f = Open();
    EXPECT_EQ(f.Caption(), M().command == AnsiString("3001") ? "确定报价查询" : "协议交易查询");
    EXPECT_EQ(f.Conditions->Combo("NAME_COMPANY")->isVisibleTo(&f), !own);
    Click(M().queryButton);
    EXPECT_EQ(LastCmd(), M().command + AnsiString("1~30~") + party + "0~~~20240103~20240103~");
    Click("BtnNextPage");
    EXPECT_EQ(LastCmd(), M().command + AnsiString("2~30~") + party + "0~~~20240103~20240103~");
    // Conditions: a category, a code, an anonymous type, a trader, a date range.
    f.Conditions->Combo("BOND_TYPE")->SetItemIndex(1);  // 基准证券: its codes only
    EXPECT_EQ(f.Conditions->Combo("BOND_ID")->Items.Strings(), (std::vector<AnsiString>{"全部证券", "019001"}));
    f.Conditions->Combo("BOND_ID")->SetItemIndex(1);
    f.Conditions->Combo("TYPE_COMPANY")->SetItemIndex(3);
    EXPECT_EQ(f.Conditions->Combo("TYPE_COMPANY")->Text(), "匿名");
    EXPECT_EQ(f.Conditions->Combo("NAME_COMPANY")->Items.Count(), 1);
    f.Conditions->Edit("TRADER")->SetText("T10101");
    f.Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 2));
    Click(M().queryButton);
    EXPECT_EQ(LastCmd(), M().command + AnsiString("1~30~") + (own ? "0~101~" : "K~~") +
                             "Y~019001~T10101~20240102~20240103~");
    EXPECT_TRUE(boxes->Boxes().empty()) << boxes->Boxes()[0].text;
  }
}

// The period picked in the calendars of the two dates, each opened by a click on its box's arrow:
// the day before the server's in the first, two days after it in the second.
TEST_P(PagedQuery, APeriodPickedFromTheCalendarsReachesTheRequest) {
  Rows(1);
  ScopedMessageRecorder boxes;
  TPagedQueryForm& f = Open();
  f.show();
  auto pick = [](TbsSkinDateEdit* date, Qt::Key key, int times) {
    ASSERT_TRUE(date->calendarPopup());
    EXPECT_FALSE(date->isReadOnly());
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(date->width() - 6, date->height() / 2));
    QCalendarWidget* calendar = date->calendarWidget();
    ASSERT_TRUE(calendar && calendar->isVisible());
    QWidget* days = calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    for (int i = 0; i < times; ++i) QTest::keyClick(days, key);
    QTest::keyClick(days, Qt::Key_Return);
  };
  pick(f.Conditions->Date("DATE_START"), Qt::Key_Left, 1);
  pick(f.Conditions->Date("DATE_END"), Qt::Key_Right, 2);
  EXPECT_EQ(f.Conditions->Date("DATE_START")->Date(), QDate(2024, 1, 2));
  EXPECT_EQ(f.Conditions->Date("DATE_END")->Date(), QDate(2024, 1, 5));
  Click(M().queryButton);
  const AnsiString cmd = LastCmd();
  EXPECT_NE(cmd.find("~20240102~20240105~"), AnsiString::npos) << cmd;
}

// Two participants of one name: each item sends its own ID.
TEST_P(PagedQuery, ParticipantsOfOneNameSendTheirOwnIds) {
  StartAsMarketMaker();
  kit->participants = "107~同名证券~M^105~同名证券~N";
  TPagedQueryForm& f = Open();
  TbsSkinComboBox* names = f.Conditions->Combo("NAME_COMPANY");
  ASSERT_EQ(names->Items.Strings(), (std::vector<AnsiString>{"全部债券交易参与人", "[105]同名证券", "[107]同名证券"}));
  for (int i : {1, 2}) {
    names->SetItemIndex(i);
    Click(M().queryButton);
    EXPECT_EQ(mox::StockString(LastCmd()).Item(4), i == 1 ? "105" : "107");
  }
  // The market makers only, then the others; "ALL" is never offered.
  f.Conditions->Combo("TYPE_COMPANY")->SetItemIndex(1);
  EXPECT_EQ(names->Items.Strings(), (std::vector<AnsiString>{"全部债券交易参与人", "[107]同名证券"}));
  for (const auto& b : (*quiet)->Boxes()) ADD_FAILURE() << b.text;
}

// The checks in the member's order: the firm-quote query checks before the lock (a refused
// input is not counted), the agreement-trade query ticks the lock first.
TEST_P(PagedQuery, ChecksAndLockInTheMembersOrder) {
  TPagedQueryForm& f = Open();
  const bool lockFirst = M().command == AnsiString("3005");
  struct Case {
    const char* trader;
    QDate start;
    AnsiString message;
  } cases[] = {{"T 1", QDate(2024, 1, 3), "交易员代码不合法，请重新输入"},
               {"T10101", QDate(2024, 1, 4), "结束日期不能早于起始日期"}};
  for (const Case& c : cases) {
    ScopedMessageRecorder boxes;
    f.Conditions->Edit("TRADER")->SetText(c.trader);
    f.Conditions->Date("DATE_START")->SetDate(c.start);
    const int before = f.Throttle.Count();
    const size_t sent = sim->TradersRequests().size();
    Click(M().queryButton);
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
    EXPECT_EQ(sim->TradersRequests().size(), sent);
    EXPECT_EQ(f.Throttle.Count(), lockFirst ? before + 1 : before) << c.trader;
  }
  // At the lock's limit an invalid trader gets the lock's message only where the lock comes first.
  for (int i = 0; i < 5000; ++i) f.Throttle.TickAt(QueryThrottle::NowDays());
  ScopedMessageRecorder boxes;
  f.Conditions->Edit("TRADER")->SetText("T~1");
  Click(M().queryButton);
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{lockFirst ? kQueryTooFast : AnsiString("交易员代码不合法，请重新输入")});
}

// The go-to edit: its messages, the focus back in it with its text selected, and the page count
// raised to 1 after a query without records.
TEST_P(PagedQuery, GotoMessagesAndFocus) {
  Rows(0);
  TPagedQueryForm& f = Open();
  f.show();
  QApplication::setActiveWindow(&f);
  Click(M().queryButton);
  EXPECT_EQ(f.PageCount, 0);
  struct Case {
    const char* page;
    AnsiString message;
  } cases[] = {{"x", kBadPageNumber}, {" 2", kBadPageNumber}, {"", kBadPageNumber},
               {"0", "页码范围在1--1之间，请重新输入！"}, {"9", "页码范围在1--1之间，请重新输入！"}};
  for (const Case& c : cases) {
    ScopedMessageRecorder boxes;
    f.QueryButton->setFocus();
    f.Paging->EdPageNumber->SetText(c.page);
    const size_t sent = sim->TradersRequests().size();
    Click("BtnGoto");
    EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message}) << c.page;
    EXPECT_EQ(sim->TradersRequests().size(), sent);
    EXPECT_EQ(f.focusWidget(), f.Paging->EdPageNumber) << c.page;
    EXPECT_EQ(f.Paging->EdPageNumber->selectedText(), f.Paging->EdPageNumber->text());
  }
  f.Paging->EdPageNumber->SetText("1");
  Click("BtnGoto");
  EXPECT_EQ(LastCmd().substr(0, 9), M().command + AnsiString("1~30~"));
}

// Pages for 0, 30, 31 and 61 records; paging back and forth; a plain query asks for page 1.
TEST_P(PagedQuery, PagesOfTheTotal) {
  struct Case {
    int rows, pages;
    bool next;
  } cases[] = {{0, 0, false}, {30, 1, false}, {31, 2, true}, {61, 3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    Rows(c.rows);
    TPagedQueryForm& f = Open();
    EXPECT_EQ(Caption(f.Paging->LabelPage), "第1页/共0页");
    Click(M().queryButton);
    EXPECT_EQ(Caption(f.Paging->RecordsCount), "查询到" + std::to_string(c.rows) + "条记录");
    EXPECT_EQ(Caption(f.Paging->LabelPage), "第1页/共" + std::to_string(c.pages) + "页");
    EXPECT_EQ(f.Paging->BtnNextPage->isEnabled(), c.next);
    EXPECT_FALSE(f.Paging->BtnLastPage->isEnabled());
    EXPECT_EQ(f.Grid->ShownCount, std::min(c.rows, 30));
  }
  TPagedQueryForm& f = *w;  // 61 records
  Click("BtnNextPage");
  Click("BtnNextPage");
  EXPECT_EQ(Caption(f.Paging->LabelPage), "第3页/共3页");
  EXPECT_EQ(f.Grid->ShownCount, 1);
  EXPECT_FALSE(f.Paging->BtnNextPage->isEnabled());
  Click("BtnLastPage");
  EXPECT_EQ(mox::StockString(LastCmd()).Item(1), M().command + AnsiString("2"));
  EXPECT_TRUE(f.Paging->BtnLastPage->isEnabled());
  Click(M().queryButton);
  EXPECT_EQ(f.CurrentPage, 1);
  EXPECT_EQ(mox::StockString(LastCmd()).Item(1), M().command + AnsiString("1"));
}

// A failed page is shown once and empties the grid: no records, no pages.
TEST_P(PagedQuery, FailedPage) {
  Rows(61);
  sim->RegisterCommand(M().command + std::string("2"),
                       [](exsim::Call&) { return exsim::Reply::AppError("E1", "page failed"); });
  TPagedQueryForm& f = Open();
  Click(M().queryButton);
  ScopedMessageRecorder boxes;
  Click("BtnNextPage");
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_NE(boxes->Boxes()[0].text.find("page failed"), AnsiString::npos);
  EXPECT_TRUE(f.Grid->IsEmpty());
  EXPECT_EQ(Caption(f.Paging->RecordsCount), "查询到0条记录");
  EXPECT_EQ(f.PageCount, 0);
  EXPECT_FALSE(f.Paging->BtnNextPage->isEnabled());
}

// Codes to captions, the settlement columns, and identical records kept apart by SEQUENCENO.
TEST_P(PagedQuery, RecordsTranslatedAndNumbered) {
  Rows(4, [](int i, std::map<std::string, AnsiString>& v) {
    v["STATUS"] = i == 3 ? "9" : "4";
    v["DIR"] = i == 3 ? "X" : "S";
    v["ABSTGPLACE"] = i == 0 ? "1" : "2";
    v["ABSSPEED"] = i == 2 ? "" : "1";
    v["ABSSETTLEDATE"] = "20240104";
  });
  TPagedQueryForm& f = Open();
  Click(M().queryButton);
  ASSERT_EQ(f.Grid->ShownCount, 4);
  auto cell = [&](const char* field, int row) { return f.Grid->GetCell(ColumnOf(field), row); };
  if (M().command == AnsiString("3001")) {
    EXPECT_EQ(cell("STATUS", 1), "已撤销");
    EXPECT_EQ(cell("STATUS", 4), "有效");  // no such code: the table's default
    EXPECT_EQ(cell("ABSSPEED", 1), "");     // at the exchange: no speed, no date
    EXPECT_EQ(cell("ABSSETTLEDATE", 1), "");
    EXPECT_EQ(cell("ABSSPEED", 2), "T+1");
    EXPECT_EQ(cell("ABSSETTLEDATE", 2), "2024-01-04");
    EXPECT_EQ(cell("ABSSPEED", 3), "");
  } else {
    EXPECT_EQ(cell("DIR", 1), BaseData().GetCaption("QUOTE_DIRECTION", "S", "?"));
    EXPECT_EQ(cell("DIR", 4), BaseData().GetCaption("QUOTE_DIRECTION", "X", "?"));
  }
  EXPECT_EQ(cell("SEQUENCENO", 4), "3");
}

// The export fetches every record in pieces of 5000 behind the export wait window and
// leaves the page shown as it was.
TEST_P(PagedQuery, ExportOfEveryPage) {
  Rows(5001);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  TPagedQueryForm& f = Open();
  auto* dialog = new PresetDialog;
  dialog->answer = ToGbk(dir.path()) + "/all";
  f.SaveDialog1.reset(dialog);
  Click(M().queryButton);
  Click("BtnNextPage");
  ScopedMessageRecorder boxes;
  const size_t before = sim->TradersRequests().size();
  Click("BtnExport");
  SetFileOpener(old);
  std::vector<exsim::Request> reqs = sim->TradersRequests();
  ASSERT_EQ(reqs.size(), before + 2);
  EXPECT_EQ(mox::StockString(reqs[before + 1].cmd).Item(2), "5000");
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"导出成功!"});
  EXPECT_EQ(f.CurrentPage, 2);
  EXPECT_EQ(Caption(f.Paging->LabelPage), "第2页/共167页");
  EXPECT_EQ(f.Grid->ShownCount, 30);
  AnsiString csv = ReadWholeFile(dir.filePath(QStringLiteral("all.csv")).toStdString());
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 5002);
  if (M().command == AnsiString("3001")) { EXPECT_NE(csv.find("有效\t,"), AnsiString::npos); }
}

// "证券信息": offered over a non-empty security cell of a data row only; opens the window
// registered under ZQXX with the reply of 3043, and nothing while none is registered.
TEST_P(PagedQuery, SecurityInformation) {
  Rows(1);
  sim->RegisterCommand("3043", [](exsim::Call& c) { return exsim::Reply::Text("info " + c.command.substr(4)); });
  TPagedQueryForm& f = Open();
  Click(M().queryButton);
  struct Case {
    const char* field;
    int row;
    bool offered;
  } cases[] = {{"BOND_ID", 0, false}, {"BOND_ID", 1, true}, {"BOND_NAME", 1, false},  // an empty name
               {"NO_BUY", 1, false}};
  for (const Case& c : cases) {
    PointAt(c.field, c.row);
    EXPECT_EQ(f.PopupOffered(), c.offered) << c.field << c.row;
    EXPECT_EQ(f.Grid->ActCur(), c.offered ? Qt::WhatsThisCursor : Qt::ArrowCursor);
  }
  gridinput::ClickRow(f.Grid, 1);
  PointAt("BOND_ID", 1);
  const size_t before = sim->TradersRequests().size();
  EXPECT_TRUE(popupchoice::ChooseAt(f.Grid, ColumnOf("BOND_ID"), 1, f.I1));
  EXPECT_EQ(sim->TradersRequests().size(), before);  // none registered
  AnsiString shown;
  RegisterSecurityInfoWindow([] { return new QWidget; }, [&](QWidget*, const AnsiString& reply) { shown = reply; });
  EXPECT_TRUE(popupchoice::ChooseAt(f.Grid, ColumnOf("BOND_ID"), 1, f.I1));
  EXPECT_EQ(LastCmd(), "3043019001");
  EXPECT_EQ(shown, "info 019001");
  delete WindowManager->GetWindow(kSecurityInfoKey);
  RegisterSecurityInfoWindow({}, {});
}

INSTANTIATE_TEST_SUITE_P(Members, PagedQuery, ::testing::ValuesIn(kPagedMembers),
                         [](const auto& info) { return std::string(info.param.name); });

// The security codes each member offers: the firm-quote query leaves out product 04 as well.
// A category is the caption of the record's category code in the code table, whatever the
// table calls it; the caption of code "0" takes every category.
TEST(SecurityCodes, LeftOutProductsAndCategory) {
  BaseData().Load("<Root><Record FieldName=\"REPORT_BOND_TYPE\"><Item Code=\"0\" Caption=\"所有类别\" Default=\"true\"/>"
                  "<Item Code=\"Y\" Caption=\"基准\"/><Item Code=\"N\" Caption=\"其他\"/></Record></Root>");
  const AnsiString list = "122001~b~03~N^019001~a~01~Y^033001~c~04~N^100001~d~10~N^099001~e~05~Y^019001~a~01~Y";
  EXPECT_EQ(SecurityCodesOf(list, "所有类别", {"10", "04", "05"}), (std::vector<AnsiString>{"019001", "019001", "122001"}));
  EXPECT_EQ(SecurityCodesOf(list, " 所有类别 ", {"05", "10"}), (std::vector<AnsiString>{"019001", "019001", "033001", "122001"}));
  EXPECT_EQ(SecurityCodesOf(list, "其他", {"05", "10"}), (std::vector<AnsiString>{"033001", "122001"}));
  EXPECT_EQ(SecurityCodesOf(list, "基准", {"05"}), (std::vector<AnsiString>{"019001", "019001"}));
  EXPECT_TRUE(SecurityCodesOf(list, "全部", {}).empty());  // no longer a fixed caption
  // The list's order, for the windows that keep it.
  EXPECT_EQ(SecurityCodesOf(list, "所有类别", {"05", "10", "11", "12"}, "REPORT_BOND_TYPE", false),
            (std::vector<AnsiString>{"122001", "019001", "033001", "019001"}));
  BaseData().Load("<Root/>");
}

}  // namespace
