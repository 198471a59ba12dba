// The CDX contract windows of a logged-in terminal, opened from its menu: the day's and the
// historical contracts by counterparty with their captions and pop-up, paging with a failed page
// and the export; the long-form confirmation by double-click, filled again from another row and
// refused for a lost date; the deal slip through the recording spreadsheet; the lifecycle
// managers from the history's pop-up; the contract trade query by role. The deal slip's values
// from a record.
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

#include "ExcelPrint.h"
#include "Frmcdxdealquery.h"
#include "Frmcdxlifecyclemanage.h"
#include "Frmcdxnegoquery.h"
#include "Frmcdxnotsettlequery.h"
#include "Messages.h"
#include "PagingBar.h"
#include "PresetDialog.h"
#include "QueryConditions.h"
#include "XmlString.h"
#include "commands.h"
#include "credit_fixture_cdx.h"
#include "fake.h"
#include "frmCDXConfirmViewForm.h"
#include "gbk.h"

#include <algorithm>
#include <map>

namespace {

// Compared as a whole vector with what the pop-up offers, so a missing, added or reordered entry
// fails the test. The lifecycle test below repeats the same three texts beside the window each one
// opens.
const std::vector<AnsiString> kManagers = {"提前终止申报", "信用事件申报", "合约了结"};

// Day, History and Trades open a window by its key, while LongForm only looks up one that a
// double-click has brought up. The tests share the simulator, so they clear its requests and the
// recorded boxes before a step whose effect they count.
class CdxContracts : public CdxTestOn<CreditTerminal> {
 protected:
  // Converts the Qt label to GBK bytes so that it can be compared directly with the string
  // literals of the cases.
  static AnsiString Label(TPagedQueryForm& q) { return ToGbk(q.Paging->LabelPage->text()); }
  TCDXDealQuery* Day() { return Open<TCDXDealQuery>(TCDXDealQuery::Key); }
  TCDXNotSettleQuery* History() { return Open<TCDXNotSettleQuery>(TCDXNotSettleQuery::Key); }
  TCDXNegoQueryForm* Trades() { return Open<TCDXNegoQueryForm>(TCDXNegoQueryForm::Key); }
  // Opens nothing: the result is null while no window is registered under the key, or when the one
  // found is of another class.
  TCDXConfirmViewForm* LongForm() {
    return qobject_cast<TCDXConfirmViewForm*>(WindowManager->GetWindow(TCDXConfirmViewForm::Key));
  }
};

TEST_F(CdxContracts, TheDayAndTheHistoryAskByCounterpartyAndShowCaptions) {
  std::shared_ptr<exsim::KitSettings> kit = exsim::RegisterKitCommands(*sim);
  // Replaces the participant list before a window is opened. 102 and 103 carry the same name on
  // purpose: a choice resolved by name alone would send the same ID for both, and the cases below
  // expect different ones.
  kit->participants = "ALL~全部~N^101~东方证券交易商~M^102~南山银行~N^103~南山银行~N";
  struct Case {
    bool history;
    const char* item;  // the counterparty picked; null the first entry
    // The whole request: 3218, then the page number, the page size of 30, the counterparty's ID in
    // two places, and W for the day or A for the history. An unpicked counterparty leaves both
    // places empty.
    AnsiString cmd;
    // The counterparty totals add up for the day: 22 with 102 and 16 with 103 make the 38 of the
    // unfiltered query.
    int total;
  } cases[] = {
      // the lifecycle states 200001-200005: 101 sides 200001 and 200004 with 102 and 200002 with
      // 103; 200003 is 103's with 102, 200005 was made on an earlier day and has ended
      {false, nullptr, "32181~30~~~0~W~", 38},
      {false, "[102]南山银行", "32181~30~102~102~0~W~", 22},
      {false, "[103]南山银行", "32181~30~103~103~0~W~", 16},  // one name, each its own ID
      {true, nullptr, "32181~30~~~0~A~", 44},
      {true, "[102]南山银行", "32181~30~102~102~0~A~", 26},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmd);
    // The two windows are different classes, so the cast to their common form gives both arms of
    // the conditional one type.
    TCDXDealQueryForm* q = c.history ? static_cast<TCDXDealQueryForm*>(History()) : Day();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Caption(), c.history ? "历史合约查询" : "当日合约查询");
    TbsSkinComboBox* company = q->Conditions->Combo("NAME_COMPANY");
    EXPECT_EQ(company->Items[0], c.history ? "全部交易商" : "全部债券交易参与人");
    // The list's own ALL entry must not appear as a participant; the window's caption for
    // "everyone" stands first instead.
    EXPECT_EQ(company->Items.IndexOf("[ALL]全部"), -1);
    EXPECT_TRUE(q->Grid->IsEmpty());
    // Each side's product question stands before its product fields.
    std::vector<AnsiString> columns;
    for (int col = 0; col < 100; ++col) columns.push_back(FieldOfGridColumn(q->Grid, col));
    for (const char* side : {"B", "S"}) {
      // The two names differ by an underscore: side B looks for BPRODUCT_YN and expects B_PRODUCT
      // right after it.
      auto at = std::find(columns.begin(), columns.end(), AnsiString(side) + "PRODUCT_YN");
      ASSERT_NE(at, columns.end()) << side;
      EXPECT_EQ(*(at + 1), AnsiString(side) + "_PRODUCT");
      // The buyer's question follows CONTRACT and the seller's follows B_TRUST, the end of the
      // buyer's block. The side is wrapped in AnsiString because comparing two char pointers would
      // compare addresses, not text.
      EXPECT_EQ(*(at - 1), side == AnsiString("B") ? "CONTRACT" : "B_TRUST");
    }
    // Without rows the pop-up offers nothing; after the query the same call must give the three
    // managers.
    EXPECT_TRUE(Offered(q->Grid, q->pmBoqPMenu_Com).empty());
    if (c.item) {
      ASSERT_TRUE(traderinput::ChooseInBox(company, c.item));
    }
    // Drops what opening the window and picking the counterparty sent, so the count of one below
    // belongs to this press alone.
    sim->ClearRequests();
    Press(q->QueryButton);
    ASSERT_EQ(Sent(("3218" + c.cmd.substr(4)).c_str()).size(), 1u) << LastBox();
    EXPECT_EQ(q->TotalRecords, c.total);
    // With 30 rows to a page, 38 and 44 records need two pages, while 22, 16 and 26 fit on one.
    EXPECT_EQ(Label(*q), c.total > 30 ? "第1页/共2页" : "第1页/共1页");
    EXPECT_EQ(Offered(q->Grid, q->pmBoqPMenu_Com), kManagers);
    delete q;  // the next case opens it afresh
  }
  // The coded terms as their captions, the flags and the texts as received.
  TCDXDealQuery& q = *Day();
  Press(q.QueryButton);
  const AnsiString r = RowOf(q.Grid, "EXEC_NO", "200004");
  ASSERT_FALSE(r.empty());
  const std::pair<const char*, AnsiString> shown[] = {
      {"PAYWAY", "按季支付"},      {"SETTLE_MODE", "实物结算"}, {"SPRODUCT_YN", "是"},  {"BPRODUCT_YN", "否"},
      {"STATUS", "未结算"},        {"MARK", "正常"},            {"INFORSIDE", "交易双方"}, {"INTERESTPAY", "包含"},
      {"EVENT", "01"},             {"CONTRACT", "履约保障&补充<条款>"}, {"DIR", "S"}};
  // EVENT stays the raw flag string 01, and CONTRACT comes back with its & and angle brackets
  // intact, so the record text must have been escaped when it was built.
  for (const auto& [field, text] : shown) EXPECT_EQ(GetRootAttribute(r, field, ""), text) << field;
  EXPECT_FALSE(GetRootAttribute(r, "NUME", "").empty());
}

