// The tri-party queries against the exchange simulator: intention quotes (3142), trade
// declarations (3144) with the pledged bond view, and deals (3157): the request by role, paging,
// go-to, export, the code captions and the deal-number check.
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

#include "BaseData.h"
#include "Controls.h"
#include "Frmppxx.h"
#include "Frmsfduplesettlequery.h"
#include "Frmsfduplesettleview.h"
#include "Frmsfexchangequotequery.h"
#include "Frmsffirstbuyquotequery.h"
#include "Frmsfpatchquotequery.h"
#include "Frmsfintentionquotequery.h"
#include "Frmsfnegohgquery_jy.h"
#include "Conditions.h"
#include "ListForm.h"
#include <map>
#include <set>
#include "Numbers.h"
#include "TextFields.h"
#include "PresetDialog.h"
#include "WindowManager.h"
#include "XmlGrid.h"
#include "gbk.h"
#include "repo_fixture.h"
#include "repo_terminal.h"
#include "trader_input.h"

namespace {

// One row of the table below drives the same set of tests for one query window. The initialisers
// go by position, so a new member has to be added at the same place in each row.
struct TripartyQueryWindow {
  const char* name;
  // Hands out a raw pointer that the caller owns; Open puts it into a unique_ptr straight away.
  std::function<TPagedQueryForm*()> make;
  // Four digits long. Queries cuts off exactly four characters to get at the arguments, so a
  // command number of another length would shift them.
  const char* cmd;
  const char* table;
  const char* columns;
  const char* row;  // {N}: the row's number
  const char* own;  // the default request of zuser (role Z) after the command number
  const char* msj;  // and of muser (role M)
  bool counterparty;  // zuser chooses the counterparty
};

// The 22 columns that the exchange and top-up tables share. Each use appends its own columns as an
// adjacent string literal, which has to begin with "~".
#define kCollateralColumns                                                                                 \
  "NO~DATE~TIME~DIR~NEW_BOND~NEW_BOND_NAME~NEW_STOCK_NUM~NEW_SUM~OLD_RATE~HGEND_OLD_DATE~ZHGSUPPNAME~ZHGTRADER~" \
  "ZHGACCOUNT~ZHGPBU~YHGSUPPNAME~YHGTRADER~YHGACCOUNT~YHGPBU~BASKET~STATUS~OLD_TRADEDATE~OLD_TRADE_NO"
// Its 22 values match the shared columns one to one; a column added above needs its value here at
// the same place.
#define kCollateralRow                                                                                      \
  "{N}~2024-01-03~10:00:00~B~102101~24企业债01~500~1000000.00~2.500~2024-01-10~东方证券交易商~T10101~A101000001~" \
  "11001~南山银行~T10201~B102000001~12001~01,~0~2024-01-02~81001"

#define kSettleColumns                                                                                     \
  "TYPE~EXCENO~DATE~TIME~RATE~DATELIMIT~HGEND_DATE~HG_FIRSTDATE~HG_BEGINDATE~FIRST_SUM~BQJSLX~DQJS_SUM~"         \
  "ZHGSUPPNAME~ZHGTRADER~ZHGACCOUNT~ZHGPBU~YHGSUPPNAME~YHGTRADER~YHGACCOUNT~YHGPBU~ZHGSUM~YHGSUM~HG_ACTUAL_DATE~" \
  "RESULT~MEMO~BOND_NUM~SETTLE_NO~SETTLE_FIRST~SETTLE_END~DUP~BOND~ZHG_FIRM~YHG_FIRM~DAY"
// Covers the first 23 of the 34 settlement columns and stops at HG_ACTUAL_DATE. Each use adds the
// other eleven, RESULT to DAY, so that the tests can vary the result and the bonds. The interest
// is 1000000 * 0.025 * 7 / 365 = 479.45.
#define kSettleRow                                                                                                 \
  "26~{N}~2024-01-03~11:00:00~2.500~7~2024-01-10~2024-01-03~2024-01-10~1000000.00~479.45~1000479.45~东方证券交易商~" \
  "T10101~A101000001~11001~南山银行~T10201~B102000001~12001~1000479.45~1000479.45~7"

// The default requests begin with the page and the page size of 30; the dates in them are those
// that Open sets. The tests replace the leading page number, or the two participant fields after
// the size, and expect the rest unchanged.
const TripartyQueryWindow kTripartyQueryWindows[] = {
    {"intentions", [] { return static_cast<TPagedQueryForm*>(new TSFIntentionQuoteQuery()); }, "3142", "sfintentquery",
     "NO~DATE~TIME~DIR~LIMIT_HUIGOU~RATE~FIRST_SUM~ACCOUNT~FIRMID~LANZI~SUPPNAME~TRADERNAME~STATUS~PARTICIPANT~DAY",
     "{N}~2024-01-03~10:00:00~B~7~2.500~1000000.00~A101000001~11001~01,~东方证券交易商~T10101~0~101~20240103",
     "1~30~101~0~20240101~20240131~", "1~30~~0~20240101~20240131~", false},
    // the declaration query is a view of the declarations themselves
    {"declarations", [] { return static_cast<TPagedQueryForm*>(new TSFFirstBuyQuoteQuery()); }, "3144", "sfdeclarations",
     "HG_ORDERNO~HG_DATE~DIR~DATELIMIT~RATIO~HG_ENDDATE~TAKE_DATE~ZHGSETTLE~DEAL~MATURITY~INTEREST~SF_BASKET~"
     "COMBINATION~ZHG_SUPPNAME~ZHG_TRADERNAME~ZHG_ACCOUNT~ZHG_PBU~ZHG_NAME~INVESTER~YHG_SUPPNAME~YHG_TRADERNAME~"
     "YHG_ACCOUNT~YHG_PBU~YHG_NAME~YHG_INVESTER~PRODUCTER~LIMIT~HG_MEMO~HG_STATUS~ZHG_FIRM~YHG_FIRM",
     "{N}~2024-01-03 10:00:00~B~7~2.500~2024-01-10~7~Y~1000000.00~1000479.45~479.45~01,~"
     "019101`24国债11`1000`101.5`913500.00*~东方证券交易商~T10101~A101000001~11001~专户~东方证券~南山银行~T10201~"
     "B102000001~12001~专户~南山银行~委托人~无~~0~101~102",
     "1~30~~~~0~20240101~20240131~", "1~30~~~~0~20240101~20240131~", true},
    {"deals", [] { return static_cast<TPagedQueryForm*>(new TSFNegoHGQueryForm()); }, "3157", "sfdeals",
     "TYPE~EXECNO~DATE~TIME~RATE~DATELIMIT~HGEND_DATE~HG_FIRSTDATE~HG_BEGINDATE~FIRST_SUM~BQJSLX~DQJS_SUM~"
     "ZHGSUPPNAME~ZHGTRADER~ZHGACCOUNT~ZHGPBU~YHGSUPPNAME~YHGTRADER~YHGACCOUNT~YHGPBU~HG_ACTUAL_DATE~MEMO~BASKET~"
     "ACCOUNTNAME~INVESTORNAME~NACCOUNTNAME~NINVESTORNAME~ZHG_FIRM~YHG_FIRM~DAY~BOND",
     "1~{N}~2024-01-03~11:00:00~2.500~7~2024-01-10~2024-01-03~2024-01-10~1000000.00~479.45~1000479.45~东方证券交易商~"
     "T10101~A101000001~11001~南山银行~T10201~B102000001~12001~7~~01,~专户~东方证券~专户~南山银行~101~102~20240103~019101",
     "1~30~~~~~20240101~20240131~1~", "1~30~~~~~20240101~20240131~1~", true},
    {"exchanges", [] { return static_cast<TPagedQueryForm*>(new TSFExchangeQuoteQuery()); }, "3154", "sfexchangequery",
     kCollateralColumns "~OLD_BOND~OLD_BOND_NAME~OLD_STOCK_NUM~ZHG_FIRM~YHG_FIRM~DAY",
     kCollateralRow "~019101~24国债11~400~101~102~20240103", "1~30~~~~~0~20240101~20240131~",
     "1~30~~~~~0~20240101~20240131~", true},
    {"topups", [] { return static_cast<TPagedQueryForm*>(new TSFPatchQuoteQuery()); }, "3156", "sfpatchquery",
     kCollateralColumns "~ZHG_FIRM~YHG_FIRM~DAY", kCollateralRow "~101~102~20240103", "1~30~~~~~0~20240101~20240131~",
     "1~30~~~~~0~20240101~20240131~", true},
    {"settlements", [] { return static_cast<TPagedQueryForm*>(new TSFDupleSettleQueryForm()); }, "3165",
     "sfsettleresults", kSettleColumns, kSettleRow "~ 0000 ~~019101,1000*~S1~~~{N}~019101~101~102~20240103",
     "1~30~~~~~20240101~20240131~0~", "1~30~~~~~20240101~20240131~0~", true},
};

class TriPartyQueries : public RepoTest, public ::testing::WithParamInterface<TripartyQueryWindow> {
 protected:
  // The window manager goes while the base fixture still stands, and the global pointer is cleared
  // so that nothing later reaches the deleted object.
  void TearDown() override {
    delete WindowManager;
    WindowManager = nullptr;
    RepoTest::TearDown();
  }
  // Replaces the table behind the window with n rows that differ in their number, counted from
  // 70001. With n = 0 the header line alone is left, which is a table without rows.
  void Rows(int n) {
    AnsiString text = AnsiString(GetParam().columns) + "\n";
    for (int i = 0; i < n; ++i) {
      AnsiString row = GetParam().row;
      // The search begins anew after each replacement, so a row that holds the mark twice, like
      // that of the settlements, gets the same number in both places. The digits put in cannot
      // form the mark again, so the loop ends.
      for (size_t at = row.find("{N}"); at != AnsiString::npos; at = row.find("{N}"))
        row.replace(at, 3, std::to_string(70001 + i));
      text += row + "\n";
    }
    sim->SetTable(GetParam().table, text);
    // The exchanges and the intention quotes of today stand in their own tables: the rows
    // counted are the query table's.
    const std::map<AnsiString, const char*> live = {{"sfexchangequery", "sfexchanges"},
                                                    {"sfintentquery", "sfintentions"}};
    if (auto it = live.find(GetParam().table); it != live.end()) {
      exsim::Table today = sim->GetTable(it->second);
      // Only the rows go; the table is written back with its columns, so that the simulator can
      // still look them up by name.
      today.rows.clear();
      sim->SetTable(it->second, exsim::TableText(today));
    }
  }
  std::unique_ptr<TPagedQueryForm> Open() {
    std::unique_ptr<TPagedQueryForm> w(GetParam().make());
    // A fixed range makes the expected requests constant: January 2024 gives "20240101~20240131"
    // and holds the rows, which are dated 2024-01-03.
    w->Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 1));
    w->Conditions->Date("DATE_END")->SetDate(QDate(2024, 1, 31));
    return w;
  }
  std::vector<AnsiString> Queries() const {
    std::vector<AnsiString> out;
    // Keeps the arguments and drops the command number, so the results can be compared directly
    // with the strings of the parameter table.
    for (const auto& r : sim->TradersRequests())
      if (r.cmd.rfind(GetParam().cmd, 0) == 0) out.push_back(r.cmd.substr(4));
    return out;
  }
  // Gives an empty text when nothing was sent, since back() on an empty vector is undefined.
  AnsiString Last() const { return Queries().empty() ? AnsiString() : Queries().back(); }
  // Turns the names in the step table into buttons. A name that is not listed falls through to the
  // query button, which is how "BtnQueryMarket" is served.
  static TbsSkinButton* ButtonOf(TPagedQueryForm& w, const AnsiString& name) {
    return name == "BtnNextPage" ? w.Paging->BtnNextPage
           : name == "BtnLastPage" ? w.Paging->BtnLastPage
           : name == "BtnGoto"     ? w.Paging->BtnGoto
           : name == "BtnExport"   ? w.BtnExport
                                   : w.QueryButton;
  }
};

