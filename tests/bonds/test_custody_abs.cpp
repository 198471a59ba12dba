// The bond-custody trade query with its trade ticket (3132) and the bond-custody account query
// (3131) through their controls, opened from the menu of a logged-in terminal.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ExcelPrint.h"
#include "PresetDialog.h"
#include "StockString.h"
#include "XmlDom.h"
#include "bond_terminal.h"
#include "fake.h"
#include "frmABSTradeQuery.h"
#include "frmDepositAccountQuery.h"
#include "grid_input.h"
#include "tables.h"
#include "trader_input.h"

using namespace Qt::StringLiterals;

namespace {

struct AbsQueryMember {
  const char* name;
  const char* code;  // the menu entry
  const char* table;
  const char* key;  // the column that tells the rows apart
  const char* queryButton;
  const char* ownRequest;  // role Z, participant 101
  int ownRows;
  const char* allRequest;  // role M, every participant
  int allRows;
  const char* namedRequest;  // role M, "[105]东海银行" chosen
};

const AbsQueryMember kAbsQueryMembers[] = {
    {"Trades", "TRADEMXPRINT", "abstrades", "ABSCJNO", "BtnQueryMarket", "31321~30~101~", 2, "31321~30~~", 3,
     "31321~30~105~"},
    {"Accounts", "DEPOSITQUERY", "absaccounts", "ABSACCOUNTNO", "BtnQuery", "31311~30~~101~", 2, "31311~30~~~", 5,
     "31311~30~~105~"},
};

AnsiString ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? AnsiString(f.readAll().toStdString()) : AnsiString();
}

// The custody windows of a trader's terminal, the trader before logged out.
class AbsTerminal : public BondTerminalTest {
 protected:
  template <class W>
  W* OpenAs(const char* user, const char* pwd, const char* code) {
    if (form) LogOut();
    LogIn(user, pwd);
    if (HasFatalFailure()) return nullptr;
    return Open<W>(code);
  }
  void Click(QWidget* w, const char* name) { EXPECT_TRUE(Press(w, name)) << name; }
};

class AbsQuery : public AbsTerminal, public ::testing::WithParamInterface<AbsQueryMember> {
 protected:
  void SetUp() override {
    AbsTerminal::SetUp();
    AddNamesakeOf105();
  }
  TPagedQueryForm* OpenAs(const char* user, const char* pwd) {
    return w = AbsTerminal::OpenAs<TPagedQueryForm>(user, pwd, GetParam().code);
  }
  void Query() { Click(w, GetParam().queryButton); }
  AnsiString LastCmd() const { return LastSent(AnsiString(GetParam().ownRequest).substr(0, 4).c_str()); }
  // n copies of the table's first row (of participant 101), each its own key.
  void Rows(int n) {
    exsim::Table t = sim->GetTable(GetParam().table);
    if (model.empty()) model = t.rows.at(0);
    t.rows.clear();
    for (int i = 0; i < n; ++i) {
      t.rows.push_back(model);
      t.rows.back()[t.Column(GetParam().key)] = "A" + std::to_string(1000000000 + i);
    }
    sim->SetTable(GetParam().table, exsim::TableText(t));
  }
  TPagedQueryForm* w = nullptr;
  std::vector<AnsiString> model;
};

// A user outside M, S and J never sees the participant choice and sends the own participant.
TEST_P(AbsQuery, RequestOfAFirmsTrader) {
  ASSERT_NE(OpenAs("zuser", "zpass"), nullptr);
  EXPECT_FALSE(w->Conditions->Combo("NAME_COMPANY")->isVisibleTo(w));
  EXPECT_FALSE(w->Conditions->Combo("TYPE_COMPANY")->isVisibleTo(w));
  Query();
  EXPECT_EQ(LastCmd(), GetParam().ownRequest);
  EXPECT_EQ(w->TotalRecords, GetParam().ownRows);
  for (const auto& b : quiet->Boxes()) ADD_FAILURE() << b.text;
}