TEST_F(CdxContracts, AFailedPageKeepsThePageAndTheExportFetchesEveryPage) {
  TCDXDealQuery& q = *Day();
  Press(q.QueryButton);
  EXPECT_TRUE(q.Paging->BtnNextPage->isEnabled());
  EXPECT_FALSE(q.Paging->BtnLastPage->isEnabled());
  exsim::Fault f;
  // The fault hits one request and is then used up: the next-page press below takes it, and the
  // query and second attempt after it succeed without its being removed.
  f.kind = exsim::Fault::AppError;
  f.path = "QueryServlet";
  f.command = "3218";  // not a query the running terminal sends meanwhile
  f.text = "E:查询失败";
  sim->AddFault(f);
  Press(q.Paging->BtnNextPage);
  // The page number may move only when the page has arrived; otherwise the label and the next
  // request would disagree with the rows on display.
  EXPECT_EQ(q.CurrentPage, 1);
  Press(q.QueryButton);
  Press(q.Paging->BtnNextPage);
  // Both attempts at page 2 count, the failed one too. The 2 after 3218 is the page, so the
  // first-page queries do not match this text.
  EXPECT_EQ(Sent("32182~30~~~0~W~").size(), 2u);
  EXPECT_EQ(q.CurrentPage, 2);
  // The second page holds the remainder, 38 - 30 = 8.
  EXPECT_EQ(q.Grid->ShownCount, 8);
  EXPECT_EQ(Label(q), "第2页/共2页");
  EXPECT_FALSE(q.Paging->BtnNextPage->isEnabled());
  EXPECT_TRUE(q.Paging->BtnLastPage->isEnabled());

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // An opener that does nothing keeps the export from launching a program for the finished file.
  // The former one is put back right after the press, because the setting outlives this window.
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  auto* dialog = new PresetDialog;
  // The name is given without an extension, yet the file is read back as contracts.csv.
  dialog->answer = ToGbk(dir.path()) + "/contracts";
  // reset hands the dialog over to the window, so the test must not delete it.
  q.SaveDialog1.reset(dialog);
  (*boxes)->Clear();
  Press(q.BtnExport);
  SetFileOpener(old);
  EXPECT_EQ(LastBox(), "导出成功!");
  // The export goes through both pages, but the window must still stand on page 2 with its 8 rows.
  EXPECT_EQ(q.CurrentPage, 2);
  EXPECT_EQ(q.Grid->ShownCount, 8);
  QFile csv(dir.filePath(QStringLiteral("contracts.csv")));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  // One header line and 38 records make 39 line ends; an export of the shown page alone would give
  // 9.
  EXPECT_EQ(csv.readAll().count('\n'), 39);
}