TEST_P(TriPartyQueries, RequestsByRolePagesAndGoTo) {
  // Both roles run in one test, each with its own login and its own window.
  for (const char* user : {"zuser", "muser"}) {
    SCOPED_TRACE(user);
    Start(user);
    const bool msj = AnsiString(user) == "muser";
    auto w = Open();
    // isHidden asks for the control's own flag. isVisible would be false for a control in a window
    // that has not been shown, whatever the role.
    EXPECT_EQ(w->Conditions->Control("NAME_COMPANY")->isHidden(), GetParam().counterparty ? msj : !msj);
    if (GetParam().counterparty) {
      // Where there is a counterparty, the roles see opposite controls: zuser gets NAME_COMPANY,
      // and muser gets bsZHGSupp in its place.
      EXPECT_EQ(w->Conditions->Control("bsZHGSupp")->isHidden(), !msj);
    }
    // The steps build on each other: a query goes to page 1, the next-page button to 2, the go-to
    // to 3. With 30 rows to a page, 61 rows make three pages, the last with a single row.
    // BtnLastPage is live on pages 2 and 3, as it leads back.
    struct Step {
      int rows;
      const char *button, *page, *count, *label;
      bool last, next;
    } steps[] = {{0, "BtnQueryMarket", "1", "查询到0条记录", "第1页/共0页", false, false},
                 {61, "BtnQueryMarket", "1", "查询到61条记录", "第1页/共3页", false, true},
                 {61, "BtnNextPage", "2", "查询到61条记录", "第2页/共3页", true, true},
                 {61, "BtnGoto", "3", "查询到61条记录", "第3页/共3页", true, false},
                 {61, "BtnQueryMarket", "1", "查询到61条记录", "第1页/共3页", false, true}};
    for (const Step& s : steps) {
      SCOPED_TRACE(s.button);
      Rows(s.rows);
      // The 3 is typed before each step, but only the go-to may use it; the other steps must
      // request page 1 or 2 in spite of it.
      w->Paging->EdPageNumber->SetText("3");
      EXPECT_TRUE(traderinput::Click(ButtonOf(*w, s.button)));
      AnsiString expected = msj ? GetParam().msj : GetParam().own;
      // The page is the first character of the default request, so swapping that one character
      // gives the request for another page: "1~30~..." becomes "2~30~...".
      expected.replace(0, 1, s.page);
      EXPECT_EQ(Last(), expected);
      EXPECT_EQ(w->Paging->RecordsCount->Caption(), s.count);
      EXPECT_EQ(w->Paging->LabelPage->Caption(), s.label);
      EXPECT_EQ(w->Paging->BtnLastPage->isEnabled(), s.last);
      EXPECT_EQ(w->Paging->BtnNextPage->isEnabled(), s.next);
    }
    // Go-to refusals send nothing.
    const size_t sent = Queries().size();
    // The steps left 61 rows and three pages, hence the range 1 to 3 in the message. A number out
    // of range and a text that is no page number get different messages; a leading blank is not
    // trimmed but refused.
    struct Goto {
      const char *typed, *message;
    } gotos[] = {{"4", "页码范围在1--3之间，请重新输入！"}, {"0", "页码范围在1--3之间，请重新输入！"},
                 {" 2", "页码输入不合法，请重新输入"},       {"2a", "页码输入不合法，请重新输入"},
                 {"", "页码输入不合法，请重新输入"}};
    for (const Goto& g : gotos) {
      w->Paging->EdPageNumber->SetText(g.typed);
      EXPECT_EQ(Refusal([&] { EXPECT_TRUE(traderinput::Click(w->Paging->BtnGoto)); }), g.message) << g.typed;
    }
    EXPECT_EQ(Queries().size(), sent);
  }
}

