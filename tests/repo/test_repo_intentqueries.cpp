// The agreement repo intention query (XYHGINTENTQUERY, 3118) and deal query (TPSHGCJJLCX and
// EXCEQUERY, 3128) against the simulator: the request by role, paging by 30, the go-to checks,
// the date order, the code captions and the export of every page.
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "BaseData.h"
#include "Frmhgintentionquotequery.h"
#include "PresetDialog.h"
#include "XmlGrid.h"
#include "frmNegoHGQueryForm.h"
#include "gbk.h"
#include "repo_fixture.h"
#include "trader_input.h"

namespace {

// One paged window of the two: how to make it, its command, and n rows of its table for the
// participants 101 (repo side) and 102 on 2024-01-03.
struct Window {
  // Becomes the suffix of the test's name, so it must be unique in kWindows and hold only letters,
  // digits or underscores, as GoogleTest demands.
  const char* name;
  std::function<TPagedQueryForm*()> create;
  // The four digits every request of the window starts with. The page number follows directly:
  // 31181 asks for page 1 of 3118, 31182 for page 2.
  const char* command;
  std::function<void(exsim::Server&, int)> rows;
  // Compared whole with the request sent. For Intentions the ordinary user has no participant box,
  // nothing is chosen and the request carries 101, so both its strings are equal.
  const char* ownRequest;  // participant 102 chosen by an ordinary user, January
  const char* mRequest;    // participant 101 chosen on the first side by role M
  // For Intentions it is the direction, stored as S; for Deals the type, stored as 1. The rows
  // below must keep these codes for the caption to match.
  int codeColumn;          // a column shown through its code table
  const char* caption;
  // The refusal of a start date after the end date; the two windows word it differently.
  const char* dateOrder;
};

// The rows differ only in their number, 50000 upwards. Each call replaces the table, and n = 0
// leaves the header alone, which is the empty result.
void Intentions(exsim::Server& sim, int n) {
  AnsiString text =
      "HG_ORDERNO~HG_DAY~HG_TIME~DIR~HG_TERM~HG_BOND~HG_BOND_NAME~HG_RATE~HG_CAPITAL~HG_NUM~HG_RATIO~HG_FRISTJE~"
      "HG_FIRSTDATE~HG_ENDDATE~HG_BEGINDATE~HG_SUPP_NAME~HG_TRADER_CODE~HG_STATUS~HG_MEMO~PARTICIPANT~DAY\n";
  for (int i = 0; i < n; ++i)
    text += std::to_string(50000 + i) + "~2024-01-03~09:00:00~S~7~019001~国债~3~100000~100~80~80000~2024-01-03~"
            "2024-01-10~2024-01-10~甲~T10101~0~~101~20240103\n";
  sim.SetTable("repointentions", text);
}

// The amounts agree with each other: 80 % of 100000 is 80000, 7 days of 3 % on it over 365 is
// 46.03, and the two add up to 80046.03.
void Deals(exsim::Server& sim, int n) {
  AnsiString text =
      "TYPE~EXCENO~DATE~TIME~RATE~DATELIMIT~HGEND_DATE~HG_FIRSTDATE~HG_BEGINDATE~BOND~BOND_NAME~STOCK_NUM~STOCK_SUM~"
      "SJRATIO~FIRST_SUM~BQJSLX~DQJS_SUM~ZHGSUPPNAME~ZHGTRADER~ZHGACCOUNT~ZHGPBU~YHGSUPPNAME~YHGTRADER~YHGACCOUNT~"
      "YHGPBU~HG_ACTUAL_DATE~MEMO~ACCOUNTNAME~RESULT~CAPTION\n";
  for (int i = 0; i < n; ++i)
    text += "1~" + std::to_string(60000 + i) + "~2024-01-03~10:00:00~3~7~2024-01-10~2024-01-03~2024-01-10~019001~国债~"
            "100~100000~80~80000~46.03~80046.03~甲~T10101~A101000001~11001~乙~T10201~B102000001~12001~7~~账户~成功~\n";
  sim.SetTable("repodeals", text);
}

const Window kWindows[] = {
    {"Intentions", [] { return new THGIntentionQuoteQuery(); }, "3118", Intentions,
     "31181~30~101~~0~20240101~20240131~", "31181~30~101~~0~20240101~20240131~", 4, "逆回购",
     "结束日期不能早于开始日期"},
    {"Deals", [] { return new TNegoHGQueryForm(); }, "3128", Deals, "31281~30~102~102~~~20240101~20240131~0~",
     "31281~30~101~~~~20240101~20240131~0~", 1, "协议回购首期", "结束日期不能早于起始日期"},
};

class RepoPagedQueries : public RepoTest, public ::testing::WithParamInterface<Window> {
 protected:
  const Window& W() const { return GetParam(); }
  // The caller owns the window. The dates are fixed because the expected requests spell out
  // 20240101 and 20240131; a test that changes the role must do so before this call.
  std::unique_ptr<TPagedQueryForm> Open() {
    std::unique_ptr<TPagedQueryForm> w(W().create());
    w->Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 1));
    w->Conditions->Date("DATE_END")->SetDate(QDate(2024, 1, 31));
    return w;
  }
  // Items read "[id]name". A missing item gives -1 and the first item gives 0, and both fail here.
  // The id must exist in the scenario, as its participant is dereferenced. A failed ASSERT leaves
  // only this helper, and the test goes on.
  void Choose(TPagedQueryForm& w, const char* combo, const char* id) {
    TbsSkinComboBox* box = w.Conditions->Combo(combo);
    box->SetItemIndex(box->Items.IndexOf("[" + AnsiString(id) + "]" + sim->scenario().FindParticipant(id)->name));
    ASSERT_GT(box->ItemIndex(), 0) << combo;
  }
  // Any name other than the three compared here means the go-to button.
  void Click(TPagedQueryForm& w, const char* button) {
    TbsSkinButton* b = AnsiString(button) == "BtnQueryMarket" ? w.QueryButton
                       : AnsiString(button) == "BtnNextPage"  ? w.Paging->BtnNextPage
                       : AnsiString(button) == "BtnExport"    ? w.BtnExport
                                                              : w.Paging->BtnGoto;
    EXPECT_TRUE(traderinput::Click(b));
  }
  // Keeps only requests that start with the window's command, in the order recorded, so other
  // traffic of the terminal does not disturb the counts.
  std::vector<AnsiString> Queries() const {
    std::vector<AnsiString> out;
    for (const auto& r : sim->TradersRequests())
      if (r.cmd.rfind(W().command, 0) == 0) out.push_back(r.cmd);
    return out;
  }
  AnsiString LastQuery() const { return Queries().empty() ? AnsiString() : Queries().back(); }
};