TEST_F(CdxContracts, TheLongFormShowsBothSidesAndIsFilledAfreshFromEachRow) {
  TCDXDealQuery& q = *Day();
  TCDXConfirmViewForm* w = OpenLongForm<TCDXConfirmViewForm>(q, "200004");
  ASSERT_NE(w, nullptr);
  // A reference into the window w. It is read again after each later double-click, so those steps
  // first assert that the window is still the same one.
  const TCDXTerms& t = *w->Terms;
  EXPECT_EQ(ToGbk(t.tabText(1)), "交易双方基本信息");
  // The self boxes take the buyer, 102, and the oppo boxes the seller, 101, although the row's DIR
  // is S: the sides follow the contract, not the terminal's own participant.
  const std::pair<QWidget*, AnsiString> texts[] = {
      {t.bsSkinEdit1, "东方证券交易商"}, {t.bsSkinEdit2, "南山银行"},      {t.edtSelf, "南山银行"},
      {t.edtOppo, "东方证券交易商"},     {t.edtCompany, "102"},            {t.COMPANY, "101"},
      {t.edtUserName, "王五"},           {t.edtOppUserName, "李四"},       {t.oppACCOUNTID, "A101000001"},
      {t.oppProduct, "南山稳健1号"},     {t.edtPayMode, "按季支付"},       {t.StdSettleMode, "实物结算"},
      {t.edtReferenceBody, "民营企业信用指数S3V1"}, {t.memo, "履约保障&补充<条款>"}, {t.edtLimit, "30"},
      {t.edtPublicInform, "交易双方"}};
  // The edits, memos and combo boxes are reached through three separate base classes, so each is
  // tried in turn. Any other widget gives "?", which matches no expected text and fails the
  // comparison.
  auto textOf = [](QWidget* c) -> AnsiString {
    if (auto* e = dynamic_cast<TCustomEdit*>(c)) return e->Text();
    if (auto* m = dynamic_cast<TCustomMemo*>(c)) return m->Text();
    if (auto* b = dynamic_cast<TCustomComboBox*>(c)) return b->Text();
    return "?";
  };
  for (const auto& [c, text] : texts) EXPECT_EQ(textOf(c), text) << c->objectName().toStdString();
  EXPECT_EQ(t.LabelOf(t.edtRate)->Caption(), "年化保护费率(bps)");
  EXPECT_FALSE(t.Shown(t.edtProtectFee));
  // Contract 200004 is settled physically, which shows GroupBox3 and hides edtBackRate. The
  // cash-settled 200006 further down must turn both around.
  EXPECT_TRUE(t.Shown(t.GroupBox3));
  EXPECT_FALSE(t.Shown(t.edtBackRate));
  EXPECT_FALSE(t.Shown(t.edtProduct));  // the buyer acts for no product
  EXPECT_TRUE(t.Shown(t.oppProduct));
  // One character for each box of the group. The record's EVENT of 01 has only two characters, so
  // the second box is checked and the third stays clear.
  EXPECT_EQ(CDXFlags(t.GroupBox5), "010");
  EXPECT_EQ(CDXFlags(t.GroupBox3), "001000000");
  EXPECT_EQ(CDXFlags(t.GroupBox4), "0000000010");
  EXPECT_TRUE(t.RadioButton2->Checked());
  EXPECT_TRUE(t.bsSkinCheckRadioBox5->Checked());
  EXPECT_EQ(t.StartDate->Text(), "2024-01-03");
  for (auto* e : t.findChildren<TCustomEdit*>()) EXPECT_TRUE(e->ReadOnly()) << e->objectName().toStdString();

  // Another row fills the same window from its design state: nothing of the first contract
  // stays, the rules follow the new terms.
  DoubleClick(q, "200006");
  ASSERT_EQ(LongForm(), w);
  EXPECT_EQ(t.edtLimit->Text(), "");
  EXPECT_FALSE(t.RadioButton2->Checked());
  EXPECT_FALSE(t.bsSkinCheckRadioBox5->Checked());
  EXPECT_EQ(CDXFlags(t.GroupBox5), "100");
  EXPECT_EQ(CDXFlags(t.GroupBox3), "000000000");
  EXPECT_EQ(t.oppProduct->Text(), "");
  EXPECT_FALSE(t.Shown(t.oppProduct));
  EXPECT_TRUE(t.Shown(t.edtStdRate));
  EXPECT_FALSE(t.Shown(t.GroupBox3));  // cash settlement
  EXPECT_TRUE(t.Shown(t.edtBackRate));

  // A contract whose start date is lost is refused and nothing of it is shown.
  TCDXNotSettleQuery& h = *History();
  // The history's 44 contracts take two pages, but the 26 with 102 fit on one, so the wanted row
  // is in the grid wherever it stands in the reply.
  PickParticipant(*h.Conditions, "NAME_COMPANY", "102");
  Press(h.QueryButton);
  (*boxes)->Clear();
  DoubleClick(h, "100006");
  ASSERT_EQ(LongForm(), w);
  EXPECT_EQ(LastBox(), "日期不能为空！");  // the system's words, no library text
  EXPECT_EQ(w->Caption(), "长格式确认书");
  // The window stays open but blank: neither the refused contract's values nor those of 200006,
  // shown before it, may remain.
  EXPECT_EQ(t.edtSelf->Text(), "");
  EXPECT_EQ(t.memo->Text(), "");
}