TEST_P(TriPartyQueries, ChosenParticipantsGoByTheirIds) {
  if (!GetParam().counterparty) {
    // The intention quotes: role M chooses any participant.
    Start("muser");
    auto w = Open();
    TbsSkinComboBox* c = w->Conditions->Combo("NAME_COMPANY");
    // The entries of the list read "[103]" followed by the participant's name; the test builds the
    // same text from the scenario to find the place.
    c->SetItemIndex(c->Items.IndexOf("[103]" + sim->scenario().FindParticipant("103")->name));
    EXPECT_TRUE(traderinput::Click(w->QueryButton));
    // The third field, empty by default for role M, now carries the bare id without brackets or
    // name.
    EXPECT_EQ(Last(), "1~30~103~0~20240101~20240131~");
    return;
  }
  // Cuts the seven characters "1~30~~~" off the default request: page, size and the two empty
  // participant fields. What remains is appended behind the chosen ids.
  const AnsiString tail = AnsiString(GetParam().own).substr(AnsiString("1~30~~~").size());
  auto choose = [&](TPagedQueryForm& w, const char* combo, const char* id) {
    TbsSkinComboBox* c = w.Conditions->Combo(combo);
    c->SetItemIndex(c->Items.IndexOf("[" + AnsiString(id) + "]" + sim->scenario().FindParticipant(id)->name));
    // A text that is not in the list gives -1, and 0 is the first entry; either would mean that no
    // participant was chosen.
    ASSERT_GT(c->ItemIndex(), 0);
  };
  {
    // The inner block ends the life of zuser's window before muser logs in below.
    auto w = Open();  // zuser: the counterparty in both sides
    choose(*w, "NAME_COMPANY", "102");
    EXPECT_TRUE(traderinput::Click(w->QueryButton));
    EXPECT_EQ(Last(), "1~30~102~102~" + tail);
  }
  Start("muser");
  auto w = Open();
  choose(*w, "bsZHGSupp", "101");
  EXPECT_TRUE(traderinput::Click(w->QueryButton));
  // Role M names one side at a time, so the id stands in the first participant field and the
  // second stays empty, where zuser's choice filled both.
  EXPECT_EQ(Last(), "1~30~101~~" + tail);
}

