// The bond-custody trade query with its trade ticket (3132) and the bond-custody account query
// (3131) through their controls, against the exchange simulator.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <QLineEdit>
#include <QTest>

#include "grid_input.h"
#include "ExcelPrint.h"
#include "PresetDialog.h"
#include "XmlDom.h"
#include "bonds_fixture.h"
#include "frmABSTradeQuery.h"
#include "fake.h"
#include "frmDepositAccountQuery.h"
#include "tables.h"
#include "trader_input.h"

using namespace Qt::StringLiterals;

namespace {

struct AbsQueryMember {
  const char* name;
  const char* table;
  const char* key;  // the column that tells the rows apart
  const char* queryButton;
  std::function<TPagedQueryForm*()> open;
  const char* ownRequest;  // role Z, participant 101
  int ownRows;
  const char* allRequest;  // role M, every participant
  int allRows;
  const char* namedRequest;  // role M, "[105]同名证券" chosen
};

const AbsQueryMember kAbsQueryMembers[] = {
    {"Trades", "abstrades", "ABSCJNO", "BtnQueryMarket", [] { return new TABSTradeQuery(); }, "31321~30~101~", 2,
     "31321~30~~", 3, "31321~30~105~"},
    {"Accounts", "absaccounts", "ABSACCOUNTNO", "BtnQuery", [] { return new TDepositAccountQuery(); },
     "31311~30~~101~", 2, "31311~30~~~", 5, "31311~30~~105~"},
};

AnsiString ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? AnsiString(f.readAll().toStdString()) : AnsiString();
}

class AbsQuery : public BondWindowTest, public ::testing::WithParamInterface<AbsQueryMember> {
 protected:
  void Close() override { w.reset(); }
  TPagedQueryForm& Open() {
    w.reset(GetParam().open());
    return *w;
  }
  void Query() { ClickButton(w.get(), GetParam().queryButton); }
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
  std::unique_ptr<TPagedQueryForm> w;
  std::vector<AnsiString> model;
};

// A user outside M, S and J never sees the participant choice and sends the own participant;
// a user of role M sends an empty field for all, and the ID of the item chosen even where two
// participants share its name.
TEST_P(AbsQuery, RequestPerRole) {
  Open();
  EXPECT_FALSE(w->Conditions->Combo("NAME_COMPANY")->isVisibleTo(w.get()));
  EXPECT_FALSE(w->Conditions->Combo("TYPE_COMPANY")->isVisibleTo(w.get()));
  Query();
  EXPECT_EQ(LastCmd(), GetParam().ownRequest);
  EXPECT_EQ(w->TotalRecords, GetParam().ownRows);

  w.reset();
  Start("muser", "M");
  kit->participants = "101~东方证券交易商~M^102~南山银行~ ^107~同名证券~M^105~同名证券~N^ALL~全部~";
  Open();
  TbsSkinComboBox* company = w->Conditions->Combo("NAME_COMPANY");
  EXPECT_TRUE(company->isVisibleTo(w.get()));
  EXPECT_FALSE(w->Conditions->Combo("TYPE_COMPANY")->isVisibleTo(w.get()));
  Query();
  EXPECT_EQ(LastCmd(), GetParam().allRequest);
  EXPECT_EQ(w->TotalRecords, GetParam().allRows);
  company->SetItemIndex(company->Items.IndexOf("[105]同名证券"));
  Query();
  EXPECT_EQ(LastCmd(), GetParam().namedRequest);
  EXPECT_TRUE(w->Grid->IsEmpty());
  for (const auto& b : (*quiet)->Boxes()) ADD_FAILURE() << b.text;
}