TEST_P(RepoPagedQueries, AnOrdinaryUserPagesByThirty) {
  auto w = Open();
  EXPECT_EQ(w->Paging->LabelPage->Caption(), "第1页/共0页");
  EXPECT_FALSE(w->Paging->BtnNextPage->isEnabled());
  EXPECT_TRUE(w->Conditions->Control("BOND_TYPE")->isHidden());
  if (W().command == AnsiString("3128")) {
    EXPECT_TRUE(w->Conditions->Control("bsZHGSupp")->isHidden());
    EXPECT_FALSE(w->Conditions->Control("edtExceNo")->isHidden());
    Choose(*w, "NAME_COMPANY", "102");
  } else {
    EXPECT_TRUE(w->Conditions->Control("NAME_COMPANY")->isHidden());
    // The status list lacks the order statuses' 4th and 5th items.
    TbsSkinComboBox* status = w->Conditions->Combo("STATUS");
    EXPECT_EQ(status->count(), 3);
    EXPECT_EQ(status->Items.IndexOf(BaseData().GetCaption("HG_ORDER_STATUS", "3", "")), -1);
  }
  // The edges of a page of 30: 31 rows need a second page, 30 fill exactly one, and none gives
  // zero pages while the label still says page 1.
  struct Case {
    int rows;
    const char *count, *page;
    bool next;
  } cases[] = {{31, "查询到31条记录", "第1页/共2页", true}, {30, "查询到30条记录", "第1页/共1页", false},
               {0, "查询到0条记录", "第1页/共0页", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    W().rows(*sim, c.rows);
    Click(*w, "BtnQueryMarket");
    EXPECT_EQ(LastQuery(), W().ownRequest);
    EXPECT_EQ(w->Paging->RecordsCount->Caption(), c.count);
    EXPECT_EQ(w->Paging->LabelPage->Caption(), c.page);
    EXPECT_EQ(w->Paging->BtnNextPage->isEnabled(), c.next);
    // Stays off on page 1 even when a second page exists; it comes on at page 2 below.
    EXPECT_FALSE(w->Paging->BtnLastPage->isEnabled());
  }
  // 61 rows make pages of 30, 30 and 1, so page 2 has a neighbour on both sides.
  W().rows(*sim, 61);
  Click(*w, "BtnQueryMarket");
  EXPECT_EQ(FromGbk(w->Grid->GetCell(W().codeColumn, w->Grid->FirstDataRow)), FromGbk(W().caption));
  // Go-to: bad texts and pages out of range send nothing; page 2 of 3 enables both buttons.
  const size_t sent = Queries().size();
  struct GoTo {
    const char *text, *refusal;
  } gotos[] = {{"", "页码输入不合法，请重新输入"}, {"A1", "页码输入不合法，请重新输入"},
               {"-1", "页码输入不合法，请重新输入"}, {"0", "页码范围在1--3之间，请重新输入！"},
               {"4", "页码范围在1--3之间，请重新输入！"}};
  // The first three texts are refused as no page number, 0 and 4 as numbers outside 1 to 3.
  for (const GoTo& g : gotos) {
    w->Paging->EdPageNumber->SetText(g.text);
    EXPECT_EQ(Refusal([&] { Click(*w, "BtnGoto"); }), g.refusal) << g.text;
  }
  w->Conditions->Date("DATE_START")->SetDate(QDate(2024, 2, 1));
  EXPECT_EQ(Refusal([&] { Click(*w, "BtnQueryMarket"); }), W().dateOrder);
  // Covers all six refusals: the five go-to texts and the reversed dates.
  EXPECT_EQ(Queries().size(), sent);
  // The valid start date returns first, so that the go-to below is judged on its page number
  // alone.
  w->Conditions->Date("DATE_START")->SetDate(QDate(2024, 1, 1));
  w->Paging->EdPageNumber->SetText("2");
  Click(*w, "BtnGoto");
  EXPECT_EQ(LastQuery().substr(0, 8), W().command + AnsiString("2~30"));
  EXPECT_EQ(w->Paging->LabelPage->Caption(), "第2页/共3页");
  EXPECT_TRUE(w->Paging->BtnLastPage->isEnabled());
  EXPECT_TRUE(w->Paging->BtnNextPage->isEnabled());
}

TEST_P(RepoPagedQueries, RoleMChoosesTheParticipants) {
  // The role decides which inputs are shown, so the login comes before the window is made.
  Start("muser");  // role M in the scenario's trader list
  W().rows(*sim, 3);
  auto w = Open();
  if (W().command == AnsiString("3128")) {
    EXPECT_TRUE(w->Conditions->Control("NAME_COMPANY")->isHidden());
    EXPECT_TRUE(w->Conditions->Control("edtExceNo")->isHidden());
    Choose(*w, "bsZHGSupp", "101");
  } else {
    EXPECT_FALSE(w->Conditions->Control("NAME_COMPANY")->isHidden());
    Choose(*w, "NAME_COMPANY", "101");
  }
  Click(*w, "BtnQueryMarket");
  // For Deals only the first side is filled and the second stays empty, where the ordinary user's
  // request carries 102 in both.
  EXPECT_EQ(LastQuery(), W().mRequest);
  EXPECT_EQ(w->Paging->RecordsCount->Caption(), "查询到3条记录");
}

TEST_P(RepoPagedQueries, TheExportFetchesEveryPageAndLeavesThePageShown) {
  W().rows(*sim, 31);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Replaces the opener with one that does nothing, so the exported file starts no outside
  // program; the old one is put back right after the export.
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  auto w = Open();
  if (W().command == AnsiString("3128")) Choose(*w, "NAME_COMPANY", "102");
  auto* dialog = new PresetDialog;
  // The name is given without an extension, and the file is read back below as all.csv.
  dialog->answer = ToGbk(dir.path()) + "/all";
  w->SaveDialog1.reset(dialog);
  Click(*w, "BtnQueryMarket");
  (*boxes)->Clear();
  Click(*w, "BtnExport");
  SetFileOpener(old);
  EXPECT_EQ(LastBox(), "导出成功!");
  // The export sends its own request for page 1 with 5000 rows a page, which holds all 31 records
  // at once.
  EXPECT_EQ(LastQuery().substr(0, 11), W().command + AnsiString("1~5000~"));
  EXPECT_EQ(w->Paging->LabelPage->Caption(), "第1页/共2页");
  EXPECT_EQ(w->Grid->ShownCount, 30);
  QFile csv(dir.filePath(QStringLiteral("all.csv")));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const AnsiString text = csv.readAll().toStdString();
  // One header line and 31 records, so the row beyond the shown page is in the file too.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 32);
  EXPECT_NE(text.find(W().caption), AnsiString::npos);
}

INSTANTIATE_TEST_SUITE_P(Windows, RepoPagedQueries, ::testing::ValuesIn(kWindows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