TEST_P(TriPartyQueries, ExportWritesEveryRowWithCaptions) {
  // One row more than a page holds, so an export that wrote just the rows on screen would come out
  // one short.
  Rows(31);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Keeps the export from opening the finished file in another program. The previous opener is
  // kept and put back after the click.
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  auto w = Open();
  // A save dialog that answers with a preset path. The window's SaveDialog1 takes ownership of it,
  // so it is not deleted here.
  auto* dialog = new PresetDialog;
  dialog->answer = ToGbk(dir.path()) + "/all";
  w->SaveDialog1.reset(dialog);
  EXPECT_TRUE(traderinput::Click(w->QueryButton));
  (*boxes)->Clear();
  EXPECT_TRUE(traderinput::Click(w->BtnExport));
  SetFileOpener(old);
  EXPECT_EQ(LastBox(), "导出成功!");
  // The export asks again from page 1 with a size of 5000 and does not reuse the page that is
  // loaded; the next check shows that the grid still holds its 30 rows.
  EXPECT_EQ(Last().substr(0, 7), "1~5000~");
  EXPECT_EQ(w->Grid->ShownCount, 30);
  // The path was given without an ending, and the file is found as "all.csv". It is opened as
  // binary so that the bytes are read unchanged.
  std::ifstream in(dir.filePath(QStringLiteral("all.csv")).toStdString(), std::ios::binary);
  std::stringstream csv;
  csv << in.rdbuf();
  const AnsiString text = csv.str();
  // One line of captions and 31 rows, each closed by a line break.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 32);
  // The code columns go out as their captions.
  const AnsiString cmd = GetParam().cmd;
  // The column that shows the translation differs: the deals have their TYPE "1", the settlements
  // the result " 0000 " that reads as success, and the other tables DIR "B".
  const AnsiString caption = cmd == "3157"   ? BaseData().GetCaption("SFHG_TRADE_TYPE", "1", "?")
                             : cmd == "3165" ? AnsiString("成功")
                                             : AnsiString("正回购");
  EXPECT_NE(text.find(caption), AnsiString::npos) << text.substr(0, 400);
  EXPECT_EQ(text.find("~"), AnsiString::npos);
}

// The name of the table row becomes the suffix of the test name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(All, TriPartyQueries, ::testing::ValuesIn(kTripartyQueryWindows),
                         [](const ::testing::TestParamInfo<TripartyQueryWindow>& i) { return std::string(i.param.name); });

class TriPartyQueryWindows : public RepoTest {
 protected:
  void TearDown() override {
    delete WindowManager;
    WindowManager = nullptr;
    RepoTest::TearDown();
  }
};