// 0, 30 and 31 records; the next page; a failed page empties the grid and the counts.
TEST_P(AbsQuery, PagesAndFailedPage) {
  Open();
  EXPECT_EQ(w->Paging->LabelPage->Caption(), "第1页/共0页");
  for (int n : {0, 30, 31}) {
    Rows(n);
    Query();
    EXPECT_EQ(w->PageCount, n == 31 ? 2 : n == 30 ? 1 : 0) << n;
    EXPECT_EQ(w->Paging->BtnNextPage->isEnabled(), n == 31) << n;
    if (n == 0) { EXPECT_EQ(w->Paging->RecordsCount->Caption(), "查询到0条记录"); }
  }
  ClickButton(w.get(), "BtnNextPage");
  EXPECT_EQ(LastCmd(), AnsiString(GetParam().ownRequest).replace(4, 1, "2"));
  EXPECT_EQ(w->Grid->ShownCount, 1);
  EXPECT_EQ(w->Paging->LabelPage->Caption(), "第2页/共2页");
  w->Paging->EdPageNumber->SetText("3");
  ScopedMessageRecorder boxes;
  const size_t sent = sim->Requests().size();
  ClickButton(w.get(), "BtnGoto");
  EXPECT_EQ(sim->Requests().size(), sent);
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"页码范围在1--2之间，请重新输入！"});
  boxes->Clear();
  exsim::Fault fault;
  fault.kind = exsim::Fault::AppError;
  fault.text = "page failed";
  sim->AddFault(fault);
  ClickButton(w.get(), "BtnLastPage");
  ASSERT_EQ(boxes->Boxes().size(), 1u);
  EXPECT_TRUE(w->Grid->IsEmpty());
  EXPECT_EQ(w->Paging->RecordsCount->Caption(), "查询到0条记录");
  EXPECT_EQ(w->Paging->LabelPage->Caption(), "第1页/共0页");
}

// The export fetches every record and leaves the page shown as it was.
TEST_P(AbsQuery, ExportsEveryRecord) {
  Rows(31);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  Open();
  auto* dialog = new PresetDialog;
  dialog->answer = ToGbk(dir.path()) + "/all";
  w->SaveDialog1.reset(dialog);
  Query();
  ScopedMessageRecorder boxes;
  ClickButton(w.get(), "BtnExport");
  SetFileOpener(old);
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"导出成功!"});
  EXPECT_EQ(w->Paging->LabelPage->Caption(), "第1页/共2页");
  EXPECT_EQ(w->Grid->ShownCount, 30);
  const AnsiString csv = ReadAll(dir.filePath(QStringLiteral("all.csv")));
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 32);
}

INSTANTIATE_TEST_SUITE_P(Members, AbsQuery, ::testing::ValuesIn(kAbsQueryMembers),
                         [](const auto& info) { return std::string(info.param.name); });

class AbsTrades : public BondWindowTest {
 protected:
  void Close() override { w.reset(); }
  void Open() { w = std::make_unique<TABSTradeQuery>(); }
  void Select(const AnsiString& number) {
    for (int r = w->Grid->FirstDataRow; r < w->Grid->RowCount(); ++r) {
      const AnsiString record = w->Grid->RowRecord(r);
      if (GetRootAttribute(record, "ABSCJNO", "") == number) gridinput::ClickRow(w->Grid, r);
    }
  }
  std::unique_ptr<TABSTradeQuery> w;
};

// The settlement speed shows as T+n, a blank one as an empty cell; the dates of the ticket
// take the Chinese form.
TEST_F(AbsTrades, SpeedAndChineseDates) {
  Start("muser", "M");
  Open();
  ClickButton(w.get(), "BtnQueryMarket");
  std::map<AnsiString, AnsiString> speed;
  for (int r = 1; r <= 3; ++r) speed[GridCell(w->Grid, "ABSCJNO", r)] = GridCell(w->Grid, "ABSSPEED", r);
  EXPECT_EQ(speed, (std::map<AnsiString, AnsiString>{{"50001", "T+1"}, {"50002", "T+0"}, {"50003", ""}}));
  EXPECT_EQ(GridCell(w->Grid, "ABSCJDATE", 1), "2023-12-29");  // sorted by the trade date
  struct Case {
    const char* date;
    const char* shown;
  } cases[] = {{"2012-05-08", "2012年05月08日"}, {"20120508", "20120508年月日"}, {"2012-05", "2012年05月日"}, {"", "年月日"}};
  for (const Case& c : cases) EXPECT_EQ(TABSTradeQuery::ChineseDate(c.date), c.shown) << c.date;
}