// A user of role M sends an empty field for all, and the ID of the item chosen even where two
// participants share its name.
TEST_P(AbsQuery, RequestOfTheMarketRole) {
  ASSERT_NE(OpenAs("muser", "mpass"), nullptr);
  TbsSkinComboBox* company = w->Conditions->Combo("NAME_COMPANY");
  EXPECT_TRUE(company->isVisibleTo(w));
  EXPECT_FALSE(w->Conditions->Combo("TYPE_COMPANY")->isVisibleTo(w));
  Query();
  EXPECT_EQ(LastCmd(), GetParam().allRequest);
  EXPECT_EQ(w->TotalRecords, GetParam().allRows);
  Choose(company, "[105]东海银行");
  Query();
  EXPECT_EQ(LastCmd(), GetParam().namedRequest);
  EXPECT_TRUE(w->Grid->IsEmpty());
  Choose(company, "[107]东海银行");
  Query();
  EXPECT_EQ(LastCmd(), AnsiString(GetParam().namedRequest).replace(AnsiString(GetParam().namedRequest).find("105"), 3, "107"));
  for (const auto& b : quiet->Boxes()) ADD_FAILURE() << b.text;
}

// 0, 30 and 31 records; the next page; a page typed outside the pages; a failed page empties
// the grid and the counts.
TEST_P(AbsQuery, PagesAndFailedPage) {
  ASSERT_NE(OpenAs("zuser", "zpass"), nullptr);
  EXPECT_EQ(w->Paging->LabelPage->Caption(), "第1页/共0页");
  for (int n : {0, 30, 31}) {
    Rows(n);
    Query();
    EXPECT_EQ(w->PageCount, n == 31 ? 2 : n == 30 ? 1 : 0) << n;
    EXPECT_EQ(w->Paging->BtnNextPage->isEnabled(), n == 31) << n;
    if (n == 0) { EXPECT_EQ(w->Paging->RecordsCount->Caption(), "查询到0条记录"); }
  }
  Click(w, "BtnNextPage");
  EXPECT_EQ(LastCmd(), AnsiString(GetParam().ownRequest).replace(4, 1, "2"));
  EXPECT_EQ(w->Grid->ShownCount, 1);
  EXPECT_EQ(w->Paging->LabelPage->Caption(), "第2页/共2页");
  Type(w->Paging->EdPageNumber, "3");
  ScopedMessageRecorder boxes;
  const size_t sent = sim->TradersRequests().size();
  Click(w, "BtnGoto");
  EXPECT_EQ(sim->TradersRequests().size(), sent);
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"页码范围在1--2之间，请重新输入！"});
  boxes->Clear();
  exsim::Fault fault;
  fault.kind = exsim::Fault::AppError;
  fault.path = "QueryServlet";
  fault.command = AnsiString(GetParam().ownRequest).substr(0, 4);  // not a query the terminal sends meanwhile
  fault.text = "E:查询失败";
  sim->AddFault(fault);
  Click(w, "BtnLastPage");
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"查询失败"});
  EXPECT_TRUE(w->Grid->IsEmpty());
  EXPECT_EQ(w->Paging->RecordsCount->Caption(), "查询到0条记录");
  EXPECT_EQ(w->Paging->LabelPage->Caption(), "第1页/共0页");
}

// The export fetches every record and leaves the page shown as it was.
TEST_P(AbsQuery, ExportsEveryRecord) {
  Rows(31);
  QTemporaryDir out;
  ASSERT_TRUE(out.isValid());
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  ASSERT_NE(OpenAs("zuser", "zpass"), nullptr);
  auto* dialog = new PresetDialog;
  dialog->answer = ToGbk(out.path()) + "/all";
  w->SaveDialog1.reset(dialog);
  Query();
  ScopedMessageRecorder boxes;
  Click(w, "BtnExport");
  SetFileOpener(old);
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"导出成功!"});
  EXPECT_EQ(w->Paging->LabelPage->Caption(), "第1页/共2页");
  EXPECT_EQ(w->Grid->ShownCount, 30);
  const AnsiString csv = ReadAll(out.filePath(QStringLiteral("all.csv")));
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 32);
}

INSTANTIATE_TEST_SUITE_P(Members, AbsQuery, ::testing::ValuesIn(kAbsQueryMembers),
                         [](const auto& info) { return std::string(info.param.name); });

class AbsTrades : public AbsTerminal {
 protected:
  TABSTradeQuery* OpenAs(const char* user, const char* pwd) {
    return w = AbsTerminal::OpenAs<TABSTradeQuery>(user, pwd, TABSTradeQuery::Key.c_str());
  }
  TABSTradeQuery* w = nullptr;
};