TEST_F(TriPartyQueryWindows, IntentionStatusesLeaveOutTheFourthAndFifthAndShowCaptions) {
  TSFIntentionQuoteQuery w;
  TbsSkinComboBox* status = w.Conditions->Combo("STATUS");
  EXPECT_EQ(status->Items.Strings(), (std::vector<AnsiString>{"待确认", "已确认", "已拒绝"}));
  w.Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 1));
  EXPECT_TRUE(traderinput::Click(w.QueryButton));
  ASSERT_FALSE(w.Grid->IsEmpty());
  const int row = w.Grid->FirstDataRow;
  // Columns 4 and 13 hold DIR and STATUS, the same places as in the query's column list; the raw
  // codes there are "B" and "0".
  EXPECT_EQ(FromGbk(w.Grid->GetCell(4, row)), u"正回购");
  EXPECT_EQ(FromGbk(w.Grid->GetCell(13, row)), u"待确认");
  // Dates in the wrong order send nothing.
  w.Conditions->Date("DATE_END")->SetDate(QDate(2024, 2, 1));
  // The start is moved past an end that was set just before, 1 March against 1 February, so the
  // order of the dates is the one thing wrong with the query.
  w.Conditions->Date("DATE_START")->SetDate(QDate(2024, 3, 1));
  EXPECT_EQ(Refusal([&] { EXPECT_TRUE(traderinput::Click(w.QueryButton)); }), "结束日期不能早于开始日期");
}

TEST_F(TriPartyQueryWindows, ExchangeAndTopUpChooseTheirBonds) {
  // With the old bond chosen, its code stands in the field before the new one. The top-up has no
  // old bond: the field stays in the request but is empty.
  struct Case {
    bool exchange;
    const char* request;  // after the command number, with 102101 as the new bond
  } cases[] = {{true, "1~30~~~019101~102101~0~20240101~20240131~"}, {false, "1~30~~~~102101~0~20240101~20240131~"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    std::unique_ptr<TSFSidesQuery> w(c.exchange ? static_cast<TSFSidesQuery*>(new TSFExchangeQuoteQuery())
                                                : static_cast<TSFSidesQuery*>(new TSFPatchQuoteQuery()));
    TbsSkinComboBox *old = w->Conditions->Combo("BOND_ID"), *fresh = w->Conditions->Combo("NewBondID");
    // Both lists are filled alike, even in the top-up window, where the old bond's list is hidden.
    EXPECT_EQ(fresh->Items.Strings(), old->Items.Strings());
    EXPECT_EQ(fresh->Items[0], "全部证券");
    EXPECT_EQ(old->isHidden(), !c.exchange);
    EXPECT_EQ(w->Conditions->Control("STATUS")->isHidden(), !c.exchange);
    if (c.exchange) old->SetItemIndex(old->Items.IndexOf("019101"));
    fresh->SetItemIndex(fresh->Items.IndexOf("102101"));
    w->Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 1));
    w->Conditions->Date("DATE_END")->SetDate(QDate(2024, 1, 31));
    EXPECT_TRUE(traderinput::Click(w->QueryButton));
    // Later matches overwrite earlier ones, so the last request of this command is the one
    // compared.
    AnsiString request;
    for (const auto& r : sim->TradersRequests())
      if (r.cmd.rfind(c.exchange ? "3154" : "3156", 0) == 0) request = r.cmd.substr(4);
    EXPECT_EQ(request, c.request);
  }
}

// The tri-party queries of zuser's terminal, opened from the menu and driven with the mouse
// and the keys.
class TriPartyQueryTerminal : public RepoTerminalTest {
 protected:
  void SetUp() override {
    // The terminal of the base fixture has to stand before the login can be typed into it.
    RepoTerminalTest::SetUp();
    LogIn();
  }
  // A date typed into a condition.
  static void TypeDay(QDateEdit* field, const QDate& day) {
    // An assertion in a helper ends the helper and not the test that called it; the test goes on,
    // marked as failed.
    ASSERT_TRUE(traderinput::Activate(field));
    ASSERT_TRUE(traderinput::TypeDate(field, day));
  }
  // The last request of a command, without its number.
  AnsiString LastRequest(const char* cmd) const {
    // Stays empty when the command was not sent, so a comparison with an expected request fails
    // instead of reading a stale one.
    AnsiString last;
    for (const auto& r : sim->TradersRequests())
      if (r.cmd.rfind(cmd, 0) == 0) last = r.cmd.substr(4);
    return last;
  }
  // The double click on the grid's row of key.
  static void DoubleClickKey(TXMLGrid* grid, const AnsiString& key) {
    // Rows are found by key and not by position, so the order in which the grid lists them does
    // not matter. A key that is missing stops here, before a click on a wrong row.
    const int row = gridinput::RowOfKey(grid, key);
    ASSERT_GE(row, grid->FirstDataRow) << key;
    // The click goes to the first shown column, as a hidden one offers no cell to hit.
    gridinput::DoubleClickCell(grid, gridinput::FirstShownColumn(grid), row);
  }
  // A double click on the surface of a grid that holds no row yet.
  static void DoubleClickEmpty(TXMLGrid* grid) {
    ASSERT_TRUE(grid->IsEmpty());
    // With no row there is no cell to aim at, so the clicks go to a fixed point of the viewport,
    // first a single one and then the double click, as a mouse would send them.
    QWidget* view = grid->InnerGrid->viewport();
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(20, 10));
  }
};

