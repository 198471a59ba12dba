// The CDS contract query (CDSTODAYDEALQUERY) of a logged-in terminal, opened from its menu: the
// request by counterparty, the captions of the coded terms, paging with a failed page, the
// export, the print, and the pop-up that opens the termination manager.
#include <QAction>
#include <QMenu>
#include <QTemporaryDir>

#include "grid_input.h"
#include "ExcelPrint.h"
#include "Frmcdsdealquery.h"
#include "Frmcdsterminationmanage.h"
#include "PresetDialog.h"
#include "QueryConditions.h"
#include "WindowManager.h"
#include "XmlString.h"
#include "credit_fixture_cds.h"
#include "fake.h"
#include "gbk.h"
#include "ledger.h"
#include "post_as.h"

namespace {

class CdsDealQuery : public CdsTestOn<CreditTerminal> {
 protected:
  TCDSDealQuery& Query() {
    auto* q = OpenFromMenu<TCDSDealQuery>(TCDSDealQuery::Key.c_str());
    EXPECT_NE(q, nullptr);
    return *q;
  }
  static void Click(TCDSDealQuery& q, const char* name) {
    ASSERT_TRUE(traderinput::Click(q.findChild<TbsSkinButton*>(QString::fromLatin1(name))));
  }
  static AnsiString Label(TCDSDealQuery& q) { return ToGbk(q.Paging->LabelPage->text()); }
  // n trades of today between quser and zuser: quser declares buying protection from zuser
  // quarterly with cash settlement, from his session as his terminal sends it, and zuser
  // confirms each from his, on his own account and unit.
  void TradesWithQuser(int n) {
    const std::string quser = sim->OpenSession("quser"), zuser = sim->OpenSession("zuser");
    auto waiting = [&] {
      std::set<std::string> out;
      for (const auto& r : ledger::Records(QueryAs(*sim, quser, "3170"), false))
        if (!r.empty()) out.insert(r[0]);
      return out;
    };
    for (int i = 0; i < n; ++i) {
      std::vector<std::string> f(61);
      const std::pair<int, const char*> fields[] = {
          {1, "B"},         {2, "T10101"},   {3, "B102000001"}, {4, "12001"},     {5, "南山银行"},
          {15, "20240103"}, {16, "20250103"}, {17, "1"},        {18, "1000"},     {19, "2"},
          {20, "2"},        {21, "100"},     {24, "1"},         {25, "1"},        {28, "20240103"},
          {29, "1"},        {33, "国电集团"}, {34, "1"},         {35, "100000001"}, {36, "100000"},
          {38, "100"},      {42, "0"},       {44, "3"},         {45, "1"},        {46, "N"},
          {49, "001000000"}, {50, "1000000000"}, {53, "25"},    {58, "0"},        {60, "N"}};
      for (const auto& [at, v] : fields) f[static_cast<size_t>(at - 1)] = v;
      std::string msg;
      for (const std::string& v : f) msg += v + "~";
      const std::set<std::string> before = waiting();
      ASSERT_EQ(PostAs(*sim, quser, "1214", msg + "~"), "");
      std::string number;
      for (const std::string& k : waiting())
        if (!before.count(k)) number = k;
      ASSERT_FALSE(number.empty());
      ASSERT_EQ(PostAs(*sim, zuser, "1216", "11001~A101000001~" + number + "~S~" + std::string(17, '~') + "~"), "");
    }
  }
};

TEST_F(CdsDealQuery, PagesTheContractsByCounterpartyWithTheirCaptions) {
  std::shared_ptr<exsim::KitSettings> kit = exsim::RegisterKitCommands(*sim);
  kit->participants = "ALL~全部~N^101~东方证券交易商~M^102~南山银行~N^103~南山银行~N";
  TCDSDealQuery& q = Query();
  EXPECT_TRUE(q.Grid->IsEmpty());
  EXPECT_TRUE(SentWith("3171").empty());  // nothing is asked at opening
  EXPECT_TRUE(Offered(q.Grid, q.pmBoqPMenu_Com).empty());

  // All counterparties: the 26 contracts of the participant dealt today, on one page.
  Click(q, "BtnQuery");
  EXPECT_EQ(SentWith("3171").back().cmd, "31711~30~~~0~W~");
  EXPECT_EQ(q.TotalRecords, 26);
  EXPECT_EQ(q.Grid->ShownCount, 26);
  EXPECT_EQ(Label(q), "第1页/共1页");
  EXPECT_LT(gridinput::RowOfField(q.Grid, "EXEC_NO", "000123"), 0);  // dealt the day before
  const int row = gridinput::RowOfField(q.Grid, "EXEC_NO", "200024");
  ASSERT_GE(row, q.Grid->FirstDataRow);
  const AnsiString record = q.Grid->RowRecord(row);
  EXPECT_EQ(GetRootAttribute(record, "EXEC_DATE", ""), "2024-01-02");
  EXPECT_EQ(GetRootAttribute(record, "PAYWAY", ""), "季度标准保护费率和部分前端费用结合");
  EXPECT_EQ(GetRootAttribute(record, "STATUS", ""), "已确认");
  EXPECT_EQ(GetRootAttribute(record, "BONDKIND", ""), "101000000");  // flags stay as received
  EXPECT_EQ(GetRootAttribute(record, "NUME", ""), std::to_string(row - q.Grid->FirstDataRow + 1));
  EXPECT_EQ(Offered(q.Grid, q.pmBoqPMenu_Com), (std::vector<AnsiString>{"提前终止申报", "信用事件申报", "合约了结"}));

  // Two participants of one name: each sends its own ID.
  auto* company = q.findChild<TbsSkinComboBox*>(QStringLiteral("NAME_COMPANY"));
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(company->Items.IndexOf("[ALL]全部"), -1);
  struct Pick {
    const char *item, *cmd;
    int total;
  } picks[] = {{"[102]南山银行", "31711~30~102~102~0~W~", 16}, {"[103]南山银行", "31711~30~103~103~0~W~", 10}};
  for (const Pick& p : picks) {
    ASSERT_TRUE(traderinput::ChooseInBox(company, p.item));
    Click(q, "BtnQuery");
    EXPECT_EQ(SentWith("3171").back().cmd, p.cmd);
    EXPECT_EQ(q.TotalRecords, p.total) << p.item;
  }
}

TEST_F(CdsDealQuery, AFailedPageKeepsThePageAndTheExportFetchesEveryPage) {
  // Five more trades of today: 31 contracts, two pages, the second of 1.
  TradesWithQuser(5);
  TCDSDealQuery& q = Query();
  Click(q, "BtnQuery");
  EXPECT_EQ(q.TotalRecords, 31);
  EXPECT_EQ(Label(q), "第1页/共2页");
  EXPECT_TRUE(q.Paging->BtnNextPage->isEnabled());
  EXPECT_FALSE(q.Paging->BtnLastPage->isEnabled());
  exsim::Fault f;
  f.kind = exsim::Fault::AppError;
  f.path = "QueryServlet";
  f.command = "3171";  // not a query the running terminal sends meanwhile
  f.text = "E:查询失败";
  sim->AddFault(f);
  Click(q, "BtnNextPage");
  EXPECT_EQ(q.CurrentPage, 1);  // the label never names a page that was not fetched
  EXPECT_EQ(Label(q), "第1页/共0页");
  Click(q, "BtnQuery");
  Click(q, "BtnNextPage");
  EXPECT_EQ(q.CurrentPage, 2);
  EXPECT_EQ(q.Grid->ShownCount, 1);
  EXPECT_EQ(Label(q), "第2页/共2页");

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TFileOpener old = SetFileOpener([](const AnsiString&) {});
  auto* dialog = new PresetDialog;
  dialog->answer = ToGbk(dir.path()) + "/contracts";
  q.SaveDialog1.reset(dialog);
  (*boxes)->Clear();
  Click(q, "BtnExport");
  SetFileOpener(old);
  EXPECT_EQ(mox::StockString(SentWith("3171").back().cmd).Item(2), "5000");
  EXPECT_EQ(LastBox(), "导出成功!");
  EXPECT_EQ(q.CurrentPage, 2);  // the grid and the page as they were
  EXPECT_EQ(q.Grid->ShownCount, 1);
  QFile csv(dir.filePath(QStringLiteral("contracts.csv")));
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  EXPECT_EQ(csv.readAll().count('\n'), 32);

  // The pop-up opens the manager by its key without a refresh.
  gridinput::ContextMenuAt(q.Grid, gridinput::FirstShownColumn(q.Grid), q.Grid->FirstDataRow);
  ASSERT_TRUE(traderinput::ChooseInPopup(QStringLiteral("提前终止申报")));
  ASSERT_TRUE(Until([] { return WindowManager->GetWindow(TCDSTerminationManage::Key) != nullptr; }));
  QWidget* manager = WindowManager->GetWindow(TCDSTerminationManage::Key);
  ASSERT_NE(qobject_cast<TCDSTerminationManage*>(manager), nullptr);
  delete manager;
}

}  // namespace