// The settlement speed shows as T+n, a blank one as an empty cell; the dates of the ticket
// take the Chinese form.
TEST_F(AbsTrades, SpeedAndChineseDates) {
  ASSERT_NE(OpenAs("muser", "mpass"), nullptr);
  Click(w, "BtnQueryMarket");
  ASSERT_EQ(w->Grid->ShownCount, 3);
  std::map<AnsiString, AnsiString> speed;
  for (int r = 1; r <= 3; ++r) speed[Shown(w->Grid, "ABSCJNO", r)] = Shown(w->Grid, "ABSSPEED", r);
  EXPECT_EQ(speed, (std::map<AnsiString, AnsiString>{{"50001", "T+1"}, {"50002", "T+0"}, {"50003", ""}}));
  EXPECT_EQ(Shown(w->Grid, "ABSCJDATE", 1), "2023-12-29");  // sorted by the trade date
  struct Case {
    const char* date;
    const char* shown;
  } cases[] = {{"2012-05-08", "2012年05月08日"}, {"20120508", "20120508年月日"}, {"2012-05", "2012年05月日"}, {"", "年月日"}};
  for (const Case& c : cases) EXPECT_EQ(TABSTradeQuery::ChineseDate(c.date), c.shown) << c.date;
}

// Without a selection nothing is printed; the ticket is the clicked trade's, also after a new
// query put another trade at its row; buyer and seller alternate from position 20.
TEST_F(AbsTrades, PrintsTheSelectedTrade) {
  excel::RecordingApplication::Log log;
  ExcelStarter previous = SetExcelStarter(
      [&log]() -> std::unique_ptr<excel::Application> { return std::make_unique<excel::RecordingApplication>(log); });
  ASSERT_NE(OpenAs("zuser", "zpass"), nullptr);
  const QString base = FromGbk(BaseFolder);
  QFile::remove(base + u"/pattern/abscjd.xls"_s);
  ScopedMessageRecorder boxes;
  EXPECT_TRUE(traderinput::Click(w->PrintButton));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"点击查询并选择一条成交记录"});
  Click(w, "BtnQueryMarket");
  ASSERT_TRUE(gridinput::ClickKey(w->Grid, "50002"));
  boxes->Clear();
  EXPECT_TRUE(traderinput::Click(w->PrintButton));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"报表模板文件不存在,无法打开！"});
  EXPECT_TRUE(log.calls.empty());
  QDir(base).mkpath(u"pattern"_s);
  QFile t(base + u"/pattern/abscjd.xls"_s);
  ASSERT_TRUE(t.open(QIODevice::WriteOnly));
  t.write("template");
  t.close();
  // The clicked trade leaves the first row: it sorts after a trade of an earlier day, now 101's.
  exsim::Table trades = sim->GetTable("abstrades");
  trades.rows[2][trades.Column("SCOMPANYID")] = "101";
  sim->SetTable("abstrades", exsim::TableText(trades));
  Click(w, "BtnQueryMarket");
  ASSERT_EQ(Shown(w->Grid, "ABSCJNO", 1), "50003");
  EXPECT_TRUE(traderinput::Click(w->PrintButton));
  const std::vector<AnsiString> v = TABSTradeQuery::PrintValues(w->SelectedRecord);
  ASSERT_EQ(v.size(), 33u);
  struct Value {
    int n;  // from 1
    const char* text;
    int row, column;  // the template cell; 0 for none
  } values[] = {{1, "2024年01月02日", 4, 3},  {2, "50002", 4, 5},          {3, "2024年电力公司债券(第一期)", 0, 0},
                {4, "122001", 5, 3},        {17, "T+0", 11, 5},          {18, "见款付券", 12, 3},
                {19, "2024年01月02日", 0, 0}, {20, "西湖基金", 14, 3},      {21, "东方证券交易商", 14, 5},
                {25, "东方证券交易商", 0, 0}, {24, "西湖基金管理&托管户", 0, 0}, {33, "021-50001002", 20, 5}};
  for (const Value& e : values) {
    EXPECT_EQ(v[static_cast<size_t>(e.n - 1)], e.text) << e.n;
    if (e.row > 0) {
      EXPECT_EQ(ToGbk(log.cells[{e.row, e.column}]), e.text) << e.n;
    }
  }
  ASSERT_FALSE(log.calls.empty());
  EXPECT_EQ(log.calls.back(), "Quit");
  SetExcelStarter(previous);
}