// The hidden security category of the exchange, top-up and settlement result queries holds the
// categories of the base data, on the first. Another category rebuilds the bond lists on
// "全部证券" with the same securities (every one but agreement repo): the category narrows
// nothing, and the request is what it was.
TEST_F(TriPartyQueryTerminal, TheHiddenCategoryRebuildsTheBondListsWithoutNarrowingThem) {
  struct Case {
    const char *cmd, *code;
  } cases[] = {{"3154", "SFEXCHANGEQUERY"}, {"3156", "SFPATCHQUERY"}, {"3165", "SFDUPLESETTLEQUERY"}};
  // The codes whose third field is "05" in the scenario. They are collected here so that the bond
  // lists can be checked for their absence.
  std::set<AnsiString> agreementRepo;
  for (const auto& sec : sim->scenario().securities)
    if (sec.size() > 2 && sec[2] == "05") agreementRepo.insert(sec[0]);
  // Without one such security in the scenario the check for their absence would pass without
  // proving anything.
  ASSERT_FALSE(agreementRepo.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmd);
    auto* w = Open<TSFSidesQuery>(c.code);
    ASSERT_NE(w, nullptr);
    TbsSkinComboBox* category = w->Conditions->Combo("BOND_TYPE");
    ASSERT_NE(category, nullptr);
    EXPECT_FALSE(category->isVisible());
    EXPECT_FALSE(w->Conditions->Label("BOND_TYPE")->isVisible());
    // A second combo filled from the same dictionary serves as the yardstick, so the test does not
    // repeat the categories by hand.
    TbsSkinComboBox scratch(nullptr, "scratch");
    FillComboFromDictionary(&scratch, "REPORT_BOND_TYPE");
    EXPECT_EQ(category->Items.Strings(), scratch.Items.Strings());
    ASSERT_GT(category->count(), 2);
    EXPECT_EQ(category->ItemIndex(), 0);
    TbsSkinComboBox* bonds = w->Conditions->Combo("BOND_ID");
    // A copy of the list as it was on opening; each rebuilt list is compared with it.
    const std::vector<AnsiString> all = bonds->Items.Strings();
    ASSERT_GT(all.size(), 2u);
    EXPECT_EQ(all.front(), "全部证券");
    for (const AnsiString& code : all) EXPECT_FALSE(agreementRepo.count(code)) << code;
    auto request = [&] {
      EXPECT_TRUE(traderinput::Click(w->QueryButton));
      return LastRequest(c.cmd);
    };
    // Taken before a bond is chosen, so it is the request with the first entry in the lists, the
    // state the rebuilding must lead back to.
    const AnsiString before = request();
    // Moves the choice off the first entry, so that the return to 0 can be seen. It is skipped
    // where the list is hidden and cannot be clicked.
    if (bonds->isVisible()) ASSERT_TRUE(traderinput::ChooseRowInBox(bonds, 1));
    // The category is hidden from the trader: set by hand, for what it does to the bond lists.
    for (int i = 1; i < category->count(); ++i) {
      category->SetItemIndex(i);
      EXPECT_EQ(bonds->Items.Strings(), all) << category->Text();
      EXPECT_EQ(bonds->ItemIndex(), 0);
      // The lookup is tested because not each of the three windows has a list for a new bond.
      if (TbsSkinComboBox* incoming = w->Conditions->Combo("NewBondID")) {
        EXPECT_EQ(incoming->Items.Strings(), all);
        EXPECT_EQ(incoming->ItemIndex(), 0);
      }
    }
    EXPECT_EQ(request(), before);
  }
}