// Without a selection nothing is printed; the ticket is the selected trade's, also after a
// new query put another trade at its row; buyer and seller alternate from position 20.
TEST_F(AbsTrades, PrintsTheSelectedTrade) {
  excel::RecordingApplication::Log log;
  ExcelStarter previous = SetExcelStarter(
      [&log]() -> std::unique_ptr<excel::Application> { return std::make_unique<excel::RecordingApplication>(log); });
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const AnsiString base = BaseFolder;
  BaseFolder = ToGbk(dir.path());
  Open();
  ScopedMessageRecorder boxes;
  EXPECT_TRUE(traderinput::Click(w->PrintButton));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"点击查询并选择一条成交记录"});
  ClickButton(w.get(), "BtnQueryMarket");
  Select("50002");
  boxes->Clear();
  EXPECT_TRUE(traderinput::Click(w->PrintButton));
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"报表模板文件不存在,无法打开！"});
  EXPECT_TRUE(log.calls.empty());
  QDir(dir.path()).mkdir(QStringLiteral("pattern"));
  QFile t(dir.filePath(QStringLiteral("pattern/abscjd.xls")));
  ASSERT_TRUE(t.open(QIODevice::WriteOnly));
  t.write("template");
  t.close();
  // The selected trade leaves the first row: it sorts after a trade of an earlier day.
  exsim::Table trades = sim->GetTable("abstrades");
  trades.rows[2][trades.Column("SCOMPANYID")] = "101";
  sim->SetTable("abstrades", exsim::TableText(trades));
  ClickButton(w.get(), "BtnQueryMarket");
  ASSERT_EQ(GridCell(w->Grid, "ABSCJNO", 1), "50003");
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
  EXPECT_EQ(log.calls.back(), "Quit");
  BaseFolder = base;
  SetExcelStarter(previous);
}

class DepositAccounts : public BondWindowTest {
 protected:
  void Close() override { w.reset(); }
  void Open() { w = std::make_unique<TDepositAccountQuery>(); }
  std::unique_ptr<TDepositAccountQuery> w;
};

// The accounts of the initial data sorted behind the placeholder; a new window shows the
// placeholder; the investor type by its caption.
TEST_F(DepositAccounts, AccountListAndInvestorType) {
  InitData.InitPart13() = "A0000000113~x^A0000000101^A0000000102~y";
  InitData.DefaultAccount() = "A0000000101";
  Open();
  std::vector<AnsiString> items = w->ACCOUNTID->Items.Strings();
  std::vector<AnsiString> expected = {"A0000000101", "A0000000102", "A0000000113", kQueryPrompt};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(items, expected);
  EXPECT_EQ(w->ACCOUNTID->Text(), kQueryPrompt);
  ClickButton(w.get(), "BtnQuery");
  std::map<AnsiString, AnsiString> type;
  for (int r = 1; r <= 2; ++r) type[GridCell(w->Grid, "ABSACCOUNTNO", r)] = GridCell(w->Grid, "INVESTORTYPE", r);
  EXPECT_EQ(type, (std::map<AnsiString, AnsiString>{{"A0000000101", "自营"}, {"A0000000111", "证券公司资产管理计划"}}));
  w.reset();
  InitData.InitPart13().clear();
  Open();
  EXPECT_EQ(w->ACCOUNTID->Items.Strings(), std::vector<AnsiString>{kQueryPrompt});
}

// The account checks in order, and what the account field sends.
TEST_F(DepositAccounts, AccountChecksAndRequest) {
  Open();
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
    w->ACCOUNTID->SetText(c.text);
    ScopedMessageRecorder boxes;
    const size_t sent = sim->Requests().size();
    ClickButton(w.get(), "BtnQuery");
    if (c.message.empty()) {
      EXPECT_EQ(LastCmd(), "31311~30~" + c.field + "~101~");
      EXPECT_TRUE(boxes->Boxes().empty());
    } else {
      EXPECT_EQ(sim->Requests().size(), sent);
      EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{c.message});
    }
  }
  ClickButton(w.get(), "BtnClear");
  EXPECT_EQ(w->ACCOUNTID->Text(), kQueryPrompt);
}

// An account typed key by key stays what was typed: ten characters that begin a listed account
// are not completed to it but refused, and nothing is asked.
TEST_F(DepositAccounts, ATypedBeginningOfAListedAccountIsRefused) {
  InitData.InitPart13() = "A0000000101~x^A0000000102~y";
  Open();
  QLineEdit* typed = w->ACCOUNTID->lineEdit();
  ASSERT_NE(typed, nullptr);
  QTest::mouseClick(typed, Qt::LeftButton);
  typed->selectAll();
  QTest::keyClick(typed, Qt::Key_Delete);
  QTest::keyClicks(typed, u"A000000010"_s);
  EXPECT_EQ(w->ACCOUNTID->Text(), "A000000010");
  ScopedMessageRecorder boxes;
  const size_t sent = sim->Requests().size();
  ClickButton(w.get(), "BtnQuery");
  EXPECT_EQ(sim->Requests().size(), sent);
  EXPECT_EQ(Texts(boxes), std::vector<AnsiString>{"请输入11位中债托管账户!"});
}

}  // namespace