class DepositAccounts : public AbsTerminal {
 protected:
  TDepositAccountQuery* OpenAs(const char* user, const char* pwd) {
    return w = AbsTerminal::OpenAs<TDepositAccountQuery>(user, pwd, TDepositAccountQuery::Key.c_str());
  }
  // What the trader types into the account box, over what it showed.
  void TypeAccount(const AnsiString& text) {
    QLineEdit* typed = w->ACCOUNTID->lineEdit();
    ASSERT_NE(typed, nullptr);
    QTest::mouseClick(typed, Qt::LeftButton);
    Type(typed, text);
  }
  TDepositAccountQuery* w = nullptr;
};

// The firm's custody accounts the login brings (absaccounts of 101) sorted with the placeholder,
// which the window shows; the investor type by its caption; a firm without custody accounts
// lists the placeholder alone.
TEST_F(DepositAccounts, AccountListAndInvestorType) {
  ASSERT_NE(OpenAs("zuser", "zpass"), nullptr);
  std::vector<AnsiString> expected = {"A0000000101", "A0000000111", kQueryPrompt};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(w->ACCOUNTID->Items.Strings(), expected);
  EXPECT_EQ(w->ACCOUNTID->Text(), kQueryPrompt);
  Click(w, "BtnQuery");
  ASSERT_EQ(w->Grid->ShownCount, 2);
  std::map<AnsiString, AnsiString> type;
  for (int r = 1; r <= 2; ++r) type[Shown(w->Grid, "ABSACCOUNTNO", r)] = Shown(w->Grid, "INVESTORTYPE", r);
  EXPECT_EQ(type, (std::map<AnsiString, AnsiString>{{"A0000000101", "自营"}, {"A0000000111", "证券公司资产管理计划"}}));
  exsim::Table accounts = sim->GetTable("absaccounts");
  std::erase_if(accounts.rows, [&](const auto& r) { return accounts.Value(r, "PARTICIPANT") == "101"; });
  sim->SetTable("absaccounts", exsim::TableText(accounts));
  ASSERT_NE(OpenAs("zuser", "zpass"), nullptr);
  EXPECT_EQ(w->ACCOUNTID->Items.Strings(), std::vector<AnsiString>{kQueryPrompt});
}

// The account checks in order, and what the typed account sends.
TEST_F(DepositAccounts, AccountChecksAndRequest) {
  ASSERT_NE(OpenAs("zuser", "zpass"), nullptr);
  struct Case {
    AnsiString text;
    AnsiString message;  // empty: sent
    AnsiString field;    // the account field sent
  } cases[] = {{kQueryPrompt, "", ""},
               {"  " + kQueryPrompt, "中债托管账户输入不合法，请重新输入", ""},
               {kQueryPrompt + " ", "请输入11位中债托管账户!", ""},
               {"A0000000111", "", "A0000000111"},
               {" A000000011", "", " A000000011"},
               {"ABCDEFGHIJK", "", "ABCDEFGHIJK"},
               {"全部账户   ", "", ""},
               {"           ", "", ""},
               {"A000000011", "请输入11位中债托管账户!", ""},
               {"A00000001111", "请输入11位中债托管账户!", ""},
               {"", "请输入11位中债托管账户!", ""},
               {"A00000~0111", "存在非法字符~，请重新输入", ""},
               {"A00000^0111", "存在非法字符~，请重新输入", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TypeAccount(c.text);
    EXPECT_EQ(w->ACCOUNTID->Text(), c.text);
    ScopedMessageRecorder boxes;
    const size_t sent = sim->RequestsStartingWith("3131").size();
    Click(w, "BtnQuery");
    if (c.message.empty()) {
      EXPECT_EQ(LastSent("3131"), "31311~30~" + c.field + "~101~");
      EXPECT_TRUE(boxes->Boxes().empty());
    } else {
      EXPECT_EQ(sim->RequestsStartingWith("3131").size(), sent);
      EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
    }
  }
  Click(w, "BtnClear");
  EXPECT_EQ(w->ACCOUNTID->Text(), kQueryPrompt);
}

// An account typed key by key stays what was typed: ten characters that begin a listed account
// are not completed to it but refused, and nothing is asked.
TEST_F(DepositAccounts, ATypedBeginningOfAListedAccountIsRefused) {
  ASSERT_NE(OpenAs("zuser", "zpass"), nullptr);
  TypeAccount("A000000010");
  EXPECT_EQ(w->ACCOUNTID->Text(), "A000000010");
  ScopedMessageRecorder boxes;
  const size_t sent = sim->RequestsStartingWith("3131").size();
  Click(w, "BtnQuery");
  EXPECT_EQ(sim->RequestsStartingWith("3131").size(), sent);
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"请输入11位中债托管账户!"});
}

}  // namespace