TEST_F(TriPartyQueryTerminal, SettlementTypesResultsAndTheCollateralView) {
  // The codes are fixed numbers and do not follow the order of the list; "全部" is sent as "0".
  EXPECT_EQ(TSFDupleSettleQueryForm::TypeCode("全部"), "0");
  EXPECT_EQ(TSFDupleSettleQueryForm::TypeCode("指定对手方"), "23");
  EXPECT_EQ(TSFDupleSettleQueryForm::TypeCode("到期购回"), "26");
  EXPECT_EQ(TSFDupleSettleQueryForm::TypeCode("到期续做"), "28");
  EXPECT_EQ(TSFDupleSettleQueryForm::TypeCode("提前终止"), "30");
  const char* columns = kSettleColumns;
  const char* row = kSettleRow;
  // Three settlements that differ in result and bonds: " 0000 " with blanks around it, "0001" with
  // a reason, and an empty result. The mark {N} is not replaced here; the rows are told apart by
  // S1 to S3 and by their DUP of 1 to 3.
  sim->SetTable("sfsettleresults",
                AnsiString(columns) + "\n" + row + "~ 0000 ~~019101,1000*102101, 500 *~S1~~~1~019101~101~102~\n" + row +
                    "~0001~资金不足~019101,1000*~S2~~~2~019101~101~102~\n" + row + "~~~~S3~~~3~019101~101~102~\n");
  auto* w = Open<TSFDupleSettleQueryForm>(TSFDupleSettleQueryForm::Key.c_str());
  ASSERT_NE(w, nullptr);
  // A double click on the grid before the query opens nothing and asks nothing.
  EXPECT_EQ(Refusal([&] { DoubleClickEmpty(w->Grid); }), "");
  EXPECT_EQ(Window<TSFDupleSettleView>(TSFDupleSettleView::Key), nullptr);
  TbsSkinComboBox* type = w->Conditions->Combo("bsType");
  EXPECT_EQ(type->Text(), "全部");
  ASSERT_TRUE(traderinput::ChooseInBox(type, "到期购回"));
  ASSERT_TRUE(traderinput::Click(w->QueryButton));
  ASSERT_EQ(w->Grid->RowCount() - w->Grid->FirstDataRow, 3);
  std::map<AnsiString, AnsiString> results;
  // Column 27 holds the settlement number and column 24 the result. Keying the map by the number
  // makes the check independent of the row order.
  for (int r = w->Grid->FirstDataRow; r < w->Grid->RowCount(); ++r)
    results[w->Grid->GetCell(27, r)] = w->Grid->GetCell(24, r);
  // The blanks around "0000" do not matter, and an empty result counts as a failure just like an
  // error code.
  EXPECT_EQ(results, (std::map<AnsiString, AnsiString>{{"S1", "成功"}, {"S2", "失败"}, {"S3", "失败"}}));

  DoubleClickKey(w->Grid, "1");
  auto* view = Window<TSFDupleSettleView>(TSFDupleSettleView::Key);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Caption(), "三方回购交收明细");
  EXPECT_EQ(view->Name->Text(), "东方证券交易商");
  EXPECT_EQ(view->SettleNo->Text(), "S1");
  EXPECT_EQ(view->DEAL_DATE->Date(), QDate(2024, 1, 3));
  // "019101,1000*102101, 500 *" holds two bonds; the "*" closes each one, and what follows the
  // last "*" is empty and makes no row.
  ASSERT_EQ(view->XMLGrid1->RowCount() - view->XMLGrid1->FirstDataRow, 2);
  const int first = StrToInt(view->XMLGrid1->GetCell(3, view->XMLGrid1->FirstDataRow));
  // The view opened in front, so the query window is made active again before the mouse goes back
  // to its grid.
  w->activateWindow();
  DoubleClickKey(w->Grid, "2");
  // The pointer from the first double click is used again: the second one must load the same view
  // anew and not open another.
  EXPECT_EQ(view->SettleNo->Text(), "S2");
  ASSERT_EQ(view->XMLGrid1->RowCount() - view->XMLGrid1->FirstDataRow, 1);
  // The two bonds of the first load took two numbers, and the count runs on, so the single bond of
  // the second load gets first + 2.
  EXPECT_EQ(StrToInt(view->XMLGrid1->GetCell(3, view->XMLGrid1->FirstDataRow)), first + 2);
  // A date that does not convert leaves no mixed result.
  EXPECT_ANY_THROW(view->LoadRecord("<Record DATE=\"2024-13-40\" SETTLE_NO=\"S9\" BOND_NUM=\"019101,1*\"/>"));
  // Neither the "S2" shown before nor the "S9" of the bad record may remain: after month 13 has
  // thrown, the fields and the grid must be empty.
  EXPECT_EQ(view->SettleNo->Text(), "");
  EXPECT_TRUE(view->XMLGrid1->IsEmpty());
  // The default request of an ordinary user: both sides, the bond and the deal number empty.
  const AnsiString request = LastRequest("3165");
  // Fields count from one here: page, size, four empty ones, two dates, and then the type chosen
  // above as the ninth.
  EXPECT_EQ(GetNthField(request, "~", 9), "26");
  EXPECT_EQ(request.substr(0, 9), "1~30~~~~~");
}