namespace {

TEST_F(CdsDealQuery, PrintsTheSelectedContractsConfirmation) {
  RecordedPrint print;
  ASSERT_TRUE(print.dir.isValid());
  excel::RecordingApplication::Log& log = print.log;
  TCDSDealQuery& q = Query();
  // Nothing selected yet; then a missing template.
  Press(q.PrintButton);
  EXPECT_EQ(LastBox(), "点击查询并选择一条合约记录");
  Click(q, "BtnQuery");
  for (int r = q.Grid->FirstDataRow; r < q.Grid->RowCount(); ++r) {
    const AnsiString record = q.Grid->RowRecord(r);
    if (GetRootAttribute(record, "EXEC_NO", "") == "200024") gridinput::ClickRow(q.Grid, r);
  }
  (*boxes)->Clear();
  Press(q.PrintButton);
  EXPECT_EQ(LastBox(), "报表模板文件不存在,无法打开！");
  EXPECT_TRUE(log.calls.empty());
  ASSERT_TRUE(print.WriteTemplate(QStringLiteral("cds.xls")));
  Press(q.PrintButton);
  const std::vector<AnsiString> v = TCDSDealQuery::PrintValues(q.SelectedRecord);
  ASSERT_EQ(v.size(), 74u);
  struct Value {
    int n;  // from 1
    AnsiString text;
    const char* cell;
  } values[] = {{1, "东方证券交易商", "C4"},  // B_SELF
                {21, "101", "C25"},
                {39, "季度标准保护费率和部分前端费用结合", "C41"},
                {40, "双边自行支付", "C42"},  // the fee's payment channel
                {51, "双边自行支付", "C48"},  // the same channel again; the upfront fee is printed nowhere
                {54, "付款义务\n债券\n", "C51"},
                {57, "破产\n支付违约\n", "C53"},
                {60, "是", "E55"},
                {64, "否", "E57"},
                {70, "", "E60"}};
  for (const Value& e : values) {
    EXPECT_EQ(v[static_cast<size_t>(e.n - 1)], e.text) << e.n;
    const std::pair<int, int> cell{std::stoi(e.cell + 1), e.cell[0] - 'A' + 1};
    EXPECT_EQ(ToGbk(log.cells[cell]), e.text) << e.cell;
  }
  EXPECT_EQ(log.calls.back(), "Quit");
}

// The repeat-query lock runs before the go-to page's checks: a locked window says so, whatever
// the page number holds.
TEST_F(CdsDealQuery, TheLockComesBeforeThePageNumber) {
  TCDSDealQuery& q = Query();
  while (!q.Throttle.IsLocked()) q.Throttle.Tick();  // 5000 queries in a row, each within 4 s
  traderinput::TypeInto(q.Paging->EdPageNumber, QStringLiteral("x"));
  const size_t sent = SentWith("3171").size();
  (*boxes)->Clear();
  Click(q, "BtnGoto");
  EXPECT_EQ(LastBox(), kQueryTooFast);
  EXPECT_EQ(SentWith("3171").size(), sent);
}

}  // namespace