// Needs no terminal or window, since SlipValues works from the record text alone. A flag string
// gives one caption with a line end for each 1: 101 yields the first and third, and the fourth
// character of 1111 adds nothing. Yes/no fields accept just the exact code, so a lower-case y
// counts as no.
TEST(CdxSlip, TheSlipValuesDecodeFlagsAndYesNo) {
  struct Case {
    const char* field;
    AnsiString value;
    int position;  // from 1
    AnsiString slip;
  } cases[] = {
      {"EVENT", "101", 57, "破产\n债务重组\n"}, {"EVENT", "1111", 57, "破产\n支付违约\n债务重组\n"},
      {"EVENT", "abc", 57, ""},                 {"EVENT", "", 57, ""},
      {"PAYDEBT", "1", 69, "付款义务\n"},       {"DEBTSPE", "0000000001", 70, "其他\n"},
      {"CONTINUE", "1", 60, "是"},              {"CONTINUE", " ", 60, "否"},
      {"INFORMATION", "Y", 64, "是"},           {"INFORMATION", "y", 64, "否"},
      {"FRONTWAY", " 通过结算机构 ", 40, "通过结算机构"}, {"FRONTWAY", "通过结算机构", 51, "通过结算机构"},
      {"REFERENCEBODY", "x", 53, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(AnsiString(c.field) + "=" + c.value);
    // The record carries a single attribute, so the other fields are absent; the list must keep
    // its full length regardless, because a value is placed on the slip by its position.
    const std::vector<AnsiString> v =
        TCDXDealQuery::SlipValues("<Record " + AnsiString(c.field) + "=\"" + c.value + "\"/>");
    ASSERT_EQ(v.size(), 74u);
    // The table counts positions from 1 and the vector from 0.
    EXPECT_EQ(v[static_cast<size_t>(c.position - 1)], c.slip);
  }
}

TEST_F(CdxContracts, PrintsTheSelectedContractsSlip) {
  RecordedPrint print;
  ASSERT_TRUE(print.dir.isValid());
  // A reference to the live log, so the calls of the later presses show up in it.
  excel::RecordingApplication::Log& log = print.log;
  TCDXDealQuery& q = *Day();
  Press(q.PrintButton);
  EXPECT_EQ(LastBox(), "点击查询并选择一条合约记录");
  Press(q.QueryButton);
  Pick(q.Grid, "EXEC_NO", "200004");
  (*boxes)->Clear();
  Press(q.PrintButton);
  EXPECT_EQ(LastBox(), "报表模板文件不存在,无法打开！");
  // A missing template is noticed before the spreadsheet is touched at all.
  EXPECT_TRUE(log.calls.empty());
  ASSERT_TRUE(print.WriteTemplate(QStringLiteral("cdx.xls")));
  Press(q.PrintButton);
  struct Cell {
    const char* cell;
    AnsiString text;
  } cells[] = {{"C4", "南山银行"},      {"E4", "东方证券交易商"}, {"E9", "是"},
               {"C15", "102"},          {"E15", "101"},           {"C27", "按季支付"},
               {"C40", "民营企业信用指数S3V1"}, {"C42", "支付违约\n"}, {"C45", "是"},
               {"C49", "是"},           {"C54", "债券\n"},        {"C55", "最长待偿期10年\n"},
               {"C59", "履约保障&补充<条款>"}};
  for (const Cell& c : cells) {
    // The key is row, then column: C15 becomes 15 and 'C' - 'A' + 1 = 3. This reads single-letter
    // columns only.
    const std::pair<int, int> at{std::stoi(c.cell + 1), c.cell[0] - 'A' + 1};
    // The check must come before the lookup: indexing a missing key would insert an empty cell and
    // falsify the count of 70 below.
    ASSERT_TRUE(log.cells.count(at)) << c.cell;
    EXPECT_EQ(ToGbk(log.cells[at]), c.text) << c.cell;
  }
  // The slip has 74 values, and 74 - 4 = 70.
  EXPECT_EQ(log.cells.size(), 70u);  // the four places an index contract has no field for stay empty
  EXPECT_EQ(log.calls.back(), "Quit");
}

TEST_F(CdxContracts, ThePopupOpensTheLifecycleManagersByTheirCodes) {
  TCDXNotSettleQuery& q = *History();
  Press(q.QueryButton);
  const struct {
    const char* item;
    const AnsiString& key;
    const char* window;
  } managers[] = {{"提前终止申报", TCDXTerminationManage::Key, "TCDXTerminationManage"},
                  {"信用事件申报", TCDXEventSettleManage::Key, "TCDXEventSettleManage"},
                  {"合约了结", TCDXSettleManage::Key, "TCDXSettleManage"}};
  for (const auto& m : managers) {
    SCOPED_TRACE(m.item);
    gridinput::ContextMenuAt(q.Grid, gridinput::FirstShownColumn(q.Grid), q.Grid->FirstDataRow);
    ASSERT_TRUE(traderinput::ChooseInPopup(FromGbk(m.item)));
    // The window may come up only after events have been processed, so its key is polled instead
    // of being looked up once.
    ASSERT_TRUE(Until([&] { return WindowManager->GetWindow(m.key) != nullptr; }));
    // A registered key alone would not show that the entry led to the right class, so the class
    // name is compared as well.
    EXPECT_STREQ(WindowManager->GetWindow(m.key)->metaObject()->className(), m.window);
  }
}

TEST_F(CdxContracts, TheTradeQuerySendsItsConditionsByRole) {
  struct Case {
    const char* user;
    const char *buyer, *seller, *counterparty, *tradeNo;  // "" none
    int dealType;
    // After page and page size come buyer, seller, an empty place, the trade number, both dates
    // and the deal type. A counterparty picked by zuser fills the buyer and seller places alike,
    // whereas muser's two boxes fill one each.
    AnsiString request;
    std::vector<AnsiString> numbers;  // empty: only the count is checked
    int total;
  } cases[] = {
      {"zuser", "", "", "", "", 0, "1~30~~~~~20240102~20240102~~", {}, 38},
      {"zuser", "", "", "103", "", 0, "1~30~103~103~~~20240102~20240102~~", {}, 16},
      {"zuser", "", "", "", "200004", 0, "1~30~~~~200004~20240102~20240102~~", {"200004"}, 1},
      {"zuser", "", "", "", "", 2, "1~30~~~~~20240102~20240102~2~", {"200004"}, 1},
      {"muser", "103", "", "", "", 0, "1~30~103~~~~20240102~20240102~~", {}, 9},  // 200003 bought
      {"muser", "101", "103", "", "", 0, "1~30~101~103~~~20240102~20240102~~", {}, 8},  // 200002 sold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    // Logs in again only when the user changes, so cases of one user are kept together in the
    // table.
    if (c.user != me->user) Start(c.user);
    TCDXNegoQueryForm& w = *Trades();
    const bool msj = AnsiString(c.user) == "muser";
    EXPECT_EQ(w.Conditions->Combo("bsZHGSupp")->isHidden(), !msj);
    EXPECT_EQ(w.Conditions->Edit("edtExceNo")->isHidden(), msj);
    PickParticipant(*w.Conditions, "bsZHGSupp", c.buyer);
    PickParticipant(*w.Conditions, "bsYHGSupp", c.seller);
    PickParticipant(*w.Conditions, "NAME_COMPANY", c.counterparty);
    if (*c.tradeNo) Type(w.Conditions->Edit("edtExceNo"), c.tradeNo);
    // The item's position is also the code sent: item 2 gives ~2~ at the end of the request.
    // Position 0 is left unpicked and sends an empty place.
    if (c.dealType) Choose(w.Conditions->Combo("bsType"), c.dealType);
    sim->ClearRequests();
    Press(w.QueryButton);
    EXPECT_EQ(Sent(("3221" + c.request).c_str()).size(), 1u) << LastBox();
    EXPECT_EQ(w.TotalRecords, c.total);
    if (!c.numbers.empty()) { EXPECT_EQ(Keys(w.Grid, "EXEC_NO"), c.numbers); }
    delete &w;  // the next case opens it afresh
  }
  // The captions of the coded terms.
  TCDXNegoQueryForm& w = *Trades();
  Press(w.QueryButton);
  const AnsiString r = RowOf(w.Grid, "EXEC_NO", "200004");
  // The same trade that the case with deal type 2 found above, now checked for the caption of that
  // code.
  EXPECT_EQ(GetRootAttribute(r, "TYPE", ""), "提前终止");
  EXPECT_EQ(GetRootAttribute(r, "PAYWAY", ""), "按季支付");
  EXPECT_EQ(GetRootAttribute(r, "OLD_NO", ""), "100002");
}

TEST_F(CdxContracts, TheTradeNumberMustBeAPositiveInteger) {
  TCDXNegoQueryForm& w = *Trades();
  struct Case {
    // An input that is refused leaves the box empty, and a negative number gets a different
    // message from text that is no number.
    AnsiString typed, kept, message;
  } cases[] = {{"0", "0", ""}, {"12", "12", ""}, {"-5", "", "成交编号必须大于零！"}, {"ab", "", "成交编号不正确"},
               {"", "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    (*boxes)->Clear();
    TbsSkinEdit* e = w.Conditions->Edit("edtExceNo");
    Type(e, c.typed);
    EXPECT_EQ(e->Text(), c.kept);
    EXPECT_EQ(LastBox(), c.message);
  }
  // Enter in the start date goes to the end date, in the end date to the query button.
  QDateEdit* start = w.Conditions->Date("DATE_START");
  // Qt reports a focus widget only for the active window, so the focus checks below would fail
  // without this.
  ASSERT_TRUE(traderinput::Activate(start));
  start->setFocus();
  QTest::keyClick(start, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), w.Conditions->Date("DATE_END"));
  QTest::keyClick(w.Conditions->Date("DATE_END"), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), w.QueryButton);
  // A start after the end refuses every button before anything is sent.
  sim->ClearRequests();
  TypeDay(w.Conditions->Date("DATE_START"), {2024, 1, 3});
  TypeDay(w.Conditions->Date("DATE_END"), {2024, 1, 2});
  // The range is checked at the press, by the query and the export alike.
  for (TbsSkinButton* b : {w.QueryButton, w.BtnExport}) EXPECT_EQ(Refusal([&] { Press(b); }), "结束日期不能早于起始日期");
  EXPECT_TRUE(Sent("3221").empty());
  // rfind with start position 0 returns 0 only for a command that begins with 3221.
  for (const auto& r : sim->TradersRequests()) EXPECT_NE(r.cmd.rfind("3221", 0), 0u);
}

}  // namespace