TEST_F(TriPartyQueryTerminal, ADoubleClickShowsThePledgedBondsOfTheRowSelected) {
  auto* w = Open<TSFFirstBuyQuoteQuery>(TSFFirstBuyQuoteQuery::Key.c_str());
  ASSERT_NE(w, nullptr);
  // Before the query a double click opens nothing.
  DoubleClickEmpty(w->Grid);
  EXPECT_EQ(Window<TSFPPForm>(TSFPPForm::Key), nullptr);
  TypeDay(w->Conditions->Date("DATE_START"), QDate(2024, 1, 1));
  ASSERT_TRUE(traderinput::ChooseRowInBox(w->Conditions->Combo("STATUS"), 0));
  ASSERT_TRUE(traderinput::Click(w->QueryButton));
  ASSERT_FALSE(w->Grid->IsEmpty());
  // The settlement choice and the direction show their captions.
  EXPECT_TRUE(FromGbk(w->Grid->GetCell(9, w->Grid->FirstDataRow)) == u"是" ||
              FromGbk(w->Grid->GetCell(9, w->Grid->FirstDataRow)) == u"否");
  // Clicks row after row until the bonds of the selected one split at "*" into more than two
  // fields, then stops. The click itself must set SelectedBonds. If no such row exists, -1 fails
  // the assertion below.
  int chosen = -1;
  for (int r = w->Grid->FirstDataRow; r < w->Grid->RowCount() && chosen < 0; ++r) {
    gridinput::ClickRow(w->Grid, r);
    if (CountFields(w->SelectedBonds, "*") > 2) chosen = r;
  }
  ASSERT_GE(chosen, w->Grid->FirstDataRow);
  ASSERT_NE(w->SelectedBonds.find('*'), AnsiString::npos);
  // Double-clicks the same row that the search left selected, so that the view opens with the
  // bonds just examined.
  gridinput::DoubleClickCell(w->Grid, gridinput::FirstShownColumn(w->Grid), chosen);
  auto* view = Window<TSFPPForm>(TSFPPForm::Key);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->XMLGrid1->IsEmpty());
  EXPECT_EQ(view->XMLGrid1->GetCell(1, view->XMLGrid1->FirstDataRow), "019101");
  // The pointer over a non-empty interest becomes the hand, and stays so.
  int interest = -1;
  // Looks the column up by its field name and then maps it to its place in the grid, so a change
  // in the order of the columns does not break the test.
  for (int c = 0; c < w->Grid->Columns().Count(); ++c)
    if (w->Grid->Columns().GetItem(c)->FieldName == "INTEREST") interest = w->Grid->GridColumnOf(c);
  ASSERT_GT(interest, 0);
  gridinput::PointAt(w->Grid, interest, w->Grid->FirstDataRow);
  // Moves the pointer away to a title; the hand must remain even though it no longer stands over
  // the interest.
  gridinput::PointAtTitle(w->Grid, 1);
  EXPECT_TRUE(w->HandCursor());
}

TEST_F(TriPartyQueryWindows, ThePledgedBondViewNumbersItsRowsOnAcrossLoads) {
  TSFPPForm view;
  // Bonds are closed by "*" and their fields parted by backquotes. Blanks around a code or a name
  // are dropped, the second bond lacks its last fields, and the tail has no closing "*" and so
  // gives no row.
  view.LoadBonds(" 019101 ` 24国债11 `1000`101.5`913500.00*102101`24企业债01`500*tail`x`1 ");
  TXMLGrid* g = view.XMLGrid1;
  ASSERT_EQ(g->RowCount() - g->FirstDataRow, 2);
  const int first = StrToInt(g->GetCell(6, g->FirstDataRow));
  EXPECT_EQ(g->GetCell(1, g->FirstDataRow), "019101");
  EXPECT_EQ(g->GetCell(2, g->FirstDataRow), "24国债11");
  EXPECT_EQ(g->GetCell(3, g->FirstDataRow + 1), "500");
  EXPECT_EQ(g->GetCell(4, g->FirstDataRow + 1), "");
  // Column 6 is the running number; the test measures it from the first row, as the count need not
  // begin at 1.
  EXPECT_EQ(StrToInt(g->GetCell(6, g->FirstDataRow + 1)), first + 1);
  view.LoadBonds("019101`24国债11`1000`101.5`913500.00*");
  ASSERT_EQ(g->RowCount() - g->FirstDataRow, 1);
  // The new load replaces the two rows but does not start the count again, so its bond takes the
  // next number, first + 2.
  EXPECT_EQ(StrToInt(g->GetCell(6, g->FirstDataRow)), first + 2);
  // A text without a "*" holds no complete bond and empties the grid instead of leaving the rows
  // of the load before.
  view.LoadBonds("no bonds");
  EXPECT_TRUE(g->IsEmpty());
}

TEST_F(TriPartyQueryTerminal, DealNumberCheckedWhenLeft) {
  auto* w = Open<TSFNegoHGQueryForm>(TSFNegoHGQueryForm::Key.c_str());
  ASSERT_NE(w, nullptr);
  // What stays in the field after it is left. A single "0" is kept, while "00" is refused as not
  // above zero. A refused text is cleared, and "1.5" and "ab" get the message for something that
  // is no whole number.
  struct Case {
    const char *typed, *kept, *message;
  } cases[] = {{"", "", ""},
               {"0", "0", ""},
               {"12", "12", ""},
               {"00", "", "成交编号必须大于零！"},
               {"-5", "", "成交编号必须大于零！"},
               {"1.5", "", "成交编号不正确"},
               {"ab", "", "成交编号不正确"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    (*quiet)->Clear();
    // The check runs when the field loses the focus, so the text has to be typed and the field
    // left; setting the text would not do.
    traderinput::TypeAndLeave(w->edtExceNo, c.typed);
    EXPECT_EQ(w->edtExceNo->Text(), c.kept);
    EXPECT_EQ(LastBox(), c.message);
  }
  // The last case cleared the field, so the zero is typed again before the query.
  traderinput::TypeAndLeave(w->edtExceNo, "0");
  TypeDay(w->Conditions->Date("DATE_START"), QDate(2024, 1, 1));
  ASSERT_TRUE(traderinput::Click(w->QueryButton));
  // The sixth field is the deal number. The zero goes out as typed and is not turned into an empty
  // field.
  EXPECT_EQ(GetNthField(LastRequest("3157"), "~", 6), "0");
}

}  // namespace

#undef kCollateralColumns
#undef kCollateralRow
#undef kSettleColumns
#undef kSettleRow
